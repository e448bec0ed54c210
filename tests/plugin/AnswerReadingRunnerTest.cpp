// tarvo-host behind a proxy that answers a stored query in the server's place with an answer the
// SOAP runtime would read otherwise than its bounds are judged, as a user meets it:
//
// - an answer that is no HTTP answer at all (a gzip stream alone), a document type declaration
//   before the envelope, a DIME record that ends inside the envelope it holds, a query answer
//   whose strings would take gigabytes once read, a processing instruction that the runtime ends
//   elsewhere than XML does: the query is told in words what was refused, the host stays small,
//   and once the proxy passes the server's answers on again the same query works;
// - an answer whose envelope came whole but whose HTTP body never ends (a chunk of a blank every
//   second, the same gzip'd, a MIME attachment that trickles, a DIME record after the envelope's
//   whose id trickles): it ends at HOST.ReceiveTimeout, the words naming the setting and its file,
//   headless and in the window, where the user clicked the content palette's Refresh and the
//   unsaved document is then asked about and saved at Quit.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AnswerXml.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/Snapshot.h"

#include "soap/Commands/SCExecuteQuery.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <zlib.h>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kGiB = size_t{1} << 30;

std::string Status200(const std::string& what)
{
    return "The server answered with HTTP status 200 and " + what;
}

// The answer's head with `first` in its first chunk, then a chunk of `piece` every `pause`, never
// the last chunk (for as long as the client takes them).
AnsweringProxy::Answer ChunksWithoutEnd(const std::string& head, const std::string& first,
                                        const std::string& piece, std::chrono::milliseconds pause)
{
    return {head + "Transfer-Encoding: chunked\r\n\r\n" + HttpChunk(first),
            [piece = HttpChunk(piece), pause](std::string& out)
            {
                std::this_thread::sleep_for(pause);
                out = piece;
                return true;
            }};
}

AnsweringProxy::Answer AsProxyAnswer(FramedAnswer framed)
{
    return {std::move(framed.head), std::move(framed.body)};
}

// No HTTP header at all: the gzip stream of an envelope whose start tag holds a gigabyte.
AnsweringProxy::Answer GzipStreamAlone()
{
    return {{},
            [gzip = std::make_shared<GzipFilledText>(FilledText{
                 kEnvelopeOpen + " a=\"", kGiB, "\"><SOAP-ENV:Body>" + kEmptyQueryReply})](std::string& out)
            { return gzip->Next(out); }};
}

// "<!>" between the XML declaration and the Envelope, whose start tag holds 200 MiB.
AnsweringProxy::Answer DeclarationBeforeTheEnvelope()
{
    const size_t root = kEnvelopeOpen.find("<SOAP-ENV:Envelope");
    return AsProxyAnswer(
        Framed(SoapStatusLines(200),
               FilledText{kEnvelopeOpen.substr(0, root) + "<!>" + kEnvelopeOpen.substr(root) + " a=\"",
                          200 * kMiB, "\"><SOAP-ENV:Body>" + kEmptyQueryReply},
               Framing::GzipChunks));
}

const std::string kSoapEnvelopeType = "http://www.w3.org/2003/05/soap-envelope";

// One DIME record, the first of the message but not its last, whose type names the SOAP 1.2
// envelope and whose data ends inside the Body's start tag, in an attribute's value: the value's
// gigabyte and the envelope's rest follow outside any record. The attribute's name is as long as
// makes the data end on a four-byte boundary, so that no padding comes between.
AnsweringProxy::Answer DimeRecordEndingInTheEnvelope()
{
    std::string data = kEnvelopeOpen + "><SOAP-ENV:Body a";
    while ((data.size() + 2) % 4 != 0)
        data += 'a';
    data += "=\"";
    return AsProxyAnswer(Framed(
        "HTTP/1.1 200 OK\r\nContent-Type: application/dime\r\n",
        FilledText{DimeRecord(0x04, 0x20, {}, {}, kSoapEnvelopeType, data), kGiB, "\">" + kEmptyQueryReply},
        Framing::GzipChunks));
}

// The query's answer whose first record holds ten strings of 15 MiB each (its own strings, and
// more added after its last item), in chunks of 64 KiB, each made as it is sent.
AnsweringProxy::Answer TenStringsOf15MiB()
{
    constexpr int kStrings = 10;
    const std::string xml = StandInQueryAnswerXml(
        [](WireItem& record)
        {
            int made = 0;
            for (WireItem& item : record.items)
                if (item.kind == WireItem::Kind::String && made < kStrings)
                    item = WireItem::String(L"FILLED-" + std::to_wstring(made++));
            while (made < kStrings)
                record.items.push_back(WireItem::String(L"FILLED-" + std::to_wstring(made++)));
        });
    std::vector<FilledText> parts;
    size_t from = 0;
    for (int i = 0; i < kStrings; ++i)
    {
        const std::string marker = fmt::format("FILLED-{}", i);
        const size_t at = xml.find(marker, from);
        parts.push_back({xml.substr(from, at - from), 15 * kMiB, ""});
        from = at + marker.size();
    }
    parts.push_back({xml.substr(from), 0, ""});
    return {
        SoapStatusLines(200) + "Transfer-Encoding: chunked\r\n\r\n",
        [parts = std::move(parts), part = size_t{0}, at = size_t{0}, ended = false](std::string& out) mutable
        {
            if (ended)
                return false;
            for (; part < parts.size() && at == parts[part].Size(); ++part)
                at = 0;
            if (part == parts.size())
            {
                ended = true;
                out = "0\r\n\r\n";
                return true;
            }
            const std::string piece =
                parts[part].Piece(at, std::min(size_t{1} << 16, parts[part].Size() - at));
            at += piece.size();
            out = HttpChunk(piece);
            return true;
        }};
}

// A processing instruction at the Body's start that XML ends at its "?>", where the envelope then
// ends, and the runtime at the ">" that balances its "<"s, three tags on; then comments at
// 10 KB/s for ever.
AnsweringProxy::Answer InstructionInTheBody()
{
    return ChunksWithoutEnd(SoapStatusLines(200),
                            kEnvelopeOpen + "><SOAP-ENV:Body><?a?<?></SOAP-ENV:Body></SOAP-ENV:Envelope>>>",
                            "<!--" + std::string(1024 - 7, ' ') + "-->", std::chrono::milliseconds(100));
}

struct RefusedAnswer
{
    const char* name;
    std::function<AnsweringProxy::Answer()> answer;
    std::string words;
    long mostMegabytes; // the host's peak
    // How long any answer may be sent before the client closes it (HOST.ReceiveTimeout is 300).
    double mostSeconds;
};

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A failure names the case, not its bytes.
void PrintTo(const RefusedAnswer& refused, std::ostream* out)
{
    *out << refused.name;
}

const RefusedAnswer kRefusedAnswers[] = {
    {"AGzipStreamWithoutAnHttpHeader", GzipStreamAlone,
     "The server's answer did not begin with an HTTP status line.", 250, 10},
    {"ADeclarationBeforeTheEnvelope", DeclarationBeforeTheEnvelope,
     Status200("markup this client does not read: a document type or other declaration."), 250, 10},
    {"ADimeRecordEndingInsideTheEnvelope", DimeRecordEndingInTheEnvelope,
     Status200("a DIME record that ends before the envelope it holds does."), 250, 10},
    {"AQueryAnswerOfTenStringsOf15MiB", TenStringsOf15MiB,
     Status200("a message that would take more than the 402653184 bytes of memory this client gives one. The "
               "query asked for pages of 50 records (PageSize=50 in the session's login settings): a smaller "
               "PageSize asks for fewer at a time."),
     600, 30},
    {"AnInstructionInTheBodyThenCommentsForEver", InstructionInTheBody,
     Status200("markup this client does not read: a processing instruction."), 250, 5},
};

class AnswerReadingRunner : public ProxyRunner, public testing::WithParamInterface<RefusedAnswer>
{
};
} // namespace

// Headless: the query works through the proxy, then the proxy answers it in the server's place,
// then passes the server's answers on again.
TEST_P(AnswerReadingRunner, AnAnswerReadOtherwiseThanItIsJudgedIsRefusedInWordsAndTheNextQueryWorks)
{
    ServeDemoFixture();
    const RefusedAnswer& refused = GetParam();
    AnswerTimes times;
    AnsweringProxy proxy(times.Of(refused.answer), StandInServer().Port());
    home_.WriteConfig({}, proxy.Port());
    bool told = false;
    const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(120), told);
    ASSERT_TRUE(told) << run.out;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(proxy.Answered(), 0);
    EXPECT_THAT(run.out, HasSubstr(Told(refused.words))) << run.out;
    ExpectTheSameQueryBeforeAndAfter(run);
    EXPECT_LT(run.peakMegabytes, refused.mostMegabytes);
    for (const double seconds : times.Seconds())
        EXPECT_LT(seconds, refused.mostSeconds);
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), testing::Not(HasSubstr("xxxxxxxx")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerReadingRunner, testing::ValuesIn(kRefusedAnswers),
                         CaseName<RefusedAnswer>);

namespace
{
constexpr int kReceiveTimeout = 10;

// The query's answer whole, in a chunk; then a chunk of a blank every second.
AnsweringProxy::Answer ChunkedTail()
{
    return ChunksWithoutEnd(SoapStatusLines(200), StandInQueryAnswerXml(), " ", std::chrono::seconds(1));
}

// A gzip stream that is never finished: what is given is deflated and flushed to a byte boundary.
class GzipWithoutEnd
{
public:
    GzipWithoutEnd() { deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY); }
    ~GzipWithoutEnd() { deflateEnd(&stream_); }
    GzipWithoutEnd(const GzipWithoutEnd&) = delete;
    GzipWithoutEnd& operator=(const GzipWithoutEnd&) = delete;

    std::string Flushed(const std::string& text)
    {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream_.avail_in = static_cast<uInt>(text.size());
        std::string out;
        char buffer[1 << 16];
        do
        {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            deflate(&stream_, Z_SYNC_FLUSH);
            out.append(buffer, sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0);
        return out;
    }

private:
    z_stream stream_{};
};

// The same gzip'd: the envelope deflated and flushed in the first chunk, then a blank every
// second, each flushed in a chunk of its own; the stream never finished.
AnsweringProxy::Answer GzipChunkedTail()
{
    auto gzip = std::make_shared<GzipWithoutEnd>();
    return {SoapStatusLines(200) + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                HttpChunk(gzip->Flushed(StandInQueryAnswerXml())),
            [gzip](std::string& out)
            {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                out = HttpChunk(gzip->Flushed(" "));
                return true;
            }};
}

// A MIME message: the envelope in its first part, then an attachment whose bytes come one a
// second, without end.
AnsweringProxy::Answer MimeAttachmentWithoutEnd()
{
    return ChunksWithoutEnd(
        "HTTP/1.1 200 OK\r\nContent-Type: multipart/related; boundary=\"part\"; "
        "type=\"application/soap+xml\"; "
        "start=\"<root>\"\r\n",
        "--part\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-ID: <root>\r\n\r\n" +
            StandInQueryAnswerXml() +
            "\r\n--part\r\nContent-Type: application/octet-stream\r\nContent-ID: <more>\r\n\r\n",
        "x", std::chrono::seconds(1));
}

// A DIME message: the query's answer whole in its first record, then the twelve bytes that begin
// its last record, an attachment whose id of 4096 bytes comes a byte a second, without end.
AnsweringProxy::Answer DimeRecordIdOfAByteASecond()
{
    const std::string attachment =
        DimeRecord(0x02, 0x10, {}, std::string(4096, 'i'), "application/octet-stream", std::string(16, 'x'));
    return ChunksWithoutEnd("HTTP/1.1 200 OK\r\nContent-Type: application/dime\r\n",
                            DimeRecord(0x04, 0x20, {}, {}, kSoapEnvelopeType, StandInQueryAnswerXml()) +
                                attachment.substr(0, 12),
                            "i", std::chrono::seconds(1));
}

struct AnswerWithoutEnd
{
    const char* name;
    std::function<AnsweringProxy::Answer()> answer;
};

void PrintTo(const AnswerWithoutEnd& answer, std::ostream* out)
{
    *out << answer.name;
}

const AnswerWithoutEnd kAnswersWithoutEnd[] = {
    {"ABlankChunkEverySecond", ChunkedTail},
    {"AGzipStreamFlushedEverySecond", GzipChunkedTail},
    {"AMimeAttachmentOfAByteASecond", MimeAttachmentWithoutEnd},
    {"ADimeRecordWhoseIdComesAByteASecond", DimeRecordIdOfAByteASecond},
};

class AnswerReadingWithoutEndRunner : public ProxyRunner, public testing::WithParamInterface<AnswerWithoutEnd>
{
};
} // namespace

// Headless, with HOST.ReceiveTimeout=10: the envelope comes whole at once, the rest of the answer
// never; each call ends in words at the time-out, and once the proxy passes the server's answers
// on again the same query works.
TEST_P(AnswerReadingWithoutEndRunner, AnAnswerWhoseBodyNeverEndsEndsAtTheReceiveTimeout)
{
    ServeDemoFixture();
    AnswerTimes times;
    AnsweringProxy proxy(times.Of(GetParam().answer), StandInServer().Port());
    home_.WriteConfig(fmt::format("ReceiveTimeout={}\n", kReceiveTimeout), proxy.Port());
    bool ended = false;
    const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(60), ended);
    ASSERT_TRUE(ended) << run.out;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(NotEnded(kReceiveTimeout))) << run.out;
    ExpectTheSameQueryBeforeAndAfter(run);
    EXPECT_LT(run.peakMegabytes, 250);
    // Each answer was taken until the time-out, and not much longer.
    const std::vector<double> seconds = times.Seconds();
    ASSERT_FALSE(seconds.empty());
    for (const double taken : seconds)
    {
        EXPECT_GT(taken, kReceiveTimeout - 1);
        EXPECT_LT(taken, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerReadingWithoutEndRunner, testing::ValuesIn(kAnswersWithoutEnd),
                         CaseName<AnswerWithoutEnd>);

// With the host's window: a new document with a frame (unsaved work) and the content palette
// listing the server's entities; then the proxy answers in the server's place with the query's
// answer whole and a body that never ends, and the user clicks the palette's Refresh. After
// HOST.ReceiveTimeout the dialog says so, the host goes on, and at Quit the document is asked
// about and saved where the user chooses.
TEST_F(AnswerReadingWithoutEndRunner, RefreshClickedWhileTheAnswersBodyNeverEndsIsToldAndTheDocumentIsSaved)
{
    ServeDemoFixture();
    AnsweringProxy proxy(ChunkedTail, StandInServer().Port());
    home_.WriteConfig(fmt::format("ReceiveTimeout={}\n", kReceiveTimeout), proxy.Port());
    const fs::path picture = GalleryFolder() / "answer-reading" / "refresh-chunked-tail.png";
    ExpectToldAndSavedAtQuit(proxy, picture, NotEnded(kReceiveTimeout));
}
