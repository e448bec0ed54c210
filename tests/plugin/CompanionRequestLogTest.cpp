// A check-out and a check-in through tarvo-companion against the stand-in server serving the demo
// fixture send the server the same requests as the recorded log under tests/data/plugin: the
// operation codes in their order with their parameters. What changes from run to run (dates,
// sizes of the generated files, attachment ids, the bytes of base64 items) is masked on both sides.
//
// To record the log again after a deliberate change of the wire, run this test with
// TARVO_RECORD_GOLDEN=1 and review the difference.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "tools/content-server/ContentServer.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
fs::path GoldenLog()
{
    return fs::path(TARVO_SOURCE_DIR) / "tests" / "data" / "plugin" / "companion-checkout-checkin.log";
}

// One request as the log keeps it: the operation, its command and transaction kind, and the
// parameters with the varying values masked.
std::string StableLine(const RecordedRequest& request)
{
    static const std::regex dates(R"re((dateTime|date|time):"[^"]*")re");
    static const std::regex sizes(R"re(\b(size|received)=\d+)re");
    static const std::regex ids(R"re(\bid="[^"]*")re");
    static const std::regex bytes(R"re(base64\[\d+\]:[0-9a-fA-F]*)re");
    std::string params = Describe(request.params);
    params = std::regex_replace(params, dates, "$1:*");
    params = std::regex_replace(params, sizes, "$1=*");
    params = std::regex_replace(params, ids, "id=*");
    params = std::regex_replace(params, bytes, "base64:*");
    std::ostringstream line;
    line << request.operation << " command=" << request.commandType << " user=" << request.userId
         << " session=" << request.sessionId << " transaction=" << request.transaction
         << " queued=" << request.isQueued << " params=" << params
         << " attachments=" << request.attachments.size();
    return line.str();
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

TEST_F(CompanionWithRunner, CheckOutAndCheckInSendTheRecordedRequests)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Login]\nCheckInWorkflow=true\n");
    auto host = StartHost("");
    // Only what the orders send: start-up's own questions are not part of the log.
    StandInServer().ClearRequests();

    const ProgramResult checkout =
        Companion({"RetirarPagina", "--layout", "--content", "--page", "1001", "--page", "1002"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1001", "--pages", "1002"});
    ASSERT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    EXPECT_EQ(checkin.out, "Success: -1\nWindow: 0\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    std::string log;
    for (const RecordedRequest& request : StandInServer().Requests())
        log += StableLine(request) + "\n";
    ASSERT_FALSE(log.empty());

    const char* record = std::getenv("TARVO_RECORD_GOLDEN");
    if (record != nullptr && std::string(record) == "1")
    {
        fs::create_directories(GoldenLog().parent_path());
        std::ofstream(GoldenLog(), std::ios::binary) << log;
    }
    ASSERT_TRUE(fs::exists(GoldenLog())) << GoldenLog();
    EXPECT_EQ(log, ReadAll(GoldenLog()));
}
