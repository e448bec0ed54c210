// What a server's answer may cost the client, from its first byte, as it is decoded: one tag, the
// attributes of one start tag, one text and the whole message are bounded, and the envelope must
// come whole within the receive time-out. Past a bound, in any framing, the call fails in words
// with the rest of the answer unread, in little memory, and the connection's next call works.
// Within them answers read as before, attachments streamed to files whatever their size or pace.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AnsweringProxy.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapFaultText.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/access/SoapUserContext.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kGiB = size_t{1} << 30;

const std::string kReply = "<nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
                           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\">"
                           "<item xsi:type=\"xsd:int\">42</item><item xsi:type=\"xsd:string\">";
const std::string kReplyEnd =
    "</item></mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// The answer of ExecCommand whose label (the second item) is `label`, as the answer's text: its
// parts before the fill, the fill and the rest.
FilledText Reply(const std::string& body, size_t fill, const std::string& label, std::string filler = "x")
{
    return {kEnvelopeOpen + ">" + body + kReply, fill, label + kReplyEnd, std::move(filler)};
}

std::string Refused(int status, const std::string& what)
{
    return fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server answered with HTTP status {} and {} "
        "this client reads of one.\"\nDetail: [no detail]\n",
        status, what);
}

class AnswerBounds : public testing::Test
{
protected:
    AnswerBounds()
    {
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Int(42)});
        StandInServer().ScriptReply(ProbeCommand::kCode, reply);
    }
};
} // namespace

// Each answer below costs the client a gigabyte or more, or minutes, read whole: past a bound it
// is read no further, in under 250 MB, and the call fails saying which bound the answer broke.
TEST_F(AnswerBounds, AnAnswerPastABoundFailsInWordsWithTheRestUnread)
{
    const std::string tag = "a tag longer than the 65536 bytes";
    const std::string text = "a text longer than the 16777216 bytes";
    struct Case
    {
        const char* what;
        int status;
        FilledText answer;
        Framing framing;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"a fault whose start tag holds an attribute of 1 GiB",
         500,
         {kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", kGiB, "\">" + kFaultAfterItsTag},
         Framing::GzipChunks,
         tag},
        {"a fault's attribute of 256 MiB, with a length",
         500,
         {kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", 256 * kMiB, "\">" + kFaultAfterItsTag},
         Framing::Gzip,
         tag},
        {"a fault's namespace of 256 MiB",
         500,
         {kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault xmlns:p=\"", 256 * kMiB,
          "\">" + kFaultAfterItsTag},
         Framing::GzipToClose,
         tag},
        {"the Body's attribute of 1 GiB",
         200,
         {kEnvelopeOpen + "><SOAP-ENV:Body a=\"", kGiB, "\">" + kReply + "x" + kReplyEnd},
         Framing::GzipChunks,
         tag},
        {"the Envelope's attribute of 256 MiB",
         200,
         {kEnvelopeOpen + " a=\"", 256 * kMiB, "\"><SOAP-ENV:Body>" + kReply + "x" + kReplyEnd},
         Framing::Gzip,
         tag},
        {"a Body of 1 GiB of blanks",
         200,
         {kEnvelopeOpen + "><SOAP-ENV:Body>", kGiB, kReply + kReplyEnd, " "},
         Framing::GzipChunks,
         text},
        {"1 MiB of short attributes on one start tag",
         200,
         {kEnvelopeOpen + "><SOAP-ENV:Body" + ShortAttributes(kMiB), 0, ">" + kReply + "x" + kReplyEnd},
         Framing::Gzip,
         "a start tag with more than the 256 attributes"},
        {"a label of 700 MiB", 200, Reply("<SOAP-ENV:Body>", 700 * kMiB, ""), Framing::GzipChunks, text},
        {"a label of 700 MiB, in chunks", 200, Reply("<SOAP-ENV:Body>", 700 * kMiB, ""), Framing::Chunks,
         text},
        {"a comment of 300 MiB",
         200,
         {kEnvelopeOpen + "><SOAP-ENV:Body>" + kReply + "<!--", 300 * kMiB, "-->x" + kReplyEnd},
         Framing::GzipChunks,
         "a message longer than the 268435456 bytes"},
    };
    bool streamed = false;
    for (const Case& c : cases)
    {
        streamed = !streamed;
        SCOPED_TRACE(fmt::format("{}, {}{}", c.what, NameOf(c.framing), streamed ? ", streamed" : ""));
        const FramedAnswer framed = Framed(SoapStatusLines(c.status), c.answer, c.framing);
        OneAnswerServer server(framed.head, framed.body);
        // Reading up to a bound takes seconds of hundreds of megabytes, longer on a loaded machine:
        // not the time-out of the tests' configuration, which is not what is tested here.
        const Called called = CallThenNext(server.Endpoint(), {.streamed = streamed, .receiveTimeout = 120});
        EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
        EXPECT_EQ(called.fault, Refused(c.status, c.words));
        EXPECT_TRUE(called.closed);
        // Of a plain answer the server could send no more than the client took.
        if (c.framing == Framing::Chunks)
        {
            EXPECT_TRUE(server.CutOff());
        }
        EXPECT_TRUE(called.nextWorks);
    }
}

// An answer that is no HTTP answer (the runtime would read markup, a gzip stream, DIME or MIME
// without a header, and judge none of it), or whose header goes on past its bound, fails in words
// with the rest unread, and the connection's next call works.
TEST_F(AnswerBounds, AnAnswerWithoutAStatusLineOrPastItsHeadersBoundIsRefusedInWords)
{
    const std::string noStatusLine =
        "Error 29 fault: detected [no subcode]\n\"The server's answer did not begin with an HTTP status "
        "line.\"\nDetail: [no detail]\n";
    const std::string longHeader =
        "Error 29 fault: detected [no subcode]\n\"The server answered with an HTTP header longer than the "
        "65536 bytes this client reads of one.\"\nDetail: [no detail]\n";
    // An envelope whose start tag holds a gigabyte, as a server would send its body.
    const FilledText envelope{kEnvelopeOpen + " a=\"", kGiB, "\"><SOAP-ENV:Body>" + kReply + "x" + kReplyEnd};
    struct Case
    {
        const char* what;
        std::string head;
        BodyPieces body;
        std::string words;
    };
    auto pieces = [](const FilledText& text)
    {
        return [text, at = size_t{0}](std::string& out) mutable
        {
            out = text.Piece(at, std::min(size_t{1} << 16, text.Size() - at));
            at += out.size();
            return !out.empty();
        };
    };
    auto gzip = [](const FilledText& text) {
        return [stream = std::make_shared<GzipFilledText>(text)](std::string& out)
        { return stream->Next(out); };
    };
    const std::vector<Case> cases = {
        {"markup", "", pieces(envelope), noStatusLine},
        {"a gzip stream", "", gzip(envelope), noStatusLine},
        {"DIME", "", pieces({std::string{0x0C, 0x20, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0}, kGiB, ""}),
         noStatusLine},
        {"MIME", "", pieces({"--part\r\nContent-Type: text/xml\r\n\r\n", kGiB, ""}), noStatusLine},
        {"blanks, then a status line", "\r\n", pieces({"HTTP/1.1 200 OK\r\n", kGiB, "", " "}), noStatusLine},
        // Lines of 40 bytes: the runtime reads each into a buffer of its own, and keeps what some say.
        {"header lines without end", "HTTP/1.1 200 OK\r\n",
         pieces({"", kGiB, "", "Content-Type: text/xml; charset=utf-8\r\n"}), longHeader},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneAnswerServer server(c.head, c.body);
        const Called called = CallThenNext(server.Endpoint());
        EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
        EXPECT_EQ(called.fault, c.words);
        EXPECT_TRUE(called.closed);
        EXPECT_TRUE(server.CutOff());
        EXPECT_TRUE(called.nextWorks);
    }
}

// At each bound, in every framing, an answer reads as it did.
TEST_F(AnswerBounds, AnAnswerWithinTheBoundsReadsAsBefore)
{
    struct Case
    {
        const char* what;
        FilledText answer;
        size_t label;
    };
    const std::string tagStart = kEnvelopeOpen + "><SOAP-ENV:Body a=\"";
    // The Body's start tag of 65536 bytes in all, with its "<" and ">".
    const size_t value = 65536 - std::string("<SOAP-ENV:Body a=\"\">").size();
    std::string attributes;
    for (int i = 0; i < 256; ++i)
        attributes += fmt::format(" a{}=\"{}\"", i, i);
    const std::vector<Case> cases = {
        {"a label of 16 MiB", Reply("<SOAP-ENV:Body>", 16 * kMiB, ""), 16 * kMiB},
        {"a start tag of 64 KiB", {tagStart, value, "\">" + kReply + "x" + kReplyEnd}, 1},
        {"256 attributes",
         {kEnvelopeOpen + "><SOAP-ENV:Body" + attributes + ">" + kReply, 0, "x" + kReplyEnd},
         1},
        {"comments and CDATA around markup",
         {kEnvelopeOpen + "><!-- a <comment> --><SOAP-ENV:Body>" + kReply + "<![CDATA[<a b=\"]]>", 0,
          "<!----></item><!-- - -->" + kReplyEnd.substr(7)},
         6},
    };
    for (const Framing framing : {Framing::Length, Framing::ToClose, Framing::Chunks, Framing::ByteChunks,
                                  Framing::Gzip, Framing::GzipChunks, Framing::GzipToClose})
        for (const Case& c : cases)
        {
            if (framing == Framing::ByteChunks && c.answer.Size() > kMiB)
                continue;
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(framing)));
            const FramedAnswer framed = Framed(SoapStatusLines(200), c.answer, framing);
            OneAnswerServer server(framed.head, framed.body);
            const Called called = CallThenNext(server.Endpoint(), {.streamed = framing == Framing::Chunks});
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_EQ(called.label.size(), c.label);
            EXPECT_TRUE(called.nextWorks);
        }
}

namespace
{
// A body that never ends: after `first`, `piece` every `pause`, for a minute at most (a client
// that waited for more would read on until then).
BodyPieces WithoutEnd(std::string first, std::string piece, std::chrono::milliseconds pause)
{
    return [first, piece, pause, begun = false,
            until = std::chrono::steady_clock::now() + std::chrono::minutes(1)](std::string& out) mutable
    {
        if (!std::exchange(begun, true))
        {
            out = first;
            return true;
        }
        std::this_thread::sleep_for(pause);
        out = piece;
        return std::chrono::steady_clock::now() < until;
    };
}

// The words of an answer that did not end in time, naming where the time is set (unless the
// client's settings did not say).
std::string DeadlinePassed(int seconds, bool named = true)
{
    return fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server's answer did not end within the {} "
        "seconds this client waits for one{}.\"\nDetail: [no detail]\n",
        seconds,
        named ? fmt::format(" (HOST.ReceiveTimeout in {})", TarvoClientConfig::Instance().Path().string())
              : "");
}

// Letters, as a text that does not compress.
std::string Letters(size_t size)
{
    std::string letters(size, 'a');
    uint32_t state = 7;
    for (char& c : letters)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return letters;
}
} // namespace

// An answer that goes on without end, however it trickles (blanks, comments, an error's text, its
// header), holds the call no longer than the receive time-out, the longest silence being shorter.
TEST_F(AnswerBounds, AnAnswerWithoutEndEndsAtTheReceiveTimeout)
{
    using std::chrono::milliseconds;
    const std::string status = SoapStatusLines(200) + "Transfer-Encoding: chunked\r\n\r\n";
    auto chunk = [](const std::string& bytes)
    { return fmt::format("{:x}\r\n", bytes.size()) + bytes + "\r\n"; };
    struct Case
    {
        const char* what;
        std::string head;
        BodyPieces body;
    };
    const std::vector<Case> cases = {
        {"blanks in the Body, a KiB every 10 ms", status,
         WithoutEnd(chunk(kEnvelopeOpen + "><SOAP-ENV:Body>"), chunk(std::string(1024, ' ')),
                    milliseconds(10))},
        {"comments in the Body, 64 KiB every 10 ms", status,
         WithoutEnd(chunk(kEnvelopeOpen + "><SOAP-ENV:Body>"),
                    chunk("<!--" + std::string(65536 - 7, ' ') + "-->"), milliseconds(10))},
        {"an error's text, a byte every 100 ms",
         "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n",
         WithoutEnd(chunk("<html>"), chunk("x"), milliseconds(100))},
        {"its header, a line every 100 ms", "HTTP/1.1 200 OK\r\n",
         WithoutEnd("Content-Type: application/soap+xml\r\n", "X-More: yes\r\n", milliseconds(100))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneAnswerServer server(c.head, c.body);
        const Called called = CallThenNext(server.Endpoint());
        EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
        EXPECT_EQ(called.fault, DeadlinePassed(kTestReceiveTimeout));
        EXPECT_TRUE(called.closed);
        EXPECT_TRUE(server.CutOff());
        EXPECT_TRUE(called.nextWorks);
    }
}

namespace
{
class AnswerAttachments : public testing::Test
{
protected:
    AnswerAttachments() { server_.Start(); }

    // The server answers with the data given and one attached file of these bytes.
    void Serve(const WireItem& data, const std::string& bytes)
    {
        const auto source = files_ / "source.bin";
        WriteWholeFile(source, bytes);
        ScriptedReply reply;
        reply.data = WireItem::Array({data, WireItem::AttachedFile(source, L"page.indd", "PaginaInDesign")});
        server_.ScriptReply(kDownload, reply);
    }

    // The answer through a proxy that passes it on at a pace, with the bounds and receive
    // time-out given; the file saved, or the words of the failure.
    std::string Download(const SoapAnswerBounds& bounds, int timeoutSeconds, ProxyPace pace)
    {
        AnsweringProxy proxy([] { return AnsweringProxy::Answer{}; }, server_.Port(), pace);
        SoapTransportSettings settings;
        settings.answerBounds = bounds;
        settings.receiveTimeoutSeconds = timeoutSeconds;
        TestClient client(fmt::format("http://127.0.0.1:{}", proxy.Port()), settings);
        SoapUserContext transfer;
        transfer.SetTargetFolder(PathToWide(target_.Path()));
        norlas__CResponseData* response = nullptr;
        if (client.Exec(kDownload, WireItem::Array({WireItem::Int(1)}), response, &transfer) != SOAP_OK)
            return WideToUtf8(FormatSoapFault(&client.Proxy(), L""));
        return ReadWholeFile(target_.Path() / "page.indd");
    }

    static constexpr int32_t kDownload = 160;
    TempFolder files_{"tarvo-answer-files"};
    TempFolder target_{"tarvo-answer-target"};
    ContentServer server_{{}};
};
} // namespace

// A DIME attachment goes to its file as it comes: neither its size nor its bytes (markup that
// would break every bound) count in the message, and it may take longer than the receive time-out
// as long as no silence does. Its envelope is bounded, and must come whole in time.
TEST_F(AnswerAttachments, AreStreamedToFilesOutsideTheMessagesBoundsAndDeadline)
{
    // A start tag without end, with more attributes and text than the bounds take.
    const std::string markup = "<a" + std::string(size_t{3} << 20, '=') + std::string(size_t{1} << 20, ' ');
    SoapAnswerBounds small;
    small.messageBytes = size_t{1} << 20;
    small.markup.textBytes = size_t{512} << 10;

    Serve(WireItem::Int(7), markup);
    EXPECT_EQ(Download(small, 30, {}), markup);
    // 64 KiB every 100 ms: more than 6 s for the file, which the time-out of 1 s does not end.
    EXPECT_EQ(Download(small, 1, {65536, std::chrono::milliseconds(100)}), markup);

    // An envelope past the message's bound, or not whole in time.
    Serve(WireItem::String(Utf8ToWide(Letters(size_t{400} << 10))), "bytes");
    small.messageBytes = size_t{256} << 10;
    EXPECT_EQ(Download(small, 30, {}), Refused(200, "a message longer than the 262144 bytes"));
    small.messageBytes = size_t{1} << 20;
    EXPECT_EQ(Download(small, 1, {16384, std::chrono::milliseconds(100)}), DeadlinePassed(1, false));
}

// A file's data that comes on an earnest slow line, 4 Mbit/s or 256 kbit/s, takes longer than the
// receive time-out and arrives whole: far above the floor on its pace.
TEST_F(AnswerAttachments, OnSlowLinesAreReadWhole)
{
    using std::chrono::milliseconds;
    struct Case
    {
        const char* what;
        size_t bytes;
        ProxyPace pace;
    };
    const Case cases[] = {
        {"4 Mbit/s", size_t{1200} << 10, {50000, milliseconds(100)}},
        {"256 kbit/s", size_t{100} << 10, {3200, milliseconds(100)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string bytes = Letters(c.bytes);
        Serve(WireItem::Int(7), bytes);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Download({}, 1, c.pace), bytes);
        EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

// An answer refused for its message's length says what the user may do, as one refused for the
// memory it takes does (for a query: its pages of fewer records).
TEST_F(AnswerBounds, AMessagePastItsBoundSaysWhatTheUserMayDo)
{
    SoapTransportSettings settings;
    settings.answerBounds.messageBytes = size_t{64} << 10;
    const FramedAnswer framed =
        Framed(SoapStatusLines(200), Reply("<SOAP-ENV:Body>", size_t{100} << 10, ""), Framing::Chunks);
    OneAnswerServer server(framed.head, framed.body);
    TestClient client(server.Endpoint(), settings);
    SetLargeAnswerAdvice(&client.Proxy(), "Ask for less.");
    norlas__CResponseData* response = nullptr;
    EXPECT_EQ(client.Exec(ProbeCommand::kCode, WireItem::Array({WireItem::Int(1)}), response),
              SOAP_HTTP_ERROR);
    EXPECT_EQ(
        WideToUtf8(FormatSoapFault(&client.Proxy(), L"")),
        "Error 29 fault: detected [no subcode]\n\"The server answered with HTTP status 200 and a message "
        "longer than the 65536 bytes this client reads of one. Ask for less.\"\nDetail: [no detail]\n");
}

// A MIME answer's first part, after its headers, is the envelope: a header that looks like a tag
// is none, and an attachment after the envelope is no markup.
TEST_F(AnswerBounds, AMimeAnswersEnvelopeIsItsFirstPart)
{
    const std::string envelope = kEnvelopeOpen + "><SOAP-ENV:Body>" + kReply + "x" + kReplyEnd;
    const std::string body =
        "--part\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
        "Content-ID: <root>\r\n\r\n" +
        envelope + "\r\n--part\r\nContent-Type: application/octet-stream\r\nContent-ID: <more>\r\n\r\n<a" +
        std::string(size_t{100} << 10, '=') + "\r\n--part--\r\n";
    for (const Framing framing : {Framing::Length, Framing::Chunks, Framing::GzipChunks})
    {
        SCOPED_TRACE(NameOf(framing));
        const FramedAnswer framed =
            Framed("HTTP/1.1 200 OK\r\nContent-Type: multipart/related; boundary=\"part\"; "
                   "type=\"application/soap+xml\"; start=\"<root>\"\r\n",
                   {body, 0, ""}, framing);
        OneAnswerServer server(framed.head, framed.body);
        const Called called = CallThenNext(server.Endpoint());
        EXPECT_EQ(called.result, SOAP_OK) << called.fault;
        EXPECT_EQ(called.label, L"x");
    }
}
