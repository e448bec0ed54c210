/*
 * Accepts connections on the loopback address and gives each one a detached thread. Run sets the
 * time-outs and counts the connection, then Serve does the TLS handshake if there is one, reads
 * the request and passes it to the handler. The threads share the log, guarded by its mutex, the
 * TLS context and the atomic connection count. They also use the server and the handler by
 * reference, so both must outlive every thread; Run keeps them alive by not returning.
 */
#include "tools/web-standins/WebStandinServer.h"

#include <fstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
constexpr int kMaxConnections = 32;
constexpr int kReadTimeoutSeconds = 30;
} // namespace

void RequestLog::Write(const std::string& line)
{
    // Connection threads write at the same time; the lock keeps their lines whole. The file is
    // opened for each line, and closing it is what flushes.
    std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line << '\n';
}

WebStandinServer::WebStandinServer(uint16_t port, const std::filesystem::path& certificate,
                                   std::filesystem::path log)
    : log_(std::move(log))
{
    if (!certificate.empty())
    {
        // One PEM file serves for both calls: the certificate chain and the private key are read
        // from the same path.
        tls_ = SSL_CTX_new(TLS_server_method());
        if (tls_ == nullptr || SSL_CTX_use_certificate_chain_file(tls_, certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls_, certificate.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot load the certificate and key of " + certificate.string());
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    // Port 0 lets the system choose a free port; getsockname has put the real one into the
    // address, and Endpoint reports it.
    port_ = ntohs(address.sin_port);
}

WebStandinServer::~WebStandinServer()
{
    if (listener_ >= 0)
        ::close(listener_);
    SSL_CTX_free(tls_);
}

std::string WebStandinServer::Endpoint() const
{
    return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void WebStandinServer::Run(const Handler& handler)
{
    for (;;)
    {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int socket = ::accept(listener_, reinterpret_cast<sockaddr*>(&peer), &length);
        if (socket < 0)
            continue;
        // Only this loop raises the count, so testing first and raising later cannot exceed the
        // limit.
        if (peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || connections_.load() >= kMaxConnections)
        {
            ::close(socket);
            continue;
        }
        // Set before the handshake, so a silent peer cannot block SSL_accept without end either.
        timeval timeout{kReadTimeoutSeconds, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        ++connections_;
        std::thread([this, socket, &handler] { Serve(socket, handler); }).detach();
    }
}

void WebStandinServer::Serve(int socket, const Handler& handler)
{
    SSL* tls = nullptr;
    if (tls_ != nullptr)
    {
        tls = SSL_new(tls_);
        SSL_set_fd(tls, socket);
        if (SSL_accept(tls) != 1)
        {
            // A client that speaks plain HTTP to the TLS port ends up here. No StandinConnection
            // owns the session and socket yet, so both are released by hand.
            log_.Write("TLS handshake refused");
            SSL_free(tls);
            ::close(socket);
            --connections_;
            return;
        }
    }
    {
        // The inner block closes the connection before the count goes down, so a free place means
        // a closed socket.
        StandinConnection connection(socket, tls);
        if (const auto request = ReadHttpRequest(connection, HttpLimits{}))
            handler(connection, *request, log_);
        else
        {
            log_.Write("unreadable request -> 400");
            WriteHttpResponse(connection, 400, "text/plain", "bad request\n");
        }
    }
    --connections_;
}
