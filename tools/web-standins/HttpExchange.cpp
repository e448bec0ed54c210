/*
 * Reads one HTTP request from a socket or TLS session and writes one answer back. ReadHttpRequest
 * gathers bytes up to the blank line, has ParseHead split the head, then fills the body to its
 * declared length. StandinConnection hides whether the bytes pass through TLS, and a read of 0
 * bytes ends the request, whatever the cause. The connection is marked for closing after the
 * answer, so bytes past the declared body are dropped rather than kept for a next request.
 * DecodeForm takes the body apart afterwards, when a handler wants form fields.
 */
#include "tools/web-standins/HttpExchange.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

StandinConnection::StandinConnection(int socket, SSL* tls) : socket_(socket), tls_(tls) {}

// The order matters: SSL_shutdown still sends its closing message through the socket, so the
// socket is closed last. SSL_free does not close it, because SSL_set_fd leaves the descriptor with
// the caller.
StandinConnection::~StandinConnection()
{
    if (tls_ != nullptr)
    {
        SSL_shutdown(tls_);
        SSL_free(tls_);
    }
    ::close(socket_);
}

size_t StandinConnection::Read(char* buffer, size_t size)
{
    if (tls_ != nullptr)
    {
        // SSL_read takes an int, so the size is capped at 1 MiB before the cast.
        const int read = SSL_read(tls_, buffer, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        return read > 0 ? static_cast<size_t>(read) : 0;
    }
    const ssize_t read = ::recv(socket_, buffer, size, 0);
    return read > 0 ? static_cast<size_t>(read) : 0;
}

// Loops because one call may take only part of the bytes. False means that an unknown part may
// already have been sent, so the answer cannot be started again.
bool StandinConnection::Write(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const size_t left = bytes.size() - sent;
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE.
        // SSL_write has no such flag; for TLS the program has to ignore the signal itself.
        const long wrote = tls_ != nullptr ? SSL_write(tls_, bytes.data() + sent,
                                                       static_cast<int>(std::min<size_t>(left, 1 << 20)))
                                           : ::send(socket_, bytes.data() + sent, left, MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

// POLLIN is raised both by data and by a close; the peek tells them apart, as it gives 0 on a
// close. The bytes are taken from the socket beneath any TLS session, so nothing can be read
// through the connection afterwards.
void StandinConnection::WaitForPeerClose(int seconds)
{
    pollfd wait{socket_, POLLIN, 0};
    char byte = 0;
    while (::poll(&wait, 1, seconds * 1000) > 0 && ::recv(socket_, &byte, 1, MSG_PEEK) > 0)
    {
        // The peer sent more than its request; drop it and keep waiting for the close.
        if (::recv(socket_, &byte, 1, 0) <= 0)
            break;
    }
}

// The name must be given in lower case, as ParseHead stores it. An absent header and an empty one
// both give an empty string.
std::string HttpRequest::Header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found != headers.end() ? found->second : std::string();
}

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Expects the head without its closing blank line, so the last header has no line break and ends
// the loop. A line without a colon fails the whole request. Of a repeated header the first value
// stays, because emplace does not overwrite.
bool ParseHead(const std::string& head, HttpRequest& request)
{
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size())
    {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return false;
        request.headers.emplace(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Turns '+' into a space and "%2B" into 2 * 16 + 11 = 43, which is '+'. An incomplete or invalid
// escape such as "%2" or "%zz" is kept as it stands.
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            decoded += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                 HexValue(text[i + 2]) >= 0)
        {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        else
            decoded += text[i];
    }
    return decoded;
}

const char* Reason(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    default:
        return status < 400 ? "OK" : "Error";
    }
}
} // namespace

std::optional<HttpRequest> ReadHttpRequest(StandinConnection& connection, const HttpLimits& limits)
{
    std::string bytes;
    char buffer[16384];
    size_t headEnd = std::string::npos;
    while ((headEnd = bytes.find("\r\n\r\n")) == std::string::npos)
    {
        if (bytes.size() > limits.maxHeadBytes)
            return std::nullopt;
        const size_t read = connection.Read(buffer, sizeof buffer);
        if (read == 0)
            return std::nullopt;
        bytes.append(buffer, read);
    }
    HttpRequest request;
    // The end is checked again because the last read may have carried it past the limit: 65536
    // bytes still pass the test in the loop, and one more read can add 16384.
    if (headEnd > limits.maxHeadBytes || !ParseHead(bytes.substr(0, headEnd), request))
        return std::nullopt;
    // Only bodies of a declared length are taken; chunked uploads are refused.
    const std::string lengthText = request.Header("content-length");
    char* end = nullptr;
    // A number too large for the type comes back as the largest value and so fails the limit
    // below. The end pointer catches trailing text such as "12x".
    const unsigned long long length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), &end, 10);
    if ((!lengthText.empty() && (end == nullptr || *end != '\0')) || length > limits.maxBodyBytes ||
        !request.Header("transfer-encoding").empty())
        return std::nullopt;
    request.body = bytes.substr(headEnd + 4);
    while (request.body.size() < length)
    {
        const size_t read =
            connection.Read(buffer, std::min<size_t>(sizeof buffer, length - request.body.size()));
        if (read == 0)
            return std::nullopt;
        request.body.append(buffer, read);
    }
    // The read that completed the head may have brought more than the declared body; the surplus
    // is cut off here.
    request.body.resize(length);
    return request;
}

bool WriteHttpResponse(StandinConnection& connection, int status, const std::string& contentType,
                       const std::string& body)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return connection.Write(head) && connection.Write(body);
}

std::map<std::string, std::string> DecodeForm(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // With "<=" an empty body passes once and yields nothing. Pairs are split before decoding, so
    // "%26" and "%3D" inside a value cannot be taken for separators.
    while (start <= body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty())
        {
            const size_t equals = pair.find('=');
            fields.emplace(PercentDecode(pair.substr(0, equals)),
                           equals == std::string::npos ? std::string()
                                                       : PercentDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}
