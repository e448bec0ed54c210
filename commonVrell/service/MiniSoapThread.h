#pragma once
// The thread that serves one accepted connection of the plug-in's own service: it reads the
// request, dispatches it (waiting there while the main thread runs an order), writes the reply or
// a fault, and then frees the service copy, closing the connection. Whoever holds it joins the
// thread (MiniSoapConnections): none runs on in the plug-in's code once the service has stopped.

#include <functional>
#include <memory>
#include <thread>

class KivraMiniSSvrService;

class MiniSoapThread
{
public:
    // Told on the connection's thread: before the request is read, and once the copy is freed.
    struct Around
    {
        std::function<void()> serving;
        std::function<void()> served;
    };

    MiniSoapThread(std::unique_ptr<KivraMiniSSvrService> service, Around around = {});
    // Joins the thread when it was started; frees the copy when it never was.
    virtual ~MiniSoapThread();
    MiniSoapThread(const MiniSoapThread&) = delete;
    MiniSoapThread& operator=(const MiniSoapThread&) = delete;

    // Starts the thread; call once. Throws std::system_error when no thread can be started.
    void Start();
    // Waits until the thread has ended; at once when it was never started or has been joined.
    void Join();

private:
    void Serve();

    std::thread thread_;
    std::unique_ptr<KivraMiniSSvrService> service_;
    Around around_;
};
