// tarvo-host when the content server cannot be reached, as a user meets it: the error names the
// server's address and says it cannot be reached (the runtime's fault stays in the details), each
// piece of work that meets the failure call after call shows it once, start-up says it once, and
// a check-in ends with its own error and the same reason.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "tests/support/LoopbackHttp.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class ServerUnreachableRunner : public CompanionWithRunner
{
protected:
    // From now on the host's configuration names a port nobody listens on.
    std::string StopServer()
    {
        const uint16_t closed = FreeLoopbackPort();
        WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(closed) +
                           "\nLocalPort1=" + std::to_string(home_.LocalPort()) + "\n");
        return "127.0.0.1:" + std::to_string(closed);
    }
};
} // namespace

TEST_F(ServerUnreachableRunner, EachPieceOfWorkNamesTheServerOnceAndNeverShowsTheRuntimesFault)
{
    const std::string address = StopServer();
    const ProgramResult run = RunHostScript("palette show Assets\nidle 5\nquery run 14\nidle 5\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string shown =
        "dialog: Tarvo Error: 7 SOAP connection failure\nThe server " + address + " cannot be reached.\n";
    // Start-up, the palette's loading and the query each meet the failure at every call they
    // make, and say so once; the palettes' layouts saved at shutdown meet it while the program
    // ends and say nothing more.
    EXPECT_EQ(Count(run.out, "dialog: Tarvo Error"), 3u) << run.out;
    EXPECT_EQ(Count(run.out, shown), 3u) << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("tcp_connect"))) << run.out;
    EXPECT_THAT(run.out, HasSubstr("query: not run")) << run.out;
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), HasSubstr("not shown again while it is shown"));
}

TEST_F(ServerUnreachableRunner, ACheckInWithTheServerGoneEndsWithItsErrorAndTheReason)
{
    ServeDemoFixture();
    // A page checked out while the server was there, and saved.
    auto host = StartHost("waitfor document 60\nidle 5\nsave\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_EQ(host->Finish(false).status, 0);
    fs::path page;
    for (const auto& entry : fs::directory_iterator(home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "100"))
        if (entry.path().extension() == ".indd")
            page = entry.path();
    ASSERT_FALSE(page.empty());

    const std::string address = StopServer();
    const ProgramResult run =
        RunHostScript("open \"" + page.string() + "\"\nmenu Tarvo:Check In:Layout\nidle 5\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out,
                HasSubstr("alert: Tarvo: Internal error\nThe server " + address + " cannot be reached.\n"))
        << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("alert: Tarvo: Internal error\nhost:"))) << run.out;
}
