/*
 * Accepts loopback connections and gives each a thread that either replies with a made-up answer
 * or relays the exchange to a real server. A relayed answer can be slowed down, or held back whole
 * and then replaced (retell) or edited (rewrite) before it goes to the client. The accepting
 * thread picks the way for each connection from answering_ and forwardTo_, and the mutex guards
 * the list of relayed clients and the settings copied for them. The destructor stops the accepting
 * first, then waits for the connections' threads.
 */
#include "tests/support/AnsweringProxy.h"

#include "tests/support/LoopbackHttp.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

// Joins the data of the chunks, whose sizes are hexadecimal. In "3\r\nabc\r\n0\r\n\r\n" the first
// line ends at 1, the data starts at 3 and the next size line at 1 + 2 + 3 + 2 = 8, where size 0
// ends the body. A body cut off before its last chunk gives nullopt.
std::optional<std::string> Unchunked(const std::string& body)
{
    std::string joined;
    for (size_t at = 0;;)
    {
        const size_t line = body.find("\r\n", at);
        if (line == std::string::npos)
            return std::nullopt;
        const size_t size = std::strtoul(body.substr(at, line - at).c_str(), nullptr, 16);
        if (size == 0)
            return joined;
        if (line + 2 + size > body.size())
            return std::nullopt;
        joined.append(body, line + 2, size);
        at = line + 2 + size + 2;
    }
}

// The window bits choose the framing zlib expects: 15 + 32 detects gzip or zlib by the header, -15
// takes raw deflate data. Input that ends early makes inflate return something other than Z_OK,
// which ends the loop, and only Z_STREAM_END counts as success.
std::optional<std::string> Inflated(const std::string& compressed, int windowBits)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[1 << 16];
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // What inflate left unused of the buffer is avail_out, so the rest is this round's output.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional<std::string>(out) : std::nullopt;
}

namespace
{
// The HTTP answer with its SOAP envelope as the rewrite leaves it, with a length and no encoding;
// nullopt when the answer holds no envelope (an attachment's message, say) or it is unchanged.
std::optional<std::string> RewrittenAnswer(const std::string& answer, const AnsweringProxy::Rewrite& rewrite)
{
    const size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    std::istringstream lines(answer.substr(0, end));
    std::string head;
    bool chunked = false, compressed = false, isXml = false;
    // The lines on chunking, compression and length are left out of the new head, since the
    // envelope goes out decoded and with a length of its own.
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string lower = Lower(line);
        if (lower.starts_with("transfer-encoding:"))
            chunked = lower.find("chunked") != std::string::npos;
        else if (lower.starts_with("content-encoding:"))
            compressed = true;
        else if (!lower.starts_with("content-length:"))
        {
            isXml = isXml || (lower.starts_with("content-type:") && lower.find("xml") != std::string::npos);
            head += line + "\r\n";
        }
    }
    std::optional<std::string> envelope = answer.substr(end + 4);
    // Chunks are joined before inflating, because chunking is applied around the compressed bytes.
    if (chunked)
        envelope = Unchunked(*envelope);
    if (envelope && compressed)
    {
        // gSOAP's "deflate" comes without zlib's framing.
        std::optional<std::string> inflated = Inflated(*envelope, 15 + 32);
        envelope = inflated ? inflated : Inflated(*envelope, -15);
    }
    // The order matters: the rewrite is called only for an XML answer that could be decoded. It
    // edits the envelope in place, and its false means unchanged.
    if (!isXml || !envelope || !rewrite(*envelope))
        return std::nullopt;
    return head + "Content-Length: " + std::to_string(envelope->size()) + "\r\n\r\n" + *envelope;
}
} // namespace

AnsweringProxy::AnsweringProxy(std::function<Answer()> answer, uint16_t forwardTo, Pace pace)
    : answer_(std::move(answer)), forwardTo_(forwardTo), answering_(forwardTo == 0 ? kEvery : 0), pace_(pace)
{
    listener_ = ListenLoopback(port_, 16);
    acceptor_ = std::thread([this] { Accept(); });
}

AnsweringProxy::~AnsweringProxy()
{
    ::shutdown(listener_, SHUT_RDWR);
    // The shutdown makes accept fail and so ends the thread. Joining it before the listener is
    // closed keeps accept off a reused descriptor, and answers_ no longer grows when it is walked
    // below.
    acceptor_.join();
    ::close(listener_);
    // Each answer ends when its client closes (a host has ended by now).
    for (std::thread& answer : answers_)
        answer.join();
}

void AnsweringProxy::Accept()
{
    for (int client; (client = ::accept(listener_, nullptr, nullptr)) >= 0;)
    {
        // Held over both the choice and the entry in forwarded_, so that AnswerFromNowOn either
        // finds a relayed client in the list or has its new setting seen here.
        const std::lock_guard lock(mutex_);
        const int answering = answering_;
        // A positive count is used up one connection at a time: at 2, two connections are answered
        // and the third is forwarded, if there is a port.
        if (answering > 0)
            answering_ = answering - 1;
        if (const uint16_t server = forwardTo_; answering == 0 && server != 0)
        {
            forwarded_.push_back(client);
            // The settings are copied while the lock is held: the thread reads them without it,
            // and a later change applies only to connections accepted after it.
            answers_.emplace_back([this, client, server, pace = pace_, rewrite = rewrite_, retell = retell_]
                                  { Forward(client, server, pace, rewrite, retell); });
        }
        else
            answers_.emplace_back([this, client] { Reply(client); });
    }
}

namespace
{
// Whether the bytes received hold a whole HTTP request (its body by its length or to its last
// chunk), or are no HTTP request at all (a TLS handshake), which is answered as it is.
bool WholeRequest(const std::string& received)
{
    if (received.compare(0, 5, "POST ") != 0 && received.compare(0, 4, "GET ") != 0)
        return true;
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    const std::string head = Lower(received.substr(0, headEnd));
    if (head.find("transfer-encoding: chunked") != std::string::npos)
        return received.find("\r\n0\r\n\r\n", headEnd) != std::string::npos ||
               received.compare(headEnd + 4, 5, "0\r\n\r\n") == 0;
    const size_t length = head.find("content-length:");
    // Without a length the request has no body and is whole at its blank line. The 15 skips
    // "content-length:" itself; a length of 5 needs five bytes after the blank line.
    return length == std::string::npos ||
           received.size() - (headEnd + 4) >= std::strtoul(head.c_str() + length + 15, nullptr, 10);
}
} // namespace

void AnsweringProxy::Reply(int client)
{
    // The request is read whole before the answer goes: a socket closed with some of it unread
    // would be reset, and the client would lose what it had not yet read of the answer.
    std::string request;
    char buffer[4096];
    do
    {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
        {
            ::close(client);
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    } while (!WholeRequest(request));
    // A client that closes before its request is whole is not counted. The answer is made on the
    // connection's own thread, so answer_ may run on several threads at once.
    ++answered_;
    Send(client, answer_());
    ::close(client);
}

// Asks the body for pieces until it returns false or a send fails; each call gets an empty piece
// to fill.
void AnsweringProxy::Send(int client, const Answer& answer)
{
    bool sending = SendAll(client, answer.head);
    for (std::string piece; sending && answer.body(piece); piece.clear())
        sending = SendAll(client, piece);
}

void AnsweringProxy::AnswerFromNowOn()
{
    const std::lock_guard lock(mutex_);
    answering_ = kEvery;
    // Shut down but not closed: the descriptor belongs to its Forward thread, which sees the end
    // of the connection and closes it.
    for (const int client : forwarded_)
        ::shutdown(client, SHUT_RDWR);
}

void AnsweringProxy::ForwardFromNowOn(uint16_t port)
{
    forwardTo_ = port;
    answering_ = 0;
}

void AnsweringProxy::RewriteFromNowOn(Rewrite rewrite)
{
    const std::lock_guard lock(mutex_);
    rewrite_ = std::move(rewrite);
}

void AnsweringProxy::RetellFromNowOn(Retell retell)
{
    const std::lock_guard lock(mutex_);
    retell_ = std::move(retell);
}

void AnsweringProxy::Forward(int client, uint16_t port, Pace pace, const Rewrite& rewrite,
                             const Retell& retell)
{
    const int server = ConnectLoopback(port);
    pollfd ends[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[1 << 16];
    // The most bytes taken from the server in one read: with a pace of 100 bytes, each pause is
    // followed by at most 100. A pace of 0 bytes means no limit and no pause.
    const size_t most = pace.bytes > 0 ? std::min(pace.bytes, sizeof buffer) : sizeof buffer;
    std::string held; // the server's answer so far, when it is rewritten or retold
    // The server's answer ends the exchange; the client's end of sending is passed on.
    while (server >= 0 && ::poll(ends, 2, -1) > 0)
    {
        if (ends[1].revents != 0)
        {
            if (pace.bytes > 0)
                std::this_thread::sleep_for(pace.pause);
            const ssize_t got = ::recv(server, buffer, most, 0);
            // With a rewrite or a retelling set, the client gets nothing until the server has
            // closed its side.
            if (got > 0 && (rewrite || retell))
                held.append(buffer, static_cast<size_t>(got));
            else if (got <= 0 || !SendAll(client, std::string(buffer, static_cast<size_t>(got))))
                break;
        }
        if (ends[0].revents != 0)
        {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
            {
                ::shutdown(server, SHUT_WR);
                // poll passes over a negative descriptor; the ended client would otherwise wake it
                // again at once, over and over, while the server is still answering.
                ends[0].fd = -1;
            }
            else if (!SendAll(server, std::string(buffer, static_cast<size_t>(got))))
                break;
        }
    }
    if (server >= 0)
        ::close(server);
    if (!held.empty())
        PassOn(client, std::move(held), rewrite, retell);
    const std::lock_guard lock(mutex_);
    // Taken off the list and closed under one lock, so AnswerFromNowOn cannot shut down a number
    // that by then belongs to another connection.
    std::erase(forwarded_, client);
    ::close(client);
}

void AnsweringProxy::PassOn(int client, std::string held, const Rewrite& rewrite, const Retell& retell)
{
    // The retelling goes first and gets the head with its blank line, and the body as received,
    // still chunked or compressed. If it gives an answer, that is sent and no rewrite is tried.
    if (const size_t end = held.find("\r\n\r\n"); retell && end != std::string::npos)
        if (const std::optional<Answer> retold = retell(held.substr(0, end + 4), held.substr(end + 4)))
        {
            ++retold_;
            Send(client, *retold);
            return;
        }
    if (rewrite)
        if (std::optional<std::string> changed = RewrittenAnswer(held, rewrite))
        {
            held = std::move(*changed);
            ++rewritten_;
        }
    // Without a change this is the server's answer byte for byte, its encoding included.
    SendAll(client, held);
}
