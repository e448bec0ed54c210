// The stage rules of the workflow lookups: which stage changes are allowed, and the effective
// page stage against a workflow's final stage.
#include "tests/soap/ServerAccessTestSupport.h"

#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/lookups/TarvoCEManager.h"

#include <gtest/gtest.h>

namespace
{
using NextStage = TarvoValidNextStageData::NextStage;

// A change is a pair of the current stage and the next one, so {11, 12} does not cover {12, 11}.
struct TransitionCase
{
    const char* name;
    std::vector<NextStage> listed;
    NextStage change;
    bool valid;
};

// An empty list forbids changes but not staying, and staying needs no entry even when other
// changes are listed.
const TransitionCase kTransitions[] = {
    {"StayingWithoutList", {}, {12, 12}, true},
    {"StayingInAnUnlistedStage", {{10, 11}}, {40, 40}, true},
    {"ListedChange", {{10, 11}, {11, 12}}, {11, 12}, true},
    {"ReverseOfAListedChange", {{10, 11}, {11, 12}}, {12, 11}, false},
    {"UnlistedChange", {{10, 11}}, {10, 12}, false},
    {"AnyChangeWithoutList", {}, {10, 11}, false},
    {"StageZeroToStageZero", {}, {0, 0}, true},
};

class TransitionTest : public testing::TestWithParam<TransitionCase>
{
};

struct EffectiveStageCase
{
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> stages; // id, order
    int32_t finalStage;
    int32_t given;
    int32_t effective;
};

const std::vector<std::pair<int32_t, int32_t>> kFourStages = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};

// Orders decide, not ids. With final stage 3, stage 4 has the higher order and becomes 3. Stage 5
// with order 2 ties with final stage 2 and becomes 2. Stage 7 with order 1 comes before final
// stage 2 with order 5, so it stays 7. A final stage of 0, a final stage not in the list or an
// unknown given stage leaves the given one as it is.
const EffectiveStageCase kEffectiveStages[] = {
    {"FirstStage", kFourStages, 3, 1, 1},
    {"BeforeTheFinalStage", kFourStages, 3, 2, 2},
    {"TheFinalStage", kFourStages, 3, 3, 3},
    {"BeyondTheFinalStage", kFourStages, 3, 4, 3},
    {"SameOrderAsTheFinalStage", {{1, 1}, {2, 2}, {5, 2}}, 2, 5, 2},
    {"OrderOfTheFinalStageCountsNotItsId", {{7, 1}, {2, 5}}, 2, 7, 7},
    {"NoFinalStage", kFourStages, 0, 4, 4},
    {"UnknownStage", kFourStages, 3, 9, 9},
    {"FinalStageNotAmongTheStages", {{1, 1}, {2, 2}}, 7, 2, 2},
};

class EffectiveStageTest : public testing::TestWithParam<EffectiveStageCase>
{
protected:
    // The script would otherwise outlast the case, and the demo workflow test below relies on the
    // server's own answers.
    void TearDown() override { StandInServer().ClearScript(SCGetCEPageStages::kCode); }

    SessionFixture session;
};

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores here and wants each name once per
    // suite, so the tables' names must keep to that.
    return info.param.name;
}
} // namespace

TEST_P(TransitionTest, StayingIsAlwaysAllowedAndAChangeOnlyWhenListed)
{
    // Needs no server, as the list of changes is filled in by hand.
    const TransitionCase& c = GetParam();
    TarvoValidNextStageData transitions;
    transitions.ceId = 1;
    transitions.nextStages = c.listed;
    EXPECT_EQ(transitions.IsValidTransition(c.change), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransitionTest, testing::ValuesIn(kTransitions), CaseName<TransitionCase>);

TEST_P(EffectiveStageTest, StagesAtOrBeyondTheFinalOneCountAsFinal)
{
    const EffectiveStageCase& c = GetParam();
    std::vector<WireItem> stages;
    // Each stage goes out as four items, with the id first and the order last; the two between are
    // the same for every stage.
    for (const auto& [id, order] : c.stages)
        stages.push_back(WireItem::Array(
            {WireItem::Int(id), WireItem::String(L"stage"), WireItem::Int(0), WireItem::Int(order)}));
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Array(std::move(stages)), WireItem::Int(c.finalStage)});
    StandInServer().ScriptReply(SCGetCEPageStages::kCode, reply);

    // The reply has to be scripted before the manager asks for the stages.
    TarvoCEManager manager;
    EXPECT_EQ(manager.GetEffectivePageStage(1, c.given), c.effective);
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectiveStageTest, testing::ValuesIn(kEffectiveStages),
                         CaseName<EffectiveStageCase>);

TEST(StageRulesTest, DemoWorkflowsAnswerTheirOwnRules)
{
    SessionFixture session;
    TarvoCEManager manager;
    EXPECT_EQ(manager.GetEffectivePageStage(1, 14), 13); // sent to print counts as closed
    EXPECT_EQ(manager.GetEffectivePageStage(1, 12), 12);
    EXPECT_EQ(manager.GetEffectivePageStage(3, 31), 31); // the template workflow has no final stage
    // A workflow the server does not know leaves the stage unchanged.
    EXPECT_EQ(manager.GetEffectivePageStage(99, 14), 14);
    const TarvoValidNextStageData& pages = manager.GetValidNextPageStages(1).at(0);
    EXPECT_TRUE(pages.IsValidTransition({12, 13}));
    EXPECT_FALSE(pages.IsValidTransition({10, 13}));
    // Going back from 42 to 41 is allowed because direction matters only through the list.
    EXPECT_TRUE(manager.GetValidNextEiStages(1).at(0).IsValidTransition({42, 41}));
}
