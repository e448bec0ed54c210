#pragma once
// One HTTP/1.1 request and its answer over a plain or TLS connection, read with bounds: the head
// and the body have a size limit and every read a time-out, so a peer cannot hold memory or a
// thread for ever.

#include <map>
#include <optional>
#include <string>

typedef struct ssl_st SSL;

class StandinConnection
{
public:
    // Takes the socket; with a TLS object the bytes travel through it.
    StandinConnection(int socket, SSL* tls);
    ~StandinConnection();
    StandinConnection(const StandinConnection&) = delete;
    StandinConnection& operator=(const StandinConnection&) = delete;

    // Up to `size` bytes; 0 at the end or on a failure or time-out.
    size_t Read(char* buffer, size_t size);
    bool Write(const std::string& bytes);
    // Waits, at most the time given, until the peer closes the connection.
    void WaitForPeerClose(int seconds);

private:
    int socket_;
    SSL* tls_;
};

struct HttpRequest
{
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string Header(const std::string& name) const;
};

struct HttpLimits
{
    size_t maxHeadBytes = 64 * 1024;
    size_t maxBodyBytes = 32u << 20;
};

// The request, or none when the bytes are not a complete request within the limits.
std::optional<HttpRequest> ReadHttpRequest(StandinConnection& connection, const HttpLimits& limits);
bool WriteHttpResponse(StandinConnection& connection, int status, const std::string& contentType,
                       const std::string& body);

// The fields of an application/x-www-form-urlencoded body, decoded; a repeated name keeps the first.
std::map<std::string, std::string> DecodeForm(const std::string& body);
