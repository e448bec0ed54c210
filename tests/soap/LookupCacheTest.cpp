// The workflow and global lookup caches against the stand-in server and its demo fixture, over
// loopback: every table fetched once and answered from memory afterwards (the server's request
// log shows one call), the actions fetched on every request, failed fetches not repeated. Each
// test makes its own cache, as a fresh process would.
#include "tests/soap/ServerAccessTestSupport.h"

#include "soap/Commands/SCGetActions.h"
#include "soap/Commands/SCGetBinaryFileType.h"
#include "soap/Commands/SCGetBinaryStage.h"
#include "soap/Commands/SCGetCE.h"
#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/Commands/SCGetCustomPIData.h"
#include "soap/Commands/SCGetDefAuxDataList.h"
#include "soap/Commands/SCGetDefAuxDataPublicity.h"
#include "soap/Commands/SCGetDepartments.h"
#include "soap/Commands/SCGetDummyLayout.h"
#include "soap/Commands/SCGetEITypes.h"
#include "soap/Commands/SCGetEiStages.h"
#include "soap/Commands/SCGetGeneratorsDocName.h"
#include "soap/Commands/SCGetGeneratorsTaskName.h"
#include "soap/Commands/SCGetGroupInstStages.h"
#include "soap/Commands/SCGetInstPubStages.h"
#include "soap/Commands/SCGetObjFuncClass.h"
#include "soap/Commands/SCGetObjFuncStages.h"
#include "soap/Commands/SCGetObjFuncTypes.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/Commands/SCGetUsers.h"
#include "soap/Commands/SCGetValidNextEIStages.h"
#include "soap/Commands/SCGetValidNextPageStages.h"
#include "soap/Commands/SCGetVirtualPath.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <gtest/gtest.h>

namespace
{
// The commands of a type the server received, with their first parameter.
std::vector<WireItem> Calls(int32_t commandType)
{
    // One entry per matching request, in the order of the log, so the size is the number of calls
    // and back() is the latest one. A request without parameters adds Missing rather than nothing,
    // which keeps that count right.
    std::vector<WireItem> firstParameters;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.operation == "ExecCommand" && request.commandType == commandType)
            firstParameters.push_back(request.params.items.empty() ? WireItem::Missing()
                                                                   : request.params.items.front());
    return firstParameters;
}

size_t CallCount(int32_t commandType)
{
    return Calls(commandType).size();
}

// Only the reason is filled in; the other fields of the fault keep their defaults. FailNext
// scripts this fault for the command type it is given.
ScriptedFault Unavailable()
{
    ScriptedFault fault;
    fault.reason = "Lookup tables unavailable";
    return fault;
}

class LookupCacheTest : public testing::Test
{
protected:
    void SetUp() override { StandInServer().ClearRequests(); }
    void TearDown() override
    {
        // Clears every type scripted through FailNext, including those a test has already cleared
        // itself to let the server recover.
        for (int32_t type : scripted_)
            StandInServer().ClearScript(type);
    }
    // The fault stays in force until ClearScript is called for the type, so a later fetch of the
    // same command fails as well. Noting the type in scripted_ lets TearDown undo it even when an
    // ASSERT leaves the test early.
    void FailNext(int32_t commandType)
    {
        StandInServer().ScriptFault(commandType, Unavailable());
        scripted_.push_back(commandType);
    }
    // Counts the dialogs recorded by this test's own session; the tests use it to tell how many
    // failures were shown to the user.
    size_t Dialogs() { return session.UI().GetRecorded("dialog").size(); }

    SessionFixture session;
    std::vector<int32_t> scripted_;
};
} // namespace

TEST_F(LookupCacheTest, WorkflowListIsFetchedOnceAndAnswersFromMemory)
{
    TarvoCEManager manager;
    // Holding the reference while other getters run is part of the check: the list must stay in
    // place once it has been fetched.
    const auto& ces = manager.GetCEs();
    ASSERT_EQ(ces.size(), 3u);
    EXPECT_EQ(ces.at(1)->GetName(), L"Diario");
    EXPECT_EQ(ces.at(2)->GetName(), L"Revista");
    EXPECT_TRUE(manager.IsTemplateCE(3));
    EXPECT_FALSE(manager.IsTemplateCE(1));
    // Compares addresses: GetCE hands out the very record held in the list, not a copy of it.
    EXPECT_EQ(&manager.GetCE(2), ces.at(2).get());
    manager.GetCEs();
    // GetCEs ran twice, with IsTemplateCE and GetCE in between, and they all shared the one
    // request.
    EXPECT_EQ(CallCount(SCGetCE::kCode), 1u);
}

TEST_F(LookupCacheTest, EveryListOfAWorkflowIsFetchedOnceWithTheWorkflowId)
{
    TarvoCEManager manager;
    // The first round fills each list and the second must give the same values from memory. A list
    // fetched again in round two would show up as a second call in the log check below.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(manager.GetPageStages(1).size(), 5u);
        EXPECT_EQ(manager.GetPageStageName(1, 12), L"Corrección");
        EXPECT_EQ(manager.GetPageStageColour(1, 13), 0x4CAF50);
        EXPECT_EQ(manager.GetFinalPageStage(1), 13);
        EXPECT_EQ(manager.GetInstPubStageName(1, 51), L"En producción");
        EXPECT_EQ(manager.GetGroupInstStages(1).size(), 3u);
        EXPECT_EQ(manager.GetEiStageName(1, 42), L"Revisada");
        EXPECT_EQ(manager.GetObjFuncStages(1).size(), 3u);
        EXPECT_EQ(manager.GetPublicityAuxData(1).at(1).name, L"Tamaño");
        EXPECT_EQ(manager.GetVirtualPathValue(1, 2), 3);
        // ASSERT rather than EXPECT, because the next lines index element 0 and must not run on an
        // empty list.
        ASSERT_EQ(manager.GetValidNextPageStages(1).size(), 1u);
        EXPECT_EQ(manager.GetValidNextPageStages(1)[0].ceId, 1);
        EXPECT_EQ(manager.GetValidNextPageStages(1)[0].nextStages.size(), 6u);
        ASSERT_EQ(manager.GetValidNextEiStages(1).size(), 1u);
        EXPECT_EQ(manager.GetValidNextEiStages(1)[0].nextStages.size(), 4u);
    }
    for (int32_t type :
         {SCGetCE::kCode, SCGetCEPageStages::kCode, SCGetInstPubStages::kCode, SCGetGroupInstStages::kCode,
          SCGetEiStages::kCode, SCGetObjFuncStages::kCode, SCGetDefAuxDataPublicity::kCode,
          SCGetVirtualPath::kCode, SCGetValidNextPageStages::kCode, SCGetValidNextEIStages::kCode})
    {
        // Size and parameter are checked together: one call over both rounds, and that call made
        // for workflow 1.
        const auto calls = Calls(type);
        ASSERT_EQ(calls.size(), 1u) << "command " << type;
        // The workflow list is requested without parameters, which Calls reports as Missing; the
        // nine lists that belong to a workflow carry its id.
        const WireItem expected = type == SCGetCE::kCode ? WireItem::Missing() : WireItem::Int(1);
        EXPECT_EQ(calls[0], expected) << "command " << type;
    }
    // Another workflow has lists of its own.
    EXPECT_EQ(manager.GetPageStageName(2, 23), L"Aprobada");
    // The log now holds two page stage calls, for workflow 1 and then for 2, so back() is the one
    // just caused.
    EXPECT_EQ(Calls(SCGetCEPageStages::kCode).back(), WireItem::Int(2));
}

TEST_F(LookupCacheTest, UnlistedWorkflowsShareTheDefaultRecordFetchedWithIdZero)
{
    TarvoCEManager manager;
    // The fixture lists workflows 1 to 3 only. This first call for an unknown id makes the one
    // request; the ids 99 and 97 asked for below find the answer already held by the shared
    // record.
    EXPECT_TRUE(manager.GetPageStages(98).empty());
    EXPECT_TRUE(manager.GetPageStages(99).empty());
    EXPECT_EQ(manager.GetPageStageName(99, 10), L"");
    // With no stages there is no final one, and the getter reports 0 instead of failing.
    EXPECT_EQ(manager.GetFinalPageStage(97), 0);
    EXPECT_EQ(&manager.GetCE(98), &manager.GetCE(99));
    EXPECT_EQ(manager.GetCE(99).GetId(), 0);
    // Comparing the whole vector checks two things at once: a single request was made, and it
    // carried 0 instead of the 98 that was asked for.
    EXPECT_EQ(Calls(SCGetCEPageStages::kCode), std::vector<WireItem>{WireItem::Int(0)});
}

TEST_F(LookupCacheTest, FailedFirstFetchOfAListIsShownOnceAndNeverRepeated)
{
    // Scripted before the first use, since a list that had already been fetched would be answered
    // from memory and would not meet the fault.
    FailNext(SCGetEiStages::kCode);
    TarvoCEManager manager;
    EXPECT_TRUE(manager.GetEiStages(1).empty());
    EXPECT_EQ(Dialogs(), 1u);
    StandInServer().ClearScript(SCGetEiStages::kCode); // the server is back
    // Still empty although a fetch would now succeed: the failed attempt counts as the fetch. The
    // name lookup below reads the same empty list and gives an empty string.
    EXPECT_TRUE(manager.GetEiStages(1).empty());
    EXPECT_EQ(manager.GetEiStageName(1, 42), L"");
    EXPECT_EQ(CallCount(SCGetEiStages::kCode), 1u);
    EXPECT_EQ(Dialogs(), 1u);
    // A failed list of valid stage changes holds no entry at all.
    FailNext(SCGetValidNextPageStages::kCode);
    // The same manager is used, because each list of a workflow remembers its own fetch; the
    // failure of the entity stages does not affect this one.
    EXPECT_TRUE(manager.GetValidNextPageStages(1).empty());
}

TEST_F(LookupCacheTest, FailedWorkflowListLeavesOnlyTheDefaultRecord)
{
    FailNext(SCGetCE::kCode);
    TarvoCEManager manager;
    // The fetch happens here and fails. What follows works on the empty list it leaves behind.
    EXPECT_TRUE(manager.GetCEs().empty());
    StandInServer().ClearScript(SCGetCE::kCode);
    EXPECT_TRUE(manager.GetCEs().empty());
    // Workflow 3 is a template when the list is loaded. Without the list it is unknown, so the
    // answer is false, and workflow 1 resolves to the default record with id 0.
    EXPECT_FALSE(manager.IsTemplateCE(3));
    EXPECT_EQ(manager.GetCE(1).GetId(), 0);
    EXPECT_EQ(CallCount(SCGetCE::kCode), 1u);
    EXPECT_EQ(Dialogs(), 1u);
}

TEST_F(LookupCacheTest, GlobalTablesAreFetchedOnceEach)
{
    TarvoGlobalData data;
    // As with the workflow lists, round one fetches and round two must be served from memory with
    // identical results.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(data.GetUser(5), L"Ana Ruiz");
        // An id that is not in the table gives an empty string and does not cause another fetch,
        // as the call count of the users command confirms.
        EXPECT_EQ(data.GetUser(99), L"");
        EXPECT_EQ(data.GetUsers().size(), 6u);
        const auto& departments = data.GetDepartments();
        ASSERT_EQ(departments.size(), 3u);
        EXPECT_EQ(departments.at(1).name, L"Redacción");
        EXPECT_EQ(departments.at(1).item4Ids, (std::set<int32_t>{2, 3, 5}));
        EXPECT_EQ(departments.at(1).item5Ids, (std::set<int32_t>{1, 2}));
        EXPECT_EQ(data.GetObjFuncTypeName(1), L"Sección");
        EXPECT_EQ(data.GetObjFuncTypeName(7), L"");
        EXPECT_EQ(data.GetObjFuncClasses().size(), 2u);
        // The argument asks for a reload; false accepts the table held in memory. With true the
        // count of one call checked below would not hold.
        EXPECT_EQ(data.GetEITypes(false).at(3).name, L"Opinión");
        EXPECT_EQ(data.GetSchemas(false).size(), 3u);
        EXPECT_EQ(data.GetTaskNameGenerators().size(), 1u);
        EXPECT_EQ(data.GetDocNameGenerators().at(1).target, 1);
        EXPECT_EQ(data.GetCustomPIData().at(2).name, L"firma");
        EXPECT_EQ(data.GetBinaryFileTypes().at(3).name, L"Gráfico");
        EXPECT_EQ(data.GetDummyLayouts().at(1).item2, 48);
        // This table depends on the list id, so only list 2 is requested here and one call is
        // expected for it.
        EXPECT_EQ(data.GetDefAuxDataList(2).at(1).text, L"Alta");
    }
    for (int32_t type :
         {SCGetUsers::kCode, SCGetDepartments::kCode, SCGetObjFuncTypes::kCode, SCGetObjFuncClass::kCode,
          SCGetEITypes::kCode, SCGetSchemas::kCode, SCGetGeneratorsTaskName::kCode,
          SCGetGeneratorsDocName::kCode, SCGetCustomPIData::kCode, SCGetBinaryFileType::kCode,
          SCGetDummyLayout::kCode, SCGetDefAuxDataList::kCode})
        EXPECT_EQ(CallCount(type), 1u) << "command " << type;
    // The schema list asks for every schema.
    for (const RecordedRequest& request : StandInServer().Requests())
    {
        // The condition reads as "if this is the schema command, its parameters are -1 and 0";
        // requests of other types pass unexamined.
        const bool schemas = request.commandType == SCGetSchemas::kCode;
        EXPECT_TRUE(!schemas || request.params == WireItem::Array({WireItem::Int(-1), WireItem::Int(0)}))
            << Describe(request.params);
    }
}

TEST_F(LookupCacheTest, BinaryStagesAreFetchedOncePerFileTypeAlsoWhenEmpty)
{
    TarvoGlobalData data;
    EXPECT_EQ(data.GetBinaryStages(1).size(), 3u);
    EXPECT_EQ(data.GetBinaryStages(2).size(), 2u);
    // Asked for twice on purpose. An empty result has to be remembered as fetched, or a file type
    // without stages would cause a request on every call.
    EXPECT_TRUE(data.GetBinaryStages(3).empty());
    EXPECT_TRUE(data.GetBinaryStages(3).empty());
    EXPECT_EQ(data.GetBinaryStages(1).front().name, L"Recibida");
    EXPECT_TRUE(data.GetBinaryStages(1).front().isDefault);
    // Starts as true so that the false expected afterwards can only have been written by the
    // lookup.
    bool found = true;
    EXPECT_EQ(data.GetBinaryStageName(1, 99, &found), L"");
    EXPECT_FALSE(found);
    EXPECT_EQ(data.GetBinaryStageName(2, 5, &found), L"Validado");
    EXPECT_TRUE(found);
    // Eight lookups over three file types leave three requests, in the order in which the types
    // were first used.
    EXPECT_EQ(Calls(SCGetBinaryStage::kCode),
              (std::vector<WireItem>{WireItem::Int(1), WireItem::Int(2), WireItem::Int(3)}));
}

TEST_F(LookupCacheTest, FailedGlobalTablesStayEmptyAndAreNotRetried)
{
    // Both faults are in place before the object is created, so the first fetch of either table
    // fails.
    FailNext(SCGetDefAuxDataList::kCode);
    FailNext(SCGetUsers::kCode);
    TarvoGlobalData data;
    EXPECT_TRUE(data.GetDefAuxDataList(1).empty());
    EXPECT_EQ(data.GetUser(5), L"");
    StandInServer().ClearScript(SCGetDefAuxDataList::kCode);
    StandInServer().ClearScript(SCGetUsers::kCode);
    EXPECT_TRUE(data.GetDefAuxDataList(1).empty());
    // GetUser and GetUsers share one table: the failed fetch made for user 5 also decides what the
    // whole list returns.
    EXPECT_TRUE(data.GetUsers().empty());
    EXPECT_EQ(CallCount(SCGetDefAuxDataList::kCode), 1u);
    EXPECT_EQ(CallCount(SCGetUsers::kCode), 1u);
    // One dialog for each failed table, and none for the later calls that found them empty.
    EXPECT_EQ(Dialogs(), 2u);
    // Another list is a table of its own.
    EXPECT_EQ(data.GetDefAuxDataList(2).size(), 3u);
}

TEST_F(LookupCacheTest, ActionsAreFetchedOnEveryRequestAndKeptWhenAFetchFails)
{
    TarvoGlobalData data;
    ASSERT_EQ(data.GetActions(false).size(), 2u);
    // Taken as a copy, since each call to GetActions fetches again and may replace the entries a
    // reference would point to.
    const TarvoActionData first = data.GetActions(false).at(1);
    EXPECT_EQ(first.name, L"Generar PDF");
    EXPECT_EQ(first.pageStages.at(2), std::make_pair(2, 22));
    FailNext(SCGetActions::kCode);
    // The third fetch fails, and the two actions from the previous one are still returned.
    EXPECT_EQ(data.GetActions(false).size(), 2u);
    // Two successful fetches and the failed one: a failure counts as a request here too, but does
    // not stop later ones.
    EXPECT_EQ(CallCount(SCGetActions::kCode), 3u);
    EXPECT_EQ(Dialogs(), 1u);
    // A reload empties them first.
    EXPECT_TRUE(data.GetActions(true).empty());
}

TEST_F(LookupCacheTest, ReloadFetchesATableAgain)
{
    TarvoGlobalData data;
    EXPECT_EQ(data.GetEITypes(false).size(), 5u);
    EXPECT_EQ(data.GetEITypes(true).size(), 5u);
    EXPECT_EQ(data.GetEITypes(false).size(), 5u);
    // The first call fetches, the reload fetches again and the third is answered from memory,
    // which makes two requests for three calls.
    EXPECT_EQ(CallCount(SCGetEITypes::kCode), 2u);
}

// A plain test without the fixture: it compares addresses only and calls none of the getters that
// fetch a table.
TEST(LookupCacheInstanceTest, OneManagerAndOneGlobalTableObjectPerProcess)
{
    EXPECT_EQ(&TarvoCEManager::Instance(), &TarvoCEManager::Instance());
    EXPECT_EQ(&TarvoGlobalData::Instance(), &TarvoGlobalData::Instance());
}
