/*
 * Keeps raw pointers to pending orders in arrival order behind one mutex. Threads add at the back
 * with Push, and RunNext takes from the front, runs the order outside the lock and deletes it if
 * it was so marked.
 */
#include "commonVrell/orders/KivraOrdenManager.h"

#include "commonVrell/orders/KivraOrden.h"

#include "host/kernel/IdleTask.h"

#include <algorithm>

namespace
{
KivraOrdenManager theManager;
}

KivraOrdenManager& KivraOrdenManager::Instance()
{
    return theManager;
}

void KivraOrdenManager::Push(KivraOrden* order)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        orders_.push_back(order);
    }
    // The order should not wait for the host's next regular idle cycle.
    host::RequestIdleCycle();
}

KivraOrden* KivraOrdenManager::Front()
{
    std::lock_guard<std::mutex> guard(lock_);
    return orders_.empty() ? nullptr : orders_.front();
}

bool KivraOrdenManager::Remove(KivraOrden* order)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Compares addresses only, so the pointer may belong to an order that is already gone.
    auto it = std::find(orders_.begin(), orders_.end(), order);
    if (it == orders_.end())
        return false;
    orders_.erase(it);
    return true;
}

KivraOrden* KivraOrdenManager::PopFront()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (orders_.empty())
        return nullptr;
    KivraOrden* order = orders_.front();
    orders_.erase(orders_.begin());
    return order;
}

std::size_t KivraOrdenManager::Count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return orders_.size();
}

bool KivraOrdenManager::RunNext()
{
    // Off the queue before it runs: it cannot be taken twice, nor lost if it throws.
    KivraOrden* order = PopFront();
    if (order == nullptr)
        return false;
    // Read before Run: once the waiter is answered it may destroy the order, and the flag could no
    // longer be read. An order marked for deletion must therefore have no waiter that deletes it
    // too.
    const bool deleteAfterRun = order->IsDeleteAfterRun();
    order->Run();
    if (deleteAfterRun)
        delete order;
    return true;
}
