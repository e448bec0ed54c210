#pragma once
// The thread that serves one accepted connection of the plug-in's own service: it reads the
// request, dispatches it (waiting there while the main thread runs an order), writes the reply or
// a fault, and then frees the service copy, closing the connection, and itself.

#include <memory>

class KivraMiniSSvrService;
class MiniSoapConnections;

class MiniSoapThread
{
public:
    MiniSoapThread(std::unique_ptr<KivraMiniSSvrService> service,
                   std::shared_ptr<MiniSoapConnections> connections);
    virtual ~MiniSoapThread();
    MiniSoapThread(const MiniSoapThread&) = delete;
    MiniSoapThread& operator=(const MiniSoapThread&) = delete;

    // Hands the holder to a thread of its own, which deletes it once the connection is served.
    static void Start(std::unique_ptr<MiniSoapThread> self);

private:
    void Serve();

    std::unique_ptr<KivraMiniSSvrService> service_;
    std::shared_ptr<MiniSoapConnections> connections_;
};
