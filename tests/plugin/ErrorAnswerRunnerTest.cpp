// tarvo-host behind a proxy that answers every request with an HTTP error whose text comes in
// chunks, or with a gzip'd SOAP fault of a gigabyte, as a user meets it: of a text without end
// each call reads no more than the client's bound and ends, the alert saying what the proxy
// answered; a text within the bound is the error's detail, shown in part. The log keeps a bounded
// part of what it is given, and the host ends as its script says, in little memory. With its
// window, the content palette's Refresh clicked while the proxy answers so: the alert says it,
// and the host and the user's unsaved document live on. Likewise when the proxy answers the
// Refresh with a query's answer larger than the memory the host has left.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/FilledText.h"
#include "tests/support/LargeValuesAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/Snapshot.h"

#include <fmt/format.h>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
constexpr size_t kWithoutEnd = 0;

// "404 Not Found" with a text in chunks of 8 KiB, "<html>Not here</html>" and "x"s: of the size
// given, or for as long as the client takes them.
AnsweringProxy::Answer NotFound(size_t textBytes)
{
    return {"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
            "15\r\n<html>Not here</html>\r\n",
            [textBytes, sent = size_t{21}, ended = false](std::string& out) mutable
            {
                if (ended)
                    return false;
                ended = textBytes != kWithoutEnd && sent >= textBytes;
                out = ended ? "0\r\n\r\n" : "2000\r\n" + std::string(0x2000, 'x') + "\r\n";
                sent += 0x2000;
                return true;
            }};
}

// "500 Internal Server Error" with a SOAP 1.2 fault whose reason is `textBytes` "x"s, gzip'd, in
// chunks.
AnsweringProxy::Answer GzipFault(size_t textBytes)
{
    const FilledText fault{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope "
        "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault><env:Code><env:Value>env:"
        "Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">",
        textBytes, "</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>\n"};
    return {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
            "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
            [gzip = std::make_shared<GzipFilledText>(fault), ended = false](std::string& out) mutable
            {
                if (ended)
                    return false;
                std::string piece;
                ended = !gzip->Next(piece);
                out = ended ? "0\r\n\r\n" : fmt::format("{:x}\r\n", piece.size()) + piece + "\r\n";
                return true;
            }};
}

// What the user is shown of a fault whose text is longer than the client reads.
const std::string kFaultRefused =
    "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n\"The server "
    "answered with HTTP status 500 and a SOAP fault whose text is longer than the 1048576 bytes this client "
    "reads of one.\"\nDetail: [no detail]\n";

std::size_t LongestLine(const std::string& text)
{
    std::size_t longest = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    return longest;
}

class ErrorAnswerRunner : public ProxyRunner
{
};
} // namespace

TEST_F(ErrorAnswerRunner, AProxysErrorTextIsReadUpToTheBoundAndTheLogKeepsABoundedPart)
{
    struct Case
    {
        size_t textBytes;
        std::string shown;
        std::string logged; // empty: nothing of the text
    };
    const std::vector<Case> cases = {
        {kWithoutEnd,
         "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n\"The "
         "server "
         "answered with HTTP status 404 and an error text longer than the 1048576 bytes this client reads of "
         "one.\"\nDetail: [no detail]\n",
         ""},
        // Within the bound: 21 + 127 chunks of 8 KiB.
        {21 + 127 * 0x2000,
         "dialog: Tarvo Error: 7 SOAP connection failure\nError 404 fault: detected [no subcode]\n\"HTTP "
         "Error\"\nDetail: <html>Not here</html>xxxx",
         "[INFO] Shown shortened: 7 SOAP connection failure\\nError 404 fault: detected [no "
         "subcode]\\n\"HTTP "
         "Error\"\\nDetail: <html>Not here</html>xxxx"},
    };
    // A host that reads a text without end whole is ended by the system long before it fills
    // the machine.
    hostPrefix_ = {"/bin/sh", "-c", "ulimit -t 60 && ulimit -v 4194304 && exec \"$0\" \"$@\""};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textBytes);
        AnsweringProxy proxy([textBytes = c.textBytes] { return NotFound(textBytes); });
        home_.WriteConfig({}, proxy.Port());
        fs::remove_all(home_ / "tarvologs");
        const ProgramResult run = RunHostScript("palette show Assets\nidle 5\nquery run 14\nidle 5\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out.substr(0, 4000) << run.err.substr(0, 4000);
        EXPECT_GT(proxy.Answered(), 0);
        EXPECT_THAT(run.out, HasSubstr(c.shown)) << run.out.substr(0, 4000);
        EXPECT_THAT(run.out, HasSubstr("query: not run"));
        // The text's first 16384 characters at most, with the line's own words.
        const std::string logs = ReadFilesIn(home_ / "tarvologs");
        EXPECT_LT(LongestLine(logs), 16384u + 200u);
        if (c.logged.empty())
        {
            EXPECT_THAT(logs, testing::Not(HasSubstr("Not here")));
        }
        else
        {
            EXPECT_THAT(logs, HasSubstr(c.logged));
        }
    }
}

// A gigabyte of a fault's reason, gzip'd to a few megabytes, for every call: each reads no more
// than the bound, the alert says what the proxy answered, and the host ends as its script says,
// in little memory.
TEST_F(ErrorAnswerRunner, AProxysFaultOfAGigabyteIsReadUpToTheBoundAndTheHostEndsInLittleMemory)
{
    AnsweringProxy proxy([] { return GzipFault(size_t{1} << 30); });
    home_.WriteConfig({}, proxy.Port());
    // A host that reads a fault whole is ended by the system long before it fills the machine.
    hostPrefix_ = {"/bin/sh", "-c", "ulimit -t 60 && ulimit -v 4194304 && exec \"$0\" \"$@\""};
    const ProgramResult run = RunHostScript("palette show Assets\nidle 5\nquery run 14\nidle 5\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out.substr(0, 4000) << run.err.substr(0, 4000);
    EXPECT_GT(proxy.Answered(), 0);
    EXPECT_THAT(run.out, HasSubstr(kFaultRefused)) << run.out.substr(0, 4000);
    EXPECT_THAT(run.out, HasSubstr("query: not run"));
    EXPECT_LT(run.peakMegabytes, 250);
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), testing::Not(HasSubstr("xxxx")));
}

// With the host's window: a new document with a frame (unsaved work) and the content palette
// listing the server's entities; then the server's place is taken by a proxy that answers every
// call with a fault whose reason is 256 MiB, gzip'd, and the user clicks the palette's Refresh.
// The alert says in words what the server answered, the host goes on, the document is still open
// and Quit asks about it.
TEST_F(ErrorAnswerRunner, RefreshClickedWhileAProxyAnswersAHugeFaultIsToldInWordsAndTheWorkStaysOpen)
{
    ServeDemoFixture();
    AnsweringProxy proxy([] { return GzipFault(size_t{256} << 20); }, StandInServer().Port());
    home_.WriteConfig({}, proxy.Port());
    const fs::path picture = GalleryFolder() / "error-answer" / "refresh-huge-fault.png";
    // Quit's question is answered Cancel. A host that reads the fault whole is ended by the system.
    const RefreshedHost refreshed = RefreshWhileTheProxyAnswers(
        proxy, picture, "answer 3\nmenu File:Quit\nidle 1\nmenus\nquit\n",
        {"/bin/sh", "-c", "ulimit -t 120 && ulimit -v 4194304 && exec \"$0\" \"$@\""}, 0);
    const ProgramResult& run = refreshed.run;
    ASSERT_TRUE(refreshed.clicked) << run.out;
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_GE(proxy.Answered(), 1) << run.out;
    EXPECT_LT(run.peakMegabytes, 250);
    EXPECT_THAT(run.out, HasSubstr(kFaultRefused)) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("alert: Tarvo host: Save changes to the document \"Nota\" before closing?"))
        << run.out;
    EXPECT_THAT(run.out, HasSubstr("File:Close [enabled]")) << run.out;
    EXPECT_TRUE(fs::exists(picture)) << run.out;
}

// With the host's window, unsaved work and the content palette; then the proxy answers the
// palette's Refresh with the query's one record carrying 25 names of 8 MiB, 200 MiB of text that
// the host would hold as wide characters twice over. Once four names and all but the last 2 MiB of
// the fifth have been read, the host may map hardly more than it has then (1 MiB): the SOAP runtime
// runs out of memory taking in the rest of the fifth name (its own pieces and copy of it come
// before the plug-in's string), with next to nothing left. The dialog tells it in words, laid out once the
// memory the answer took is given back; the next query, relayed to the stand-in server again, works under the
// same bound, and Quit asks about the document and saves it.
TEST_F(ErrorAnswerRunner, AnAnswerLargerThanTheMemoryLeftIsToldInWordsAndTheHostGoesOnAndSaves)
{
    constexpr size_t kName = size_t{8} << 20;
    constexpr size_t kUnread = size_t{2} << 20;
    constexpr rlim_t kHeadroom = rlim_t{1} << 20;
    ServeDemoFixture();
    const LargeValuesAnswer names(LargeValuesAnswer::Kind::Names, 25, kName);
    std::atomic<pid_t> hostPid{0};
    std::atomic<bool> bounded{false};
    std::unique_ptr<AnsweringProxy> proxy;
    proxy = std::make_unique<AnsweringProxy>(
        [&]
        {
            return AnsweringProxy::Answer{
                names.Head(),
                names.Body({4, kName - kUnread,
                            [&]
                            {
                                if (!WaitUntilReadFromPort(proxy->Port(), std::chrono::seconds(120)))
                                    return;
                                bounded = LimitAddressSpaceOf(hostPid, MappedBytesOf(hostPid) + kHeadroom);
                            }})};
        },
        StandInServer().Port());
    home_.WriteConfig({}, proxy->Port());
    const fs::path picture = GalleryFolder() / "error-answer" / "refresh-out-of-memory.png";
    fs::remove(picture);
    const fs::path saved = home_ / "Nota.tdoc";
    // The script waits for the dialog the click opens; once it is closed, a query runs and Quit
    // saves the document.
    const WindowedHost started =
        StartAtTheContentPalette("waitfor dialog 300\nui dump dialog\nsnapshot " + picture.string() +
                                     " dialog\nui press btOk\nidle 1\n"
                                     "query run 14\nanswer 1\nchoose " +
                                     saved.string() + "\nmenu File:Quit\n",
                                 {}, 300);
    ChildProgram& host = *started.host;
    hostPid = host.Pid();
    const auto& refresh = started.refresh;
    ASSERT_TRUE(refresh) << host.Out();

    proxy->AnswerTheNextOne();
    ASSERT_TRUE(ClickOnScreen(refresh->first, refresh->second));
    const ProgramResult run = host.Finish(false, std::chrono::seconds(300));
    EXPECT_TRUE(bounded) << run.out;
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(proxy->Answered(), 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("dialog: Tarvo Error: 7 SOAP connection failure\nSOAP 1.2 fault: "
                                   "SOAP-ENV:Sender [no subcode]\n\"Out of memory\""))
        << run.out;
    // The dialog as the script saw it: its text, in words.
    const std::string dump = run.out.substr(std::min(run.out.find("[dialog]"), run.out.size()));
    EXPECT_THAT(dump, HasSubstr("Out of memory")) << run.out;
    EXPECT_TRUE(fs::exists(picture)) << run.out;
    // The next query, and the save at Quit.
    EXPECT_THAT(run.out, testing::ContainsRegex("query: total [1-9]")) << run.out;
    EXPECT_THAT(run.out,
                HasSubstr("alert: Tarvo host: Save changes to the document \"Nota\" before closing?"))
        << run.out;
    EXPECT_TRUE(fs::exists(saved)) << run.out;
    EXPECT_GT(fs::exists(saved) ? fs::file_size(saved) : 0, 0u);
}
