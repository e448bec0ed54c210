// tarvo-host behind a proxy that answers a stored query in the server's place with an answer that
// would cost the host gigabytes or minutes read whole, as a user meets it: the query is told in
// words which bound the answer broke, the host stays small, and once the proxy passes the server's
// answers on again the same query works. An answer without end ends at HOST.ReceiveTimeout: in
// the window too, where the user clicked Refresh, and the unsaved document is then asked about
// and saved at Quit.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AnswerXml.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/Snapshot.h"

#include "soap/Commands/SCExecuteQuery.h"

#include <thread>

#include <fmt/format.h>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kGiB = size_t{1} << 30;

// What the user is shown of an answer refused as it came.
std::string Refused(int status, const std::string& what)
{
    return fmt::format(
        "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n"
        "\"The server answered with HTTP status {} and {} this client reads of one.\"\n",
        status, what);
}

// The stand-in's answer to the query, the name of its first record made `size` "x"s.
FilledText QueryAnswerWithAHugeName(size_t size)
{
    const std::wstring marker = L"FILLED-HERE";
    const std::string xml =
        StandInQueryAnswerXml([&marker](WireItem& record) { record.items.at(8) = WireItem::String(marker); });
    const size_t at = xml.find("FILLED-HERE");
    return {xml.substr(0, at), size, xml.substr(at + marker.size())};
}

struct HostileAnswer
{
    const char* name;
    int status;
    std::function<FilledText()> answer;
    std::string words;
};

std::string CaseName(const testing::TestParamInfo<HostileAnswer>& info)
{
    return info.param.name;
}

const std::string kTag = "a tag longer than the 65536 bytes";
const std::string kText = "a text longer than the 16777216 bytes";

const HostileAnswer kHostileAnswers[] = {
    {"FaultAttributeOfAGigabyte", 500,
     []
     {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", kGiB,
                           "\">" + kFaultAfterItsTag};
     },
     kTag},
    {"FaultAttributeOf256MiB", 500,
     []
     {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", 256 * kMiB,
                           "\">" + kFaultAfterItsTag};
     },
     kTag},
    {"FaultNamespaceOf256MiB", 500,
     []
     {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body><SOAP-ENV:Fault xmlns:p=\"", 256 * kMiB,
                           "\">" + kFaultAfterItsTag};
     },
     kTag},
    {"BodyAttributeOfAGigabyte", 200,
     [] {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body a=\"", kGiB, "\">" + kEmptyQueryReply};
     },
     kTag},
    {"EnvelopeAttributeOf256MiB", 200,
     [] {
         return FilledText{kEnvelopeOpen + " a=\"", 256 * kMiB, "\"><SOAP-ENV:Body>" + kEmptyQueryReply};
     },
     kTag},
    {"BodyOfAGigabyteOfBlanks", 200,
     [] {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body>", kGiB, kEmptyQueryReply, " "};
     },
     kText},
    {"AMebibyteOfAttributesOnOneTag", 200,
     [] {
         return FilledText{kEnvelopeOpen + "><SOAP-ENV:Body" + ShortAttributes(kMiB), 0,
                           ">" + kEmptyQueryReply};
     },
     "a start tag with more than the 256 attributes"},
    {"QueryAnswerWhoseFirstNameIs700MiB", 200, [] { return QueryAnswerWithAHugeName(700 * kMiB); }, kText},
};

class AnswerBoundsRunner : public ProxyRunner, public testing::WithParamInterface<HostileAnswer>
{
protected:
    static AnsweringProxy::Answer AsProxyAnswer(FramedAnswer framed)
    {
        return {std::move(framed.head), std::move(framed.body)};
    }
};
} // namespace

// Headless, with a display: the query works through the proxy, then the proxy answers it in the
// server's place, then passes the server's answers on again.
TEST_P(AnswerBoundsRunner, AQueryAnsweredPastABoundIsToldInWordsAndTheNextQueryWorks)
{
    ServeDemoFixture();
    const HostileAnswer& hostile = GetParam();
    AnsweringProxy proxy(
        [&hostile] {
            return AsProxyAnswer(
                Framed(SoapStatusLines(hostile.status), hostile.answer(), Framing::GzipChunks));
        },
        StandInServer().Port());
    home_.WriteConfig({}, proxy.Port());
    bool refused = false;
    const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(120), refused);
    ASSERT_TRUE(refused) << run.out;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(proxy.Answered(), 0);
    EXPECT_THAT(run.out, HasSubstr(Refused(hostile.status, hostile.words))) << run.out;
    ExpectTheSameQueryBeforeAndAfter(run);
    EXPECT_LT(run.peakMegabytes, 250);
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), testing::Not(HasSubstr("xxxxxxxx")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerBoundsRunner, testing::ValuesIn(kHostileAnswers), CaseName);

namespace
{
// Status 200, the envelope and the Body's start, then `piece` every `pause`, without end (for as
// long as the client takes it).
AnsweringProxy::Answer WithoutEnd(std::string piece, std::chrono::milliseconds pause)
{
    return {SoapStatusLines(200) + "Transfer-Encoding: chunked\r\n\r\n" +
                HttpChunk(kEnvelopeOpen + "><SOAP-ENV:Body>"),
            [piece = HttpChunk(piece), pause](std::string& out)
            {
                std::this_thread::sleep_for(pause);
                out = piece;
                return true;
            }};
}

// What the user is shown of an answer that did not end in 5 seconds: where the time is set too.
std::string NoEnd(const fs::path& home)
{
    return fmt::format(
        "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n"
        "\"The server's answer did not end within the 5 seconds this client waits for one "
        "(HOST.ReceiveTimeout in {}).\"\n",
        (home / "config" / "TarvoClient.cfg").string());
}

std::string Comments()
{
    return "<!--" + std::string(65536 - 7, ' ') + "-->";
}

class AnswerWithoutEndRunner : public AnswerBoundsRunner
{
};
} // namespace

// Headless: comments at 64 KiB every 10 ms, or blanks at 64 KiB every 100 ms (within the bound of
// a text), without end; with HOST.ReceiveTimeout=5 the query ends in words after 5 seconds, and
// once the proxy passes the server's answers on again the same query works.
TEST_F(AnswerWithoutEndRunner, AQueryWhoseAnswerNeverEndsEndsAtTheReceiveTimeout)
{
    ServeDemoFixture();
    struct Case
    {
        const char* what;
        std::string piece;
        std::chrono::milliseconds pause;
    };
    const std::vector<Case> cases = {
        {"comments", Comments(), std::chrono::milliseconds(10)},
        {"blanks", std::string(65536, ' '), std::chrono::milliseconds(100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnsweringProxy proxy([&c] { return WithoutEnd(c.piece, c.pause); }, StandInServer().Port());
        home_.WriteConfig("ReceiveTimeout=5\n", proxy.Port());
        bool ended = false;
        const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(60), ended);
        ASSERT_TRUE(ended) << run.out;
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr(NoEnd(home_.Path()))) << run.out;
        ExpectTheSameQueryBeforeAndAfter(run);
        EXPECT_LT(run.peakMegabytes, 250);
    }
}

// With the host's window: a new document with a frame (unsaved work) and the content palette
// listing the server's entities; then the proxy answers in the server's place without end, and
// the user clicks the palette's Refresh. After HOST.ReceiveTimeout the alert says so, the host
// goes on, and at Quit the document is asked about and saved where the user chooses.
TEST_F(AnswerWithoutEndRunner, RefreshClickedWhileAnAnswerNeverEndsIsToldAndTheDocumentIsSavedAtQuit)
{
    ServeDemoFixture();
    AnsweringProxy proxy([] { return WithoutEnd(Comments(), std::chrono::milliseconds(10)); },
                         StandInServer().Port());
    home_.WriteConfig("ReceiveTimeout=5\n", proxy.Port());
    const fs::path picture = GalleryFolder() / "answer-bounds" / "refresh-answer-without-end.png";
    ExpectToldAndSavedAtQuit(proxy, picture, NoEnd(home_.Path()));
}
