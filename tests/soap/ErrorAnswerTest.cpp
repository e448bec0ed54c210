// A server's HTTP error answer (a status the runtime takes as the error, its text as the detail):
// one that announces more text than the client reads fails the call in words before anything is
// allocated for it, and one whose text goes past that as it comes (in chunks, compressed, read to
// its end) fails in words there, through the generated reader and through the reader with a
// streamed list; the connection is closed with the rest unread.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapFaultText.h"
#include "soap/access/SoapStreamedList.h"

#include "common/TextConversions.h"

#include <functional>
#include <string>

#include <fmt/format.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace
{
std::string NotFound(const std::string& contentLength, const std::string& text)
{
    return "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + contentLength +
           "\r\nConnection: close\r\n\r\n" + text;
}

struct Answered
{
    int result = SOAP_OK;
    std::wstring fault;  // as the user is shown it
    bool closed = false; // the client's end of the connection
};

// One ExecCommand against the server, through the generated reader or with a streamed list.
Answered Call(const std::string& endpoint, bool streamed)
{
    norlas__CResponseData* response = nullptr;
    if (!streamed)
    {
        TestClient client(endpoint);
        const int result = client.Exec(ProbeCommand::kCode, WireItem::Array({WireItem::Int(1)}), response);
        return {result, FormatSoapFault(&client.Proxy(), L""), !soap_valid_socket(client.Proxy().socket)};
    }
    KivraSSvrProxyConnect connection(false);
    connection.soap_endpoint = endpoint.c_str();
    const SoapStreamedList list(0, [](int, norlas__array*) {});
    connection.SetStreamedList(&list);
    ProbeCommand command;
    const int result = connection.ExecCommand(command.PrepareRequest(), response);
    connection.SetStreamedList(nullptr);
    return {result, FormatSoapFault(&connection, L""), !soap_valid_socket(connection.socket)};
}

// An error's text, framed as a server or a proxy may send it.
enum class Framing
{
    Length,      // a Content-Length
    ToClose,     // no length: the text ends where the server closes
    Chunks,      // chunks of 8 KiB
    OneChunk,    // one chunk of 2 GiB, more than the runtime takes
    Gzip,        // compressed, with a Content-Length
    GzipChunks,  // compressed, in chunks
    GzipToClose, // compressed, no length
};

const char* NameOf(Framing framing)
{
    switch (framing)
    {
    case Framing::Length:
        return "a length";
    case Framing::ToClose:
        return "read to close";
    case Framing::Chunks:
        return "chunks";
    case Framing::OneChunk:
        return "one chunk";
    case Framing::Gzip:
        return "gzip with a length";
    case Framing::GzipChunks:
        return "gzip in chunks";
    case Framing::GzipToClose:
        return "gzip read to close";
    }
    return "";
}

// Bytes [at, at + size) of an error's text: "<html>Not here</html>" and then "x"s.
std::string TextPiece(size_t at, size_t size)
{
    static const std::string kStart = "<html>Not here</html>";
    std::string piece = at < kStart.size() ? kStart.substr(at, size) : std::string();
    piece.resize(size, 'x');
    return piece;
}

std::string Chunk(const std::string& bytes)
{
    return fmt::format("{:x}\r\n", bytes.size()) + bytes + "\r\n";
}

// The first `total` bytes of the text, compressed with gzip's framing as they are taken.
class GzipText
{
public:
    explicit GzipText(size_t total) : total_(total)
    {
        deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    }
    ~GzipText() { deflateEnd(&stream_); }
    GzipText(const GzipText&) = delete;
    GzipText& operator=(const GzipText&) = delete;

    // The next compressed bytes; false once the stream has ended.
    bool Next(std::string& out)
    {
        if (ended_)
            return false;
        std::string text = TextPiece(taken_, std::min<size_t>(total_ - taken_, size_t{1} << 20));
        taken_ += text.size();
        stream_.next_in = reinterpret_cast<Bytef*>(text.data());
        stream_.avail_in = static_cast<uInt>(text.size());
        const int flush = taken_ == total_ ? Z_FINISH : Z_NO_FLUSH;
        char buffer[1 << 16];
        do
        {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            ended_ = deflate(&stream_, flush) == Z_STREAM_END;
            out.append(buffer, sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0);
        return true;
    }

private:
    z_stream stream_{};
    size_t total_;
    size_t taken_ = 0;
    bool ended_ = false;
};

struct Answer
{
    std::string head;
    BodyPieces body;
};

// A 404 whose text of `total` bytes comes as framed.
Answer NotFoundAs(Framing framing, size_t total)
{
    const std::string status = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n";
    auto text = [total, sent = size_t{0}](size_t most) mutable
    {
        std::string piece = TextPiece(sent, std::min(most, total - sent));
        sent += piece.size();
        return piece;
    };
    const BodyPieces plain = [text](std::string& out) mutable
    {
        out = text(size_t{1} << 16);
        return !out.empty();
    };
    switch (framing)
    {
    case Framing::Length:
        return {status + "Content-Length: " + std::to_string(total) + "\r\n\r\n", plain};
    case Framing::ToClose:
        return {status + "Connection: close\r\n\r\n", plain};
    case Framing::Chunks:
        return {status + "Transfer-Encoding: chunked\r\n\r\n", [text, ended = false](std::string& out) mutable
                {
                    if (ended)
                        return false;
                    const std::string piece = text(8192);
                    ended = piece.empty();
                    out = ended ? "0\r\n\r\n" : Chunk(piece);
                    return true;
                }};
    case Framing::OneChunk:
        return {status + "Transfer-Encoding: chunked\r\n\r\n80000000\r\n", plain};
    case Framing::Gzip:
    {
        std::string body;
        GzipText gzip(total);
        while (gzip.Next(body))
        {
        }
        return {status + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n",
                [body, sent = false](std::string& out) mutable
                {
                    out = std::exchange(sent, true) ? std::string() : body;
                    return !out.empty();
                }};
    }
    case Framing::GzipChunks:
        return {status + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                [gzip = std::make_shared<GzipText>(total), ended = false](std::string& out) mutable
                {
                    if (ended)
                        return false;
                    std::string piece;
                    ended = !gzip->Next(piece);
                    out = ended ? "0\r\n\r\n" : piece.empty() ? std::string() : Chunk(piece);
                    return true;
                }};
    case Framing::GzipToClose:
        return {status + "Content-Encoding: gzip\r\nConnection: close\r\n\r\n",
                [gzip = std::make_shared<GzipText>(total)](std::string& out) { return gzip->Next(out); }};
    }
    return {};
}
} // namespace

TEST(ErrorAnswer, OneThatAnnouncesMoreThanTheClientReadsFailsInWordsBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        std::string contentLength;
        std::string announced; // as the words give it
    };
    const std::vector<Case> cases = {
        {"2 GB", "2147483648", "2147483648"},
        {"442 GB", "474592591872", "474592591872"},
        {"a negative length", "-2147483648", "18446744071562067968"},
        {"one byte past the bound", "1048577", "1048577"},
    };
    for (const bool streamed : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (streamed ? ", streamed" : ""));
            OneAnswerServer server(NotFound(c.contentLength, "<html>Not here</html>"));
            Answered answered;
            {
                const ScopedAddressSpaceHeadroom headroom(1u << 30);
                answered = Call(server.Endpoint(), streamed);
            }
            EXPECT_EQ(answered.result, SOAP_HTTP_ERROR) << WideToUtf8(answered.fault);
            EXPECT_NE(answered.fault.find(L"The server answered with HTTP status 404 and an error text of " +
                                          Utf8ToWide(c.announced) +
                                          L" bytes, more than the 1048576 this client reads of one."),
                      std::wstring::npos)
                << WideToUtf8(answered.fault);
            EXPECT_TRUE(answered.closed);
        }
}

// Past the bound as it comes, however it is framed, the text is read no further: the call fails
// in words, with nothing of the text, and the connection is closed with the rest of it unread.
// Without a length or chunks, the runtime reads none of a text that is not compressed.
TEST(ErrorAnswer, OneWhoseTextGoesPastTheBoundAsItComesFailsInWordsWithTheRestUnread)
{
    constexpr size_t kBound = size_t{1} << 20;
    constexpr size_t kEndless = size_t{1} << 30; // far more than the headroom holds
    struct Case
    {
        Framing framing;
        size_t total;
        bool read; // false: the runtime reads none of it
    };
    const std::vector<Case> cases = {
        {Framing::Chunks, kEndless, true},     {Framing::Chunks, kBound + 1, true},
        {Framing::OneChunk, kEndless, true},   {Framing::Gzip, size_t{64} << 20, true},
        {Framing::GzipChunks, kEndless, true}, {Framing::GzipToClose, kEndless, true},
        {Framing::ToClose, kEndless, false},
    };
    const std::wstring refused = L"\"The server answered with HTTP status 404 and an error text longer than "
                                 L"the 1048576 bytes this client reads of one.\"\nDetail: [no detail]";
    for (const bool streamed : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(
                fmt::format("{}, {} bytes{}", NameOf(c.framing), c.total, streamed ? ", streamed" : ""));
            const Answer answer = NotFoundAs(c.framing, c.total);
            OneAnswerServer server(answer.head, answer.body);
            Answered answered;
            {
                const ScopedAddressSpaceHeadroom headroom(64u << 20);
                answered = Call(server.Endpoint(), streamed);
            }
            EXPECT_EQ(answered.result, c.read ? SOAP_HTTP_ERROR : 404) << WideToUtf8(answered.fault);
            EXPECT_NE(answered.fault.find(c.read ? refused : L"\"HTTP Error\"\nDetail: [no detail]"),
                      std::wstring::npos)
                << WideToUtf8(answered.fault.substr(0, 300));
            EXPECT_TRUE(answered.closed);
            if (c.total == kEndless)
            {
                EXPECT_TRUE(server.CutOff());
            }
        }
}

// Up to the bound, in any framing the runtime reads, the error's text is its detail, as before.
TEST(ErrorAnswer, OneWithinTheBoundIsTheErrorWithItsText)
{
    for (const Framing framing :
         {Framing::Length, Framing::Chunks, Framing::Gzip, Framing::GzipChunks, Framing::GzipToClose})
        for (const size_t size : {size_t{21}, size_t{1} << 20})
        {
            SCOPED_TRACE(fmt::format("{}, {} bytes", NameOf(framing), size));
            const Answer answer = NotFoundAs(framing, size);
            OneAnswerServer server(answer.head, answer.body);
            const Answered answered = Call(server.Endpoint(), true);
            EXPECT_EQ(answered.result, 404);
            EXPECT_NE(answered.fault.find(L"\"HTTP Error\"\nDetail: <html>Not here</html>"),
                      std::wstring::npos)
                << WideToUtf8(answered.fault.substr(0, 300));
            EXPECT_NE(answered.fault.find(L"</html>" + std::wstring(size - 21, L'x') + L"\n"),
                      std::wstring::npos);
            EXPECT_TRUE(answered.closed);
        }
}
