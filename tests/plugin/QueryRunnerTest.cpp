// A stored query run in tarvo-host while the companion's check-out has a server document in
// front: the query is told the document's checked-out pages, as the server's request log shows.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "tools/content-server/WireRecord.h"

TEST_F(CompanionWithRunner, AQueryIsToldTheCheckedOutPagesOfTheFrontDocument)
{
    ServeDemoFixture();
    auto host = StartHost("waitfor document 60\n"
                          "query run 15\n"
                          "quit\n");
    const ProgramResult checkout =
        Companion({"RetirarPagina", "--layout", "--content", "--page", "1001", "--page", "1002"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_NE(end.out.find("query: total 150"), std::string::npos) << end.out;

    std::vector<RecordedRequest> runs;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCExecuteQuery::kCode)
            runs.push_back(request);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::DocumentPageIds), L"(1001,1002)");
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::QueryId), 15);
}
