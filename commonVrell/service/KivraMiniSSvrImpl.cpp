/*
 * Runs the listening side of the service on a thread of its own. Start sets the socket flags and
 * request limits first, because each connection is served by a copy of this context, then launches
 * Listen and waits on a semaphore for the result of the bind. Listen binds, learns the real port,
 * installs the request gate and loops on accept, handing each accepted socket to Accepted, which
 * drops it or passes a copy to the connections. Stop undoes this in order: listener first, then
 * its socket, then the connections. The last error is shared between threads under its own lock.
 */
#include "commonVrell/service/KivraMiniSSvrImpl.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "commonVrell/service/MiniSoapConnections.h"
#include "commonVrell/service/MiniSoapRequestGate.h"
#include "soap/access/SoapFaultText.h"
#include "soap/errors/TarvoErrorManager.h"

#include "MiniServiceNumberElements.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr auto kBindAnswerTime = std::chrono::seconds(10);
// After a failed accept: the listener does not spin while the failure lasts.
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);
// Each connection holds a thread and a file: beyond these, clients that stall cannot take the
// host's open files away from it.
constexpr int kMaxConnections = 64;

bool IsLoopbackPeer(const struct soap& context)
{
    // The length and family are checked first, since the IPv4 field read below means nothing for
    // another kind of address.
    if (context.peerlen < sizeof(sockaddr_in) || context.peer.addr.sa_family != AF_INET)
        return false;
    return context.peer.in.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

std::string PeerText(const struct soap& context)
{
    char text[INET_ADDRSTRLEN] = "";
    if (context.peer.addr.sa_family != AF_INET ||
        ::inet_ntop(AF_INET, &context.peer.in.sin_addr, text, sizeof text) == nullptr)
        return "an address of family " + std::to_string(context.peer.addr.sa_family);
    return text;
}
} // namespace

KivraMiniSSvrImpl::KivraMiniSSvrImpl(std::string, int32_t port, int32_t backlog)
    : port_(port), backlog_(backlog), connections_(std::make_unique<MiniSoapConnections>())
{
    // As the service's schemas declare them.
    limits_.numberElements.insert(std::begin(kMiniServiceNumberElements),
                                  std::end(kMiniServiceNumberElements));
}

KivraMiniSSvrImpl::~KivraMiniSSvrImpl()
{
    // The listener thread uses this object, and destroying a std::thread that is still joinable
    // would terminate the process, so it is joined here at the latest.
    Stop();
}

bool KivraMiniSSvrImpl::Start()
{
    // Lets the port be bound again while closed connections of an earlier run still linger in the
    // system.
    bind_flags = SO_REUSEADDR;
    // Writing to a client that has gone then returns an error instead of raising SIGPIPE, whose
    // default action ends the host process.
    socket_flags = MSG_NOSIGNAL;
    // Copies serving the connections inherit these: a silent or slow client gives up its thread.
    // (A negative time-out counts microseconds.)
    send_timeout =
        -static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(limits_.stall).count());
    // Done before the thread exists, so a refusal here leaves nothing to stop.
    if (!InstallSoapInboundLimits(this, limits_))
    {
        std::lock_guard<std::mutex> guard(lastErrorLock_);
        lastError_ = TranslateText(L"The service cannot limit its requests.");
        return false;
    }
    listener_ = std::thread([this] { Listen(); });
    (void)bindResult_.try_acquire_for(kBindAnswerTime);
    // The flag decides, not the semaphore, which Listen also releases when it fails. A listener
    // that binds just after the wait ran out still counts as started.
    if (bound_)
        return true;
    {
        // The lock is held for this block only: Stop joins the listener, which may itself need the
        // lock to record an error. A text already there is Listen's own reason and is kept; an
        // empty one means no answer came.
        std::lock_guard<std::mutex> guard(lastErrorLock_);
        if (lastError_.empty())
            lastError_ = TranslateText(L"The service did not start listening in time.");
    }
    Stop();
    return false;
}

void KivraMiniSSvrImpl::Stop()
{
    // Set before the socket is shut, so that the woken accept loop sees it and leaves without
    // reporting a failure.
    quit_ = true;
    // Wakes the pending accept; closing alone would not.
    if (soap_valid_socket(master))
        ::shutdown(master, SHUT_RDWR);
    // Not joinable when Start launched no thread or an earlier Stop has joined it, so Stop can be
    // called again.
    if (listener_.joinable())
        listener_.join();
    // Closed only after the join: otherwise the listener could go on using a number the system has
    // since given to another file.
    if (soap_valid_socket(master))
    {
        ::close(master);
        // Forgotten, so that a second Stop, such as the destructor's, does not shut or close that
        // number again.
        master = SOAP_INVALID_SOCKET;
    }
    // Comes last: with the listener joined, it can add no further connection behind EndAll's back.
    connections_->EndAll();
}

std::wstring KivraMiniSSvrImpl::GetLastError() const
{
    std::lock_guard<std::mutex> guard(lastErrorLock_);
    return lastError_;
}

int KivraMiniSSvrImpl::CountConnections() const
{
    return connections_->Count();
}

void KivraMiniSSvrImpl::ReportFault(bool show)
{
    // The text is taken from this context's current error, so it is formatted before the listener
    // makes its next call on the context.
    const std::wstring text = FormatSoapFault(this, {});
    Logger::Instance().LogFormat(Logger::Error, "{}", WideToUtf8(text));
    if (show)
        TarvoErrorManager::Instance().ShowError(ERR_SOAP, text, {});
    // Logging and showing the error are done before the lock is taken, so GetLastError does not
    // wait for them.
    std::lock_guard<std::mutex> guard(lastErrorLock_);
    lastError_ = text;
}

void KivraMiniSSvrImpl::Listen()
{
    // The loopback address only, whatever name the host was given as.
    if (!soap_valid_socket(bind("127.0.0.1", port_, backlog_)))
    {
        // The error text is stored before the semaphore is released, so Start finds the reason
        // when it wakes.
        ReportFault(true);
        bindResult_.release();
        return;
    }
    // The system is asked for the port because port 0 leaves the choice to it.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(master, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort_ = ntohs(address.sin_port);
    // The gate compares each Host field with the port, so it needs the bound one, and it must be
    // in place before the first accept for the copies to carry it.
    if (!InstallMiniSoapRequestGate(this, boundPort_))
    {
        std::lock_guard<std::mutex> guard(lastErrorLock_);
        lastError_ = TranslateText(L"The service cannot check its requests.");
        bindResult_.release();
        return;
    }
    // Set after boundPort_ and before the release, so whoever sees the flag raised also sees the
    // port.
    bound_ = true;
    bindResult_.release();

    bool failing = false;
    while (!quit_)
    {
        if (soap_valid_socket(accept()))
        {
            // An accept that succeeds ends the run of failures, so the next failure is shown to
            // the user again.
            failing = false;
            Accepted();
            continue;
        }
        // Stop's shutdown makes the pending accept fail too; that is no error to report.
        if (quit_)
            break;
        // When three accepts in a row fail with an error number, the first is shown and logged and
        // the other two are only logged.
        if (errnum != 0)
            // A failure that lasts is shown once, not once per retry.
            ReportFault(!failing);
        else
            Logger::Instance().Log(Logger::Error, "Server Time Out");
        failing = true;
        std::this_thread::sleep_for(kAcceptRetryPause);
    }
}

void KivraMiniSSvrImpl::Accepted()
{
    if (!IsLoopbackPeer(*this))
    {
        Logger::Instance().LogFormat(Logger::Warn, "Refused a connection from {}", PeerText(*this));
        ::close(socket);
        // The context must forget the closed number, or it could close it a second time.
        socket = SOAP_INVALID_SOCKET;
        return;
    }
    // Only the listener thread adds connections, so the count can fall but not rise between this
    // check and Serve. With 63 being served one more is taken; with 64 it is refused.
    if (connections_->Count() >= kMaxConnections)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Refused a connection: {} are being served",
                                     kMaxConnections);
        ::close(socket);
        socket = SOAP_INVALID_SOCKET;
        return;
    }
    // An exception leaving the listener thread would terminate the host. Here a failure costs the
    // one connection and the loop goes on.
    try
    {
        // copy() takes the accepted socket along and clears it in this context; the unique_ptr
        // then owns both the copy and its connection.
        connections_->Serve(std::unique_ptr<KivraMiniSSvrService>(copy()));
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Cannot serve a connection: {}", e.what());
    }
}
