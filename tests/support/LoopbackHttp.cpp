/*
 * Plays both the client and the server side of plain HTTP over loopback, on blocking sockets. The
 * client functions connect, send the bytes and collect the reply until the peer closes, so a peer
 * that keeps the connection open holds them up. A connection that cannot be made is reported by
 * `connected` staying false, while a listener that cannot be set up throws. OneAnswerServer serves
 * a single connection on its own thread, and its result is read after that thread has been joined.
 */
#include "tests/support/LoopbackHttp.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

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

// Whether a listener could bind the port on 127.0.0.1 now.
bool CanBind(uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    // Binds without SO_REUSEADDR and lets go of the port at once, so the answer holds for this
    // moment and reserves nothing.
    const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return bound;
}

// The first port the system gives to connections of its own choosing.
uint16_t FirstEphemeralPort()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned first = 0;
    // A file reading "32768 60999" gives 32768; the same number stands in when the file cannot be
    // read or its first value is no valid port.
    return range >> first && first > 0 && first <= 65535 ? static_cast<uint16_t>(first) : 32768;
}
} // namespace

// Looks at the table every 10 ms until no matching queue holds bytes. The table is read at least
// once, so a limit of zero still succeeds when nothing is waiting. Ports there are hexadecimal:
// "0100007F:1F90" is port 8080.
bool WaitUntilReadFromPort(uint16_t port, std::chrono::seconds limit)
{
    // A line of /proc/net/tcp: "sl local rem st tx_queue:rx_queue ...", addresses as HEX:PORT.
    const auto portOf = [](const std::string& address)
    { return static_cast<uint16_t>(std::stoul(address.substr(address.find(':') + 1), nullptr, 16)); };
    const auto unread = [&]
    {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        // The first line holds the column titles, which would not parse as a connection.
        std::getline(table, line);
        while (std::getline(table, line))
        {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues;
            fields >> slot >> local >> remote >> state >> queues;
            if (state != "01") // established
                continue;
            const unsigned long sending = std::stoul(queues.substr(0, queues.find(':')), nullptr, 16);
            const unsigned long received = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
            // Over loopback both ends of a connection have a row in this table. Bytes not yet
            // acknowledged count in the sender's row, where the port is local; bytes not yet read
            // count in the receiver's row, where it is remote.
            if ((portOf(local) == port && sending != 0) || (portOf(remote) == port && received != 0))
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (unread())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

uint16_t FreeLoopbackPort()
{
    // Below the range the system draws the ports of outgoing connections from: a port handed
    // to a program that binds it later is never taken meanwhile by a connection the system
    // numbers (the tests make many over loopback), only by another test's draw, which the
    // random choice keeps rare. Above the ports the product uses by default.
    constexpr uint16_t kLowest = 20000;
    const uint16_t ephemeral = FirstEphemeralPort();
    // With a range starting at 32768 the draw covers 20000 to 32767. When fewer than about a
    // thousand ports lie below the range, the system chooses instead.
    if (ephemeral > kLowest + 1000)
    {
        // Seeded per thread, so concurrent calls share no generator state and need no lock.
        thread_local std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<unsigned> draw(kLowest, ephemeral - 1u);
        for (int tries = 0; tries < 200; ++tries)
            if (const auto port = static_cast<uint16_t>(draw(random)); CanBind(port))
                return port;
    }
    // Reached when the range leaves too little room or 200 draws found no port: binding to port 0
    // makes the system pick one, which getsockname then tells.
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
        // Port 0 fixes the source address alone and leaves the source port to the system; it must
        // be bound before connecting.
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
    // Closes the sending direction alone: the peer sees the end of the request while its reply can
    // still come in.
    if (endSending)
        ::shutdown(s, SHUT_WR);
    // ReadReply closes the socket, so it must not be closed again here.
    return ReadReply(s);
}

int ListenLoopback(uint16_t& port, int backlog)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks one; `port` is written after every step has
    // succeeded, and the caller then owns the listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return listener;
}

int ConnectLoopback(uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(s);
        return -1;
    }
    return s;
}

bool SendAll(int socket, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        // A send may take part of the bytes: if 4 of 10 go, the next turn starts at offset 4. An
        // empty string never gets here and counts as sent.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

HttpReply ReadReply(int s)
{
    HttpReply reply;
    reply.connected = true;
    std::string all;
    char buffer[4096];
    // An orderly close and a receive error both end the loop, and what came before is kept.
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
        all.append(buffer, static_cast<size_t>(n));
    ::close(s);
    // The head ends at the first blank line: in "HTTP/1.1 200 OK\r\n\r\nhi" it is found at 15 and
    // the body starts at 19. Without one, everything received is the head.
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

// `next` runs on the sender thread while the caller waits here for the reply, so anything it
// touches must allow for that. Text it fills in while answering false is not sent.
HttpReply SendStreamed(uint16_t port, const std::string& head, const std::function<bool(std::string&)>& next)
{
    HttpReply reply;
    const int s = ConnectLoopback(port);
    if (s < 0)
        return reply;
    reply.connected = true;
    // The reply is read while the body is still going out: a server may answer before the end.
    std::thread sender(
        [&]
        {
            std::string piece = head;
            do
            {
                if (!SendAll(s, piece))
                    return;
                piece.clear();
            } while (next(piece));
            ::shutdown(s, SHUT_WR);
        });
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
        all.append(buffer, static_cast<size_t>(n));
    // Whatever is still being sent fails once the socket is gone.
    ::shutdown(s, SHUT_RDWR);
    // Joined before the close, so the sender cannot write to a descriptor number the system has
    // given out again, nor outlive the locals it refers to.
    sender.join();
    ::close(s);
    const size_t headEnd = all.find("\r\n\r\n");
    reply.head = all.substr(0, headEnd);
    if (headEnd != std::string::npos)
        reply.body = all.substr(headEnd + 4);
    return reply;
}

HttpReply PostSoap(uint16_t port, const std::string& body, const char* sourceAddress)
{
    // "Connection: close" asks the server to end the connection after its answer, which is what
    // the reading waits for.
    return SendRaw(
        port,
        "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
            "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body,
        sourceAddress);
}

OneAnswerServer::OneAnswerServer(std::string head, BodyPieces body)
    : head_(std::move(head)), body_(std::move(body))
{
    uint16_t port = 0;
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns, even if accept has not been reached.
    listener_ = ListenLoopback(port, 1);
    endpoint_ = "http://127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { Serve(); });
}

// Can be called repeatedly: after the first join the thread is no longer joinable. The shutdown
// wakes an accept still waiting, but a client already accepted is served to its end first. The
// join also makes `cutOff_` readable without a lock.
void OneAnswerServer::Finish()
{
    if (!thread_.joinable())
        return;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

void OneAnswerServer::Serve()
{
    // The thread's first allocation comes before the accept: the memory the system reserves for
    // it then is not taken from what a test has left the process (ScopedAddressSpaceHeadroom).
    std::string request;
    request.reserve(size_t{1} << 16);
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0)
        return;
    // The request, chunked, to its last chunk.
    char buffer[4096];
    // Searches all that has been gathered, since the closing chunk may be split between two
    // receives.
    while (request.find("\r\n0\r\n\r\n") == std::string::npos)
    {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<size_t>(got));
    }
    bool sending = SendAll(client, head_);
    // `body_` is empty when the whole answer was given as the head, and calling it then would
    // throw. The piece is cleared between turns because a filler may append to it.
    for (std::string piece; sending && body_ && body_(piece); piece.clear())
        sending = SendAll(client, piece);
    cutOff_ = !sending;
    ::close(client);
}
