#pragma once
// The one queue of pending orders. Threads push orders; the host's idle task runs them one
// per tick on the main thread, oldest first. The queue never creates or deletes an order and
// its lock is never held while an order runs. A push asks the host for an idle cycle soon.

#include <cstddef>
#include <mutex>
#include <vector>

class KivraOrden;

class KivraOrdenManager
{
public:
    static KivraOrdenManager& Instance();

    void Push(KivraOrden* order);
    // The first order, left queued; null when the queue is empty.
    KivraOrden* Front();
    // Erases the first element equal to the pointer; never touches the order. False when it was
    // not queued (taken to run, say).
    bool Remove(KivraOrden* order);
    // Takes the first order off the queue; null when empty.
    KivraOrden* PopFront();
    std::size_t Count();

    // Takes the oldest order off the queue and runs it on the calling thread, answering its
    // waiter. An order marked delete-after-run is deleted afterwards. False when none was queued.
    bool RunNext();

private:
    std::mutex lock_;
    std::vector<KivraOrden*> orders_;
};
