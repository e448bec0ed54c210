// Query definitions: markers, parameters by field type, presets and the joined values.
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/queries/TarvoQuery.h"

namespace
{
using query_definition = QueriesFixture;

// What one parameter must show. "visible" follows the marker's prefix: "V?1" makes a visible
// parameter, "?1" a hidden one.
struct Expected
{
    std::wstring name;
    int kindCode;
    bool visible;
};

// The condition lines to script and the parameters they must produce, in order. The selection flag
// defaults to false, so just the "$CS" row has to give it.
struct MarkerCase
{
    const char* what;
    std::vector<QueryLine> lines;
    std::vector<Expected> parameters;
    bool usesSelection = false;
};

// Parameters come in the order their markers first appear, not by number: "?2", "V?1", "?2" gives
// Name and then Stage, and the second "?2" adds nothing. A number is used up even when its field
// is unknown, which is why "?4" on column 19 keeps the later "?4" on column 2 from making a
// parameter.
TEST_F(query_definition, markers_make_parameters_as_the_table_says)
{
    // Each line reads kind, sub-kind, column, first value, second value. The carry-over row shows
    // why kind 0 matters: column 4 is "Observations" under the kind 4, sub-kind 1 taken from the
    // line before, but "Checked out layout by" under kind 6.
    const std::vector<MarkerCase> cases = {
        {"first occurrence counts",
         {{6, 0, 2, L"?2"}, {6, 0, 3, L"V?1"}, {6, 0, 5, L"?2"}},
         {{L"Name", 1, false}, {L"Stage", 3, true}}},
        {"$CS sets the flag, $cs is literal",
         {{6, 0, 1, L"$CS"}, {6, 0, 2, L"$cs"}, {6, 0, 2, L" $CS"}},
         {},
         true},
        {"not numbers and zero make none",
         {{6, 0, 2, L"V?x"},
          {6, 0, 2, L"?"},
          {6, 0, 2, L"V?"},
          {6, 0, 2, L"?1a"},
          {6, 0, 2, L"?0"},
          {6, 0, 2, L"V?0"}},
         {}},
        {"negative numbers count", {{6, 0, 9, L"?-3"}}, {{L"Session", 2, false}}},
        {"an unknown field records its number", {{6, 0, 19, L"?4"}, {6, 0, 2, L"?4"}}, {}},
        {"kind 0 carries kind and sub-kind over",
         {{4, 1, 2, L"?1"}, {0, 0, 4, L"?2"}},
         {{L"Name", 1, false}, {L"Observations", 1, false}}},
        {"the second value after the first",
         {{6, 0, 2, L"?1", L"?2"}, {6, 0, 12, L"?3"}},
         {{L"Name", 1, false}, {L"Name", 1, false}, {L"Creation date", 4, false}}},
        {"field types make their kinds",
         {{6, 0, 4, L"?1"}, {6, 0, 9, L"?2"}, {5, 0, 21, L"?3"}, {6, 0, 10, L"?4"}},
         {{L"Checked out layout by", 3, false},
          {L"Session", 2, false},
          {L"Modified page", 5, false},
          {L"Last check in date", 4, false}}},
    };
    for (const MarkerCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Must come before the query is made. The script is tied to the command and not to a query
        // id, so the 99 below is arbitrary.
        ScriptDefinition(c.lines);
        TarvoQuery query(99);
        EXPECT_EQ(query.UsesCurrentSelection(), c.usesSelection);
        // An ASSERT, because the loop indexes the query's parameters by the expected count.
        ASSERT_EQ(query.GetParameters().size(), c.parameters.size());
        for (size_t i = 0; i < c.parameters.size(); ++i)
        {
            EXPECT_EQ(query.GetParameters()[i]->GetName(), c.parameters[i].name);
            EXPECT_EQ(query.GetParameters()[i]->GetKindCode(), c.parameters[i].kindCode);
            EXPECT_EQ(query.GetParameters()[i]->IsVisible(), c.parameters[i].visible);
        }
        EXPECT_EQ(query.HasParameters(), !c.parameters.empty());
    }
}

TEST_F(query_definition, a_stage_parameter_lists_the_stages_and_a_user_parameter_the_users)
{
    ScriptDefinition({{6, 0, 4, L"?1"}, {6, 0, 3, L"?2"}});
    TarvoQuery query(99);
    ASSERT_EQ(query.GetParameters().size(), 2u);
    auto* user = dynamic_cast<TarvoQueryParameterChoice*>(query.GetParameters()[0]);
    ASSERT_NE(user, nullptr);
    // The value is the user's id as text, and the display text is the name found for it in the
    // list.
    user->SetValue(L"4");
    EXPECT_EQ(user->GetDisplayText(), L"Marta Sanz");
    EXPECT_TRUE(query.FirstConditionIsUserParameter());
}

// Column 4 alone is not enough: it also needs a marker that makes a parameter. A fixed text such
// as "Ana" makes none, and neither does "?0".
TEST_F(query_definition, only_a_user_choice_as_first_condition_is_a_user_parameter)
{
    const std::pair<std::vector<QueryLine>, bool> cases[] = {
        {{{6, 0, 4, L"?1"}}, true},
        {{{6, 0, 2, L"?1"}}, false},
        {{{6, 0, 4, L"Ana"}}, false},
        {{{6, 0, 4, L"?0"}}, false},
    };
    for (const auto& [lines, expected] : cases)
    {
        ScriptDefinition(lines);
        EXPECT_EQ(TarvoQuery(99).FirstConditionIsUserParameter(), expected);
    }
    // Otherwise query 7 would still be answered with the last scripted lines instead of its own
    // stored definition.
    StandInServer().ClearScript(SCGetQueryDef::kCode);
    EXPECT_FALSE(TarvoQuery(7).FirstConditionIsUserParameter()) << "a direct query";
}

TEST_F(query_definition, a_direct_query_makes_its_parameters_from_the_records)
{
    // Nothing is scripted here, so the definition comes from the demo fixture.
    TarvoQuery query(7);
    EXPECT_EQ(query.GetDefinitionKind(), 1);
    EXPECT_EQ(query.GetObjectKind(), 6);
    ASSERT_EQ(query.GetParameters().size(), 2u);
    EXPECT_EQ(query.GetParameters()[0]->GetName(), L"Precio");
    EXPECT_EQ(query.GetParameters()[0]->GetKindCode(), 7);
    EXPECT_EQ(query.GetParameters()[1]->GetKindCode(), 6);
}

TEST_F(query_definition, presets_drop_empty_pieces_and_joining_escapes_commas)
{
    ScriptDefinition({{6, 0, 2, L"?1"}, {6, 0, 5, L"?2"}, {6, 0, 9, L"?3"}});
    TarvoQuery query(99);
    // Set beforehand to show that presets touch only as many parameters as they have pieces:
    // "5,,7" has two after the empty one is dropped, so the third keeps its 9.
    query.GetParameters()[2]->SetValue(L"9");
    query.SetParameterValues(L"5,,7");
    EXPECT_EQ(query.GetParameters()[0]->GetValueText(), L"5");
    EXPECT_EQ(query.GetParameters()[1]->GetValueText(), L"7");
    EXPECT_EQ(query.GetParameters()[2]->GetValueText(), L"9");

    // Without the C++ escaping the text is Madrid\, Spain,a\\b. The escaped comma does not split
    // and the doubled backslash becomes one, which leaves two pieces.
    query.SetParameterValues(L"Madrid\\, Spain,a\\\\b");
    EXPECT_EQ(query.GetParameters()[0]->GetValueText(), L"Madrid, Spain");
    EXPECT_EQ(query.GetParameters()[1]->GetValueText(), L"a\\b");
    const std::wstring joined = query.JoinParameterValues();
    EXPECT_EQ(joined, L"Madrid\\, Spain,a\\\\b,9");
    // Joining and splitting have to be inverses, or a value with a comma would come back as two.
    EXPECT_EQ(TarvoQuery::SplitValues(joined), (std::vector<std::wstring>{L"Madrid, Spain", L"a\\b", L"9"}));
}

TEST_F(query_definition, a_failed_fetch_leaves_an_empty_query)
{
    // Queued first, so that the alert raised by the failed fetch finds its answer.
    ui_->QueueAlertAnswer(1);
    TarvoQuery query(12345);
    EXPECT_EQ(query.GetDefinitionKind(), 0);
    EXPECT_TRUE(query.GetParameters().empty());
    EXPECT_FALSE(query.HasParameters());
    EXPECT_FALSE(query.AskParameters());
}
} // namespace
