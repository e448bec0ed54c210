/*
 * Keeps one list entry per connection and runs each on its own thread. Serve records the socket
 * and starts the thread, whose callbacks set the thread-local current_ before serving and mark the
 * entry ended afterwards. RunOrder and CloseSocket find their entry through current_, which is how
 * EndAll learns which socket to shut and which order to answer. A single lock guards the list, the
 * entries' sockets and orders and the ending flag; it is never held while a thread is joined or an
 * order waited for.
 */
#include "commonVrell/service/MiniSoapConnections.h"

#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "soapKivraMiniSSvrService.h"

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
std::wstring UnrunText()
{
    return TranslateText(L"The host closed before the request was run.");
}
} // namespace

// Empty on threads that serve no connection, such as the listener's; RunOrder and CloseSocket tell
// the two cases apart by the null owner.
thread_local MiniSoapConnections::Served MiniSoapConnections::current_;

MiniSoapConnections::~MiniSoapConnections()
{
    EndAll();
}

void MiniSoapConnections::Serve(std::unique_ptr<KivraMiniSSvrService> service)
{
    // Before the lock is taken, since JoinEnded takes the same non-recursive mutex.
    JoinEnded();
    std::lock_guard<std::mutex> held(lock_);
    // Returning destroys the service, which ends the connection without a thread.
    if (ending_)
        return;
    // The callbacks and current_ keep this entry's address. A std::list leaves it valid while
    // other entries come and go, and when it is spliced into another list.
    Connection& connection = connections_.emplace_back();
    connection.socket = service->socket;
    // Set before the thread starts, so that every close on that thread goes through the lock.
    service->fclosesocket = CloseSocket;
    MiniSoapThread::Around around;
    around.serving = [this, &connection] { current_ = {this, &connection}; };
    around.served = [this, &connection]
    {
        current_ = {};
        // Marking the entry and notifying under the lock means EndAll cannot miss the change
        // between its check and its wait.
        std::lock_guard<std::mutex> ended(lock_);
        connection.ended = true;
        changed_.notify_all();
    };
    connection.thread = std::make_unique<MiniSoapThread>(std::move(service), std::move(around));
    try
    {
        // The lock is still held here, so even a connection that ends at once cannot mark its
        // entry before Serve has finished with it.
        connection.thread->Start();
    }
    catch (...)
    {
        // The thread's holder frees the copy, which closes the connection.
        connections_.pop_back();
        throw;
    }
}

int MiniSoapConnections::CloseSocket(struct soap*, SOAP_SOCKET socket)
{
    // Without an entry the lock must not be touched: when a thread fails to start, the copy is
    // freed here while Serve holds it.
    if (current_.owner == nullptr)
        return ::close(socket);
    std::lock_guard<std::mutex> held(current_.owner->lock_);
    // The number is forgotten and closed under one lock, so EndAll sees either an open socket or
    // none.
    if (current_.connection->socket == socket)
        current_.connection->socket = SOAP_INVALID_SOCKET;
    return ::close(socket);
}

void MiniSoapConnections::JoinEnded()
{
    std::list<Connection> ended;
    {
        std::lock_guard<std::mutex> held(lock_);
        // The iterator steps on before the splice moves its node away. Of A ended, B serving and C
        // ended, A and C move to the local list and B stays.
        for (auto it = connections_.begin(); it != connections_.end();)
            if (it->ended)
                ended.splice(ended.end(), connections_, it++);
            else
                ++it;
    }
    for (Connection& connection : ended)
        connection.thread->Join();
}

int MiniSoapConnections::Count() const
{
    std::lock_guard<std::mutex> held(lock_);
    // Ended entries stay in the list until the next Serve or EndAll, so they are left out of the
    // count.
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                          [](const Connection& c) { return !c.ended; }));
}

void MiniSoapConnections::EndAll()
{
    std::list<Connection> ending;
    {
        std::unique_lock<std::mutex> held(lock_);
        ending_ = true;
        // A request being read ends there; a reply still goes out.
        for (Connection& connection : connections_)
        {
            // Only reading is shut: a thread waiting for request data wakes, while a reply can
            // still be written.
            if (soap_valid_socket(connection.socket))
                ::shutdown(connection.socket, SHUT_RD);
            // An order is answered here only if Remove took it from the queue; otherwise it is
            // left alone and its connection goes on waiting for it.
            if (connection.order != nullptr && KivraOrdenManager::Instance().Remove(connection.order))
            {
                connection.order->AnswerUnrun(ERR_ERROR_INTERNO, UnrunText());
                connection.order = nullptr;
            }
        }
        // The wait gives up the lock, which the threads need to close their sockets and mark
        // themselves ended. The two seconds are for all connections together, not for each.
        changed_.wait_for(held, kReplyTime,
                          [this]
                          {
                              return std::all_of(connections_.begin(), connections_.end(),
                                                 [](const Connection& c) { return c.ended; });
                          });
        // A client that does not take its reply is cut off.
        for (Connection& connection : connections_)
            if (soap_valid_socket(connection.socket))
                ::shutdown(connection.socket, SHUT_RDWR);
        ending.splice(ending.end(), connections_);
    }
    // Joined without the lock, because a thread still finishing needs it for its last steps. Its
    // entry stays valid in the local list meanwhile.
    for (Connection& connection : ending)
        connection.thread->Join();
}

void MiniSoapConnections::RunOrder(KivraOrden& order)
{
    MiniSoapConnections* owner = current_.owner;
    if (owner == nullptr)
    {
        KivraOrdenManager::Instance().Push(&order);
        order.Wait();
        return;
    }
    {
        // Queued while the service goes on, or answered at once: EndAll finds every order queued.
        std::lock_guard<std::mutex> held(owner->lock_);
        if (owner->ending_)
            order.AnswerUnrun(ERR_ERROR_INTERNO, UnrunText());
        else
        {
            // Recorded and queued under the same lock as the ending_ check, so EndAll either finds
            // this order or has already made this call answer it.
            current_.connection->order = &order;
            KivraOrdenManager::Instance().Push(&order);
        }
    }
    // Waited for without the lock, so that EndAll can get in and answer the order.
    order.Wait();
    std::lock_guard<std::mutex> held(owner->lock_);
    // The order belongs to the caller and may be gone after the return, so the entry must not keep
    // pointing to it.
    current_.connection->order = nullptr;
}
