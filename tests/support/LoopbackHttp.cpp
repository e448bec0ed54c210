#include "tests/support/LoopbackHttp.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
sockaddr_in Loopback(uint16_t port, const char* address = "127.0.0.1")
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}
} // namespace

uint16_t FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(s);
        throw std::runtime_error("no free loopback port");
    }
    ::close(s);
    return ntohs(address.sin_port);
}

HttpReply SendRaw(uint16_t port, const std::string& bytes, const char* sourceAddress, bool endSending)
{
    HttpReply reply;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sourceAddress != nullptr)
    {
        sockaddr_in source = Loopback(0, sourceAddress);
        if (::bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
        {
            ::close(s);
            return reply;
        }
    }
    sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(s);
        return reply;
    }
    reply.connected = true;
    ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (endSending)
        ::shutdown(s, SHUT_WR);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
        all.append(buffer, static_cast<size_t>(n));
    ::close(s);
    const size_t headEnd = all.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        reply.head = all;
    else
    {
        reply.head = all.substr(0, headEnd);
        reply.body = all.substr(headEnd + 4);
    }
    return reply;
}

HttpReply PostSoap(uint16_t port, const std::string& body, const char* sourceAddress)
{
    return SendRaw(
        port,
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
        "Connection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body,
        sourceAddress);
}
