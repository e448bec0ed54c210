#pragma once
// The connections of the plug-in's own service being served now, each on a thread of its own
// (MiniSoapThread). The service's end ends them all and joins their threads: no thread of the
// service runs on once it has stopped, in the plug-in's code or in the SOAP runtime the plug-in
// brought, both of which the host unmaps at its unload.

#include "commonVrell/service/MiniSoapThread.h"
#include "stdsoap2.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

class KivraMiniSSvrService;
class KivraOrden;

class MiniSoapConnections
{
public:
    MiniSoapConnections() = default;
    // Ends every connection (EndAll).
    ~MiniSoapConnections();
    MiniSoapConnections(const MiniSoapConnections&) = delete;
    MiniSoapConnections& operator=(const MiniSoapConnections&) = delete;

    // Serves the connection (a copy of the listening service, owning the accepted socket) on a thread
    // of its own; threads of connections served before are joined once they have ended. Throws
    // std::system_error when no thread can be started; the connection is closed then.
    void Serve(std::unique_ptr<KivraMiniSSvrService> connection);
    // Connections being served now.
    int Count() const;
    // Ends every connection and returns once its thread has ended: no more requests are read, an
    // order a connection waits for that has not run is answered with an error without running, and
    // a reply on its way has a moment to go out before the connection is cut. A connection served
    // after it is ended at once.
    void EndAll();

    // Queues the order for the main thread and waits until it has run. On a connection's thread the
    // service's end answers it instead when it has not run by then.
    static void RunOrder(KivraOrden& order);

private:
    struct Connection
    {
        std::unique_ptr<MiniSoapThread> thread;
        SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
        // The order its request waits for, while it waits.
        KivraOrden* order = nullptr;
        bool ended = false;
    };
    // The connection whose thread this is, on a connection's thread.
    struct Served
    {
        MiniSoapConnections* owner = nullptr;
        Connection* connection = nullptr;
    };

    // Joins the threads of the connections that have ended.
    void JoinEnded();
    // The runtime closes a connection's socket through this, on the connection's thread: under the
    // lock, so that EndAll never shuts a number the system has given to another file since.
    static int CloseSocket(struct soap* context, SOAP_SOCKET socket);

    // How long replies on their way at the end may take to go out.
    static constexpr auto kReplyTime = std::chrono::seconds(2);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::list<Connection> connections_;
    bool ending_ = false;
    static thread_local Served current_;
};
