/*
 * Runs a SOAP server on the loopback address, over TLS when it has a certificate and a key. A
 * listener thread accepts connections and gives each its own thread, which moves itself to a
 * finished list when it ends so that another thread can join it. ReplyFor answers a command from a
 * scripted reply, else from its handler, else with an error. Connections, scripts and recorded
 * requests each have their own lock.
 */
#include "tools/content-server/ContentServer.h"

#include "common/TextConversions.h"
#include "soap/access/SoapInboundLimits.h"
#include "soap/bindings/SoapBindings.h"
#include "tools/content-server/ContentServerConnection.h"

#include <csignal>
#include <stdexcept>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
constexpr int kNotSupported = 36; // ERR_ERROR_INTERNO

std::string FaultText(struct soap* context)
{
    char text[1024];
    soap_sprint_fault(context, text, sizeof text);
    return text;
}
} // namespace

ContentServer::ContentServer(ContentServerOptions options)
    : options_(std::move(options)),
      store_(options_.fixture.empty() ? FixtureStore() : FixtureStore(options_.fixture))
{
    for (const auto& folder : options_.moreFixtures)
        store_.Add(folder);
    // Both files are needed; with only one of them the server speaks plain HTTP.
    tls_ = !options_.certificate.empty() && !options_.key.empty();
}

ContentServer::~ContentServer()
{
    Stop();
}

std::string ContentServer::Endpoint() const
{
    // The port is known only after Start has bound the socket, so ask for the endpoint after that.
    return fmt::format("{}://127.0.0.1:{}", tls_ ? "https" : "http", port_);
}

void ContentServer::Start()
{
    if (master_)
        return;
    // Built in a local pointer and moved to master_ only once everything has worked, so a Start
    // that throws leaves the server stopped and can be tried again.
    auto master = std::make_unique<ContentServerConnection>(*this);
    // Lets a restart bind the same port while old connections still linger in the system.
    master->bind_flags = SO_REUSEADDR;
    master->socket_flags = MSG_NOSIGNAL;
    // TLS writes cannot ask for MSG_NOSIGNAL: a peer that hangs up must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A stalled client must not hold a connection thread for ever; a request ends where its
    // Content-Length says. Uploads may be of any size and take their time.
    master->send_timeout = 60;
    SoapInboundLimits limits;
    limits.maxWireBytes = limits.maxDecompressedBytes = limits.maxAttributesPerElement =
        SoapInboundLimits::kUnlimited;
    limits.stall = std::chrono::seconds(60);
    limits.deadline = std::chrono::hours(24);
    limits.refuseMalformedText = false;
    if (!InstallSoapInboundLimits(master.get(), limits))
        throw std::runtime_error("Cannot limit the server's requests");
    if (tls_)
    {
        // The context has to exist before the certificate and key can be loaded into it, and the
        // short-circuit keeps that order. The OpenSSL calls report success with 1, the gSOAP call
        // with SOAP_OK.
        if (soap_ssl_server_context(master.get(), SOAP_SSL_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) != SOAP_OK ||
            SSL_CTX_use_certificate_chain_file(master->ctx, options_.certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(master->ctx, options_.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("Cannot set up TLS with " + options_.certificate.string() + " and " +
                                     options_.key.string() + ": " + FaultText(master.get()));
    }
    // Started again after a stop, it listens where it listened before.
    const uint16_t port = port_ != 0 ? port_ : options_.port;
    if (!soap_valid_socket(master->bind("127.0.0.1", port, 100)))
        throw std::runtime_error(
            fmt::format("Cannot listen on 127.0.0.1:{}: {}", port, FaultText(master.get())));
    // With port 0 the system picks a free port, so the real one is read back, in network byte
    // order, for Endpoint and for a later restart.
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(master->master, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Both quit_ and master_ must be set before the thread starts, because Listen reads them at
    // once. After an earlier Stop, quit_ would still be true and end the loop.
    quit_ = false;
    master_ = std::move(master);
    listener_ = std::thread([this] { Listen(); });
}

void ContentServer::Stop()
{
    if (!master_)
        return;
    // Set before the shutdown that wakes the blocked accept, so that the loop ends instead of
    // accepting again. Once the listener is joined, no connection can be added while the rest are
    // closed.
    quit_ = true;
    ::shutdown(master_->master, SHUT_RDWR);
    listener_.join();
    std::unique_lock<std::mutex> guard(connectionsLock_);
    for (auto& [connection, thread] : connections_)
        ::shutdown(connection->socket, SHUT_RDWR);
    // Waiting releases the lock, which each Serve needs to take its connection out of the map. The
    // joins that follow can hold the lock, since a thread in finished_ no longer needs it.
    connectionEnded_.wait(guard, [this] { return connections_.empty(); });
    for (auto& thread : finished_)
        thread.join();
    finished_.clear();
    guard.unlock();
    master_.reset();
}

void ContentServer::Listen()
{
    while (!quit_)
    {
        // A failed accept, also one woken by Stop, goes back to the test of quit_.
        if (!soap_valid_socket(master_->accept()))
            continue;
        auto* connection = new ContentServerConnection(*this, *master_);
        master_->socket = SOAP_INVALID_SOCKET; // the connection owns it now
        std::lock_guard<std::mutex> guard(connectionsLock_);
        // Threads of ended connections are joined as new ones come, so they do not pile up.
        for (auto& thread : finished_)
            thread.join();
        finished_.clear();
        // Stop may have begun after the accept; such a connection is dropped unserved.
        if (quit_)
        {
            delete connection;
            break;
        }
        // The lock is still held here, so even a very short connection finds its entry in the map
        // when Serve looks for it.
        connections_.emplace(connection, std::thread([this, connection] { Serve(connection); }));
    }
}

void ContentServer::Serve(ContentServerConnection* connection)
{
    // The handshake runs on the connection's own thread, so a slow client does not hold up the
    // listener. If it fails, only the serving is skipped and the cleanup below still runs.
    if (!tls_ || soap_ssl_accept(connection) == SOAP_OK)
        connection->serve();
    {
        std::lock_guard<std::mutex> guard(connectionsLock_);
        auto found = connections_.find(connection);
        // A thread cannot join itself, so it leaves its handle for Listen or Stop to join.
        finished_.push_back(std::move(found->second));
        connections_.erase(found);
        // Freed under the lock, so Stop never shuts down the socket of a connection being deleted.
        delete connection;
    }
    connectionEnded_.notify_all();
}

void ContentServer::SetHandler(int32_t commandType, CommandHandler handler)
{
    std::lock_guard<std::mutex> guard(scriptLock_);
    handlers_[commandType] = std::move(handler);
}

void ContentServer::ScriptReply(int32_t commandType, ScriptedReply reply)
{
    // A scripted reply is not used up by a request; it answers the command until it is replaced,
    // cleared or reset.
    std::lock_guard<std::mutex> guard(scriptLock_);
    replies_[commandType] = std::move(reply);
}

void ContentServer::ScriptFault(int32_t commandType, ScriptedFault fault)
{
    std::lock_guard<std::mutex> guard(scriptLock_);
    faults_[commandType] = std::move(fault);
}

void ContentServer::ClearScript(int32_t commandType)
{
    // The handler stays, so the command goes back to its worked-out answer.
    std::lock_guard<std::mutex> guard(scriptLock_);
    replies_.erase(commandType);
    faults_.erase(commandType);
}

// Handlers go too, so the operations must be installed again afterwards, which also builds a new
// model from the reloaded store. The outage handler and the record file stay.
void ContentServer::Reset()
{
    {
        std::lock_guard<std::mutex> guard(scriptLock_);
        handlers_.clear();
        replies_.clear();
        faults_.clear();
    }
    store_.Clear();
    if (!options_.fixture.empty())
        store_.Add(options_.fixture);
    for (const auto& folder : options_.moreFixtures)
        store_.Add(folder);
    ClearRequests();
}

void ContentServer::SetOutageHandler(std::function<void(int32_t commandType)> handler)
{
    std::lock_guard<std::mutex> guard(scriptLock_);
    outageHandler_ = std::move(handler);
}

void ContentServer::ReportOutage(int32_t commandType)
{
    // Copied under the lock but called without it, so the handler may itself set scripts or
    // handlers, which take the same lock.
    std::function<void(int32_t)> handler;
    {
        std::lock_guard<std::mutex> guard(scriptLock_);
        handler = outageHandler_;
    }
    if (handler)
        handler(commandType);
}

std::optional<ScriptedFault> ContentServer::FaultFor(int32_t commandType) const
{
    std::lock_guard<std::mutex> guard(scriptLock_);
    auto found = faults_.find(commandType);
    if (found == faults_.end())
        return std::nullopt;
    return found->second;
}

ScriptedReply ContentServer::ReplyFor(const RecordedRequest& request)
{
    // The handler also runs outside the script lock, so a slow operation does not block scripting
    // or other commands. Handlers can therefore run at the same time and must guard the state they
    // share, as Handle does.
    CommandHandler handler;
    {
        std::lock_guard<std::mutex> guard(scriptLock_);
        if (auto found = replies_.find(request.commandType); found != replies_.end())
            return found->second;
        if (auto found = handlers_.find(request.commandType); found != handlers_.end())
            handler = found->second;
    }
    ScriptedReply reply;
    if (handler)
        handler(request, reply, store_);
    else
        reply.error = {kNotSupported, fmt::format(L"Command {} is not supported by the stand-in server",
                                                  request.commandType)};
    return reply;
}

void ContentServer::Record(const RecordedRequest& request)
{
    std::lock_guard<std::mutex> guard(recordLock_);
    requests_.push_back(request);
    // std::endl flushes each line, so the file can be followed while the server runs.
    if (recordFile_.is_open())
        recordFile_ << Describe(request) << std::endl;
    recorded_.notify_all();
}

std::vector<RecordedRequest> ContentServer::Requests() const
{
    std::lock_guard<std::mutex> guard(recordLock_);
    return requests_;
}

bool ContentServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(recordLock_);
    // Counts all requests since the last ClearRequests, including those recorded before the call:
    // with 3 recorded, a count of 3 returns true at once, and waiting for one more takes 4. A
    // timeout gives false.
    return recorded_.wait_for(guard, timeout, [&] { return requests_.size() >= count; });
}

void ContentServer::ClearRequests()
{
    std::lock_guard<std::mutex> guard(recordLock_);
    requests_.clear();
}

void ContentServer::SetRecordFile(const std::filesystem::path& file)
{
    std::lock_guard<std::mutex> guard(recordLock_);
    // Opened for appending, so lines already in the file are kept.
    recordFile_.open(file, std::ios::app);
    if (!recordFile_)
        throw std::runtime_error("Cannot write " + file.string());
}

std::string Describe(const RecordedRequest& request)
{
    std::string line = fmt::format("{} soap=1.{}", request.operation, request.soapVersion);
    if (request.header)
        line +=
            fmt::format(" header={{sessionid={},compresedResponse={},userId={}}}", request.header->sessionId,
                        request.header->compressedResponse, request.header->userId);
    // The command fields below are written only for ExecCommand; other operations end with the
    // header, if there is one.
    if (request.operation != "ExecCommand")
        return line;
    line += fmt::format(
        " command={} session={} user={} transaction={}/{} sessionNeeded={} queued={}/{} nonOwned={}",
        request.commandType, request.sessionId, request.userId, request.transaction, request.transactionId,
        request.sessionNeeded, request.isQueued, request.queuedCommandId, request.nonOwnedTransaction);
    if (request.clientVersion)
        line += " version=" + WideToUtf8(*request.clientVersion);
    line += " params=" + Describe(request.params);
    if (request.extraData.kind != WireItem::Kind::Missing)
        line += " extra=" + Describe(request.extraData);
    // Attachments appear only as a number, which keeps their bytes out of the record.
    line += fmt::format(" attachments={}", request.attachments.size());
    return line;
}
