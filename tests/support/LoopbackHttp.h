#pragma once
// Plain HTTP over loopback for tests of the local services: a free port, and a POST written and
// read by hand, as a client of another make would.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// A port on 127.0.0.1 that nothing listens on now.
uint16_t FreeLoopbackPort();

struct HttpReply
{
    bool connected = false;
    std::string head; // status line and headers
    std::string body;
};

// Sends the request bytes as they are (source address: any loopback address, e.g. "127.0.0.2"),
// ends its side of the connection when asked, then reads until the peer closes.
HttpReply SendRaw(uint16_t port, const std::string& bytes, const char* sourceAddress = nullptr,
                  bool endSending = false);
// A SOAP 1.2 POST of the body.
HttpReply PostSoap(uint16_t port, const std::string& body, const char* sourceAddress = nullptr);

// A socket listening on a free port of 127.0.0.1, which `port` is set to; throws
// std::runtime_error when none can be had.
int ListenLoopback(uint16_t& port, int backlog);
// A socket connected to the port on 127.0.0.1, or -1.
int ConnectLoopback(uint16_t port);
// Sends every byte (never raising SIGPIPE); false once the peer is gone.
bool SendAll(int socket, const std::string& bytes);
// Reads until the peer closes, closes the socket and splits the reply into head and body.
HttpReply ReadReply(int socket);
// Sends the head, then each piece `next` fills while it answers true, and reads the reply at the
// same time (a server may answer, and close, before the body ends).
HttpReply SendStreamed(uint16_t port, const std::string& head, const std::function<bool(std::string&)>& next);

// Waits until every byte sent from the port of 127.0.0.1, over each of its connections, has been
// read by the program at the other end, as the system's table of TCP connections shows: none waits
// in the sender's queue nor in the receiver's. False after the limit.
bool WaitUntilReadFromPort(uint16_t port, std::chrono::seconds limit);

// Fills the next piece of an answer's body; false once the body has ended.
using BodyPieces = std::function<bool(std::string&)>;

// Answers one request on loopback (a chunked one, read to its last chunk) with the head, then the
// pieces of the body as they come (while the client takes them), then closes.
class OneAnswerServer
{
public:
    OneAnswerServer(std::string head, BodyPieces body);
    explicit OneAnswerServer(std::string answer) : OneAnswerServer(std::move(answer), {}) {}
    ~OneAnswerServer() { Finish(); }
    OneAnswerServer(const OneAnswerServer&) = delete;
    OneAnswerServer& operator=(const OneAnswerServer&) = delete;

    const std::string& Endpoint() const { return endpoint_; }

    // Once the client is gone: true when it closed the connection before the body ended.
    bool CutOff()
    {
        Finish();
        return cutOff_;
    }

private:
    void Finish();
    void Serve();

    std::string head_;
    BodyPieces body_;
    int listener_ = -1;
    std::string endpoint_;
    std::thread thread_;
    bool cutOff_ = false;
};
