#pragma once
// A small HTTP(S) server on 127.0.0.1 for stand-ins of web services: one thread per connection
// (a bounded number), one request per connection, every request noted in a log file.

#include "tools/web-standins/HttpExchange.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

class RequestLog
{
public:
    explicit RequestLog(std::filesystem::path file) : file_(std::move(file)) {}
    // Appends one line (and flushes it), so a test can read it while the server runs.
    void Write(const std::string& line);

private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

class WebStandinServer
{
public:
    using Handler = std::function<void(StandinConnection&, const HttpRequest&, RequestLog&)>;

    // With a PEM file (certificate and private key) the server speaks TLS. Throws when it cannot
    // listen or load the certificate.
    WebStandinServer(uint16_t port, const std::filesystem::path& certificate, std::filesystem::path log);
    ~WebStandinServer();

    std::string Endpoint() const;
    // Serves until the process ends.
    [[noreturn]] void Run(const Handler& handler);

private:
    void Serve(int socket, const Handler& handler);

    int listener_ = -1;
    uint16_t port_ = 0;
    SSL_CTX* tls_ = nullptr;
    RequestLog log_;
    std::atomic<int> connections_{0};
};
