// tarvo-host behind a proxy that answers a stored query in the server's place with an answer that
// would cost the host gigabytes or minutes read whole, as a user meets it: the query is told in
// words which bound the answer broke, the host stays small, and once the proxy passes the server's
// answers on again the same query works. An answer without end ends at HOST.ReceiveTimeout: in
// the window too, where the user clicked Refresh, and the unsaved document is then asked about
// and saved at Quit.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/AnswerXml.h"
#include "tests/support/AnsweringProxy.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/ScreenClicks.h"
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

const std::string kEnvelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:norlas=\"http://tempuri.org/norlas.xsd\" xmlns:nskivra=\"urn:dunmark\"";
const std::string kReply = "<nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
                           "<mCommandType>6</mCommandType><mData xsi:type=\"norlas:array\">"
                           "<item xsi:type=\"xsd:int\">0</item></mData></data></nskivra:ExecCommandResponse>"
                           "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
const std::string kFault =
    "<SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code><SOAP-ENV:Reason>"
    "<SOAP-ENV:Text xml:lang=\"en\">The service failed.</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

std::string StatusLine(int status)
{
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Type: application/soap+xml; charset=utf-8\r\n", status,
                       status == 200 ? "OK" : "Internal Server Error");
}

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
    const std::vector<int> entities = StandInServer().Store().Ids(6);
    std::vector<WireItem> ids, records;
    for (size_t i = 0; i < std::min<size_t>(entities.size(), 5); ++i)
    {
        ids.push_back(WireItem::Array(
            {WireItem::Int(entities[i]), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        records.push_back(*StandInServer().Store().Find(6, entities[i]));
    }
    const std::wstring marker = L"FILLED-HERE";
    records.front().items.at(8) = WireItem::String(marker);
    const size_t count = records.size();
    const std::string xml =
        ExecCommandAnswerXml(SCExecuteQuery::kCode, WireItem::Array({WireItem::Array(std::move(ids)),
                                                                     WireItem::Int(static_cast<int>(count)),
                                                                     WireItem::Array(std::move(records))}));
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

std::string ManyAttributes()
{
    std::string attributes;
    for (int i = 0; attributes.size() < kMiB; ++i)
        attributes += fmt::format(" a{}=\"\"", i);
    return attributes;
}

const HostileAnswer kHostileAnswers[] = {
    {"FaultAttributeOfAGigabyte", 500,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", kGiB, "\">" + kFault};
     },
     kTag},
    {"FaultAttributeOf256MiB", 500,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body><SOAP-ENV:Fault a=\"", 256 * kMiB, "\">" + kFault};
     },
     kTag},
    {"FaultNamespaceOf256MiB", 500,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body><SOAP-ENV:Fault xmlns:p=\"", 256 * kMiB,
                           "\">" + kFault};
     },
     kTag},
    {"BodyAttributeOfAGigabyte", 200,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body a=\"", kGiB, "\">" + kReply};
     },
     kTag},
    {"EnvelopeAttributeOf256MiB", 200,
     [] {
         return FilledText{kEnvelope + " a=\"", 256 * kMiB, "\"><SOAP-ENV:Body>" + kReply};
     },
     kTag},
    {"BodyOfAGigabyteOfBlanks", 200,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body>", kGiB, kReply, " "};
     },
     kText},
    {"AMebibyteOfAttributesOnOneTag", 200,
     [] {
         return FilledText{kEnvelope + "><SOAP-ENV:Body" + ManyAttributes(), 0, ">" + kReply};
     },
     "a start tag with more than the 256 attributes"},
    {"QueryAnswerWhoseFirstNameIs700MiB", 200, [] { return QueryAnswerWithAHugeName(700 * kMiB); }, kText},
};

class AnswerBoundsRunner : public CompanionWithRunner, public testing::WithParamInterface<HostileAnswer>
{
protected:
    // The client configuration that points at the proxy, with the lines given.
    void PointAt(const AnsweringProxy& proxy, const std::string& more = {})
    {
        WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(proxy.Port()) +
                           "\nLocalPort1=" + std::to_string(home_.LocalPort()) + "\n" + more);
    }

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
        [&hostile]
        { return AsProxyAnswer(Framed(StatusLine(hostile.status), hostile.answer(), Framing::GzipChunks)); },
        StandInServer().Port());
    PointAt(proxy);
    // The error dialogs of the query's two calls are answered as they open, so that the script goes
    // on after the query, not inside a dialog.
    WriteWholeFile(
        home_ / "run.script",
        fmt::format("query run 15\nwaitfor file {0}/hostile 120\ndialog 1\ndialog 1\nquery run 15\n"
                    "waitfor file {0}/relay 120\nquery run 15\nquit\n",
                    home_.Path().string()));
    // A host that read such an answer whole would be ended by the system long before it filled the
    // machine.
    ChildProgram host(HostCommand(), home_.Path(), ChildErrors::WithOutput, 120);
    ASSERT_TRUE(host.WaitForOutput("query: total", std::chrono::seconds(120))) << host.Out();
    proxy.AnswerFromNowOn();
    WriteWholeFile(home_ / "hostile", "");
    const bool refused = host.WaitForOutput("query: not run", std::chrono::seconds(120));
    proxy.ForwardFromNowOn(StandInServer().Port());
    WriteWholeFile(home_ / "relay", "");
    const ProgramResult run = host.Finish(false, std::chrono::seconds(120));
    ASSERT_TRUE(refused) << run.out;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(proxy.Answered(), 0);
    EXPECT_THAT(run.out, HasSubstr(Refused(hostile.status, hostile.words))) << run.out;
    // Before and after, the same answer.
    const std::vector<std::string> totals = LinesStartingWith(run.out, "query: ");
    ASSERT_EQ(totals.size(), 3u) << run.out;
    EXPECT_EQ(totals[1], "query: not run");
    EXPECT_EQ(totals[2], totals[0]);
    EXPECT_NE(totals[0], "query: not run");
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
    auto chunk = [](const std::string& bytes)
    { return fmt::format("{:x}\r\n", bytes.size()) + bytes + "\r\n"; };
    return {StatusLine(200) + "Transfer-Encoding: chunked\r\n\r\n" + chunk(kEnvelope + "><SOAP-ENV:Body>"),
            [piece = chunk(piece), pause](std::string& out)
            {
                std::this_thread::sleep_for(pause);
                out = piece;
                return true;
            }};
}

const std::string kNoEnd =
    "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n"
    "\"The server's answer did not end within the 5 seconds this client waits for one.\"\n";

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
        PointAt(proxy, "ReceiveTimeout=5\n");
        fs::remove(home_ / "hostile");
        fs::remove(home_ / "relay");
        WriteWholeFile(
            home_ / "run.script",
            fmt::format("query run 15\nwaitfor file {0}/hostile 120\ndialog 1\ndialog 1\nquery run 15\n"
                        "waitfor file {0}/relay 120\nquery run 15\nquit\n",
                        home_.Path().string()));
        ChildProgram host(HostCommand(), home_.Path(), ChildErrors::WithOutput, 120);
        ASSERT_TRUE(host.WaitForOutput("query: total", std::chrono::seconds(120))) << host.Out();
        proxy.AnswerFromNowOn();
        WriteWholeFile(home_ / "hostile", "");
        const bool ended = host.WaitForOutput("query: not run", std::chrono::seconds(60));
        proxy.ForwardFromNowOn(StandInServer().Port());
        WriteWholeFile(home_ / "relay", "");
        const ProgramResult run = host.Finish(false, std::chrono::seconds(120));
        ASSERT_TRUE(ended) << run.out;
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr(kNoEnd)) << run.out;
        const std::vector<std::string> totals = LinesStartingWith(run.out, "query: ");
        ASSERT_EQ(totals.size(), 3u) << run.out;
        EXPECT_EQ(totals[1], "query: not run");
        EXPECT_EQ(totals[2], totals[0]);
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
    home_.WriteSession("server", "[Privileges]\nAll=true\n");
    AnsweringProxy proxy([] { return WithoutEnd(Comments(), std::chrono::milliseconds(10)); },
                         StandInServer().Port());
    PointAt(proxy, "ReceiveTimeout=5\n");
    const fs::path saved = home_ / "Nota.tdoc";
    const fs::path picture = GalleryFolder() / "answer-bounds" / "refresh-answer-without-end.png";
    fs::remove(picture);
    // The script shows where the palette and its button are, and waits for the dialog the click
    // opens; Quit's question is answered Save, and the file chooser with the file's name.
    WriteWholeFile(home_ / "run.script", "palette show Content\nidle 1\n"
                                         "ui set Queries Todas las entidades\nidle 2\n"
                                         "new Nota 1\nframe graphic 1 72 72 144 144\nidle 1\n"
                                         "ui dump Content\npalettes\nwaitfor dialog 120\n"
                                         "ui dump dialog\nsnapshot " +
                                             picture.string() +
                                             " dialog\nui press btOk\nidle 1\n"
                                             "answer 1\nchoose " +
                                             saved.string() + "\nmenu File:Quit\n");
    ChildProgram host(
        {HostProgram(), "--session", (home_ / "s.ini").string(), "--script", (home_ / "run.script").string()},
        home_.Path(), ChildErrors::WithOutput, 120);
    ASSERT_TRUE(host.WaitForOutput("palette: TextInfo ", std::chrono::seconds(120))) << host.Out();
    const auto refresh = PaletteComponentCentre(host.Out(), "Content", "Refresh");
    ASSERT_TRUE(refresh) << host.Out();
    EXPECT_THAT(host.Out(), testing::Not(HasSubstr("dialog: Tarvo Error")));

    proxy.AnswerFromNowOn();
    ASSERT_TRUE(ClickOnScreen(refresh->first, refresh->second));
    const bool told = host.WaitForOutput("dialog: Tarvo Error", std::chrono::seconds(60));
    // What follows the click may call the server again: it answers as before.
    proxy.ForwardFromNowOn(StandInServer().Port());
    const ProgramResult run = host.Finish(false, std::chrono::seconds(120));
    ASSERT_TRUE(told) << run.out;
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(kNoEnd)) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("alert: Tarvo host: Save changes to the document \"Nota\" before closing?"))
        << run.out;
    EXPECT_TRUE(fs::exists(saved)) << run.out;
    EXPECT_GT(fs::file_size(saved), 0u);
    EXPECT_TRUE(fs::exists(picture)) << run.out;
}
