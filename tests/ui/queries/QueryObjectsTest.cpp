// Query fields and objects over the demo fixture's lookups.
#include "tests/ui/queries/QueriesFixture.h"

#include "soap/Commands/SCGetCE.h"
#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/Commands/SCGetDefAuxDataInstPub.h"
#include "ui/queries/catalogue/TarvoQueryObjectManager.h"

namespace
{
using query_objects = QueriesFixture;

// One lookup key and what the field found under it should be. A null label means that no field is
// expected, and the test then never reads type and choiceSource.
struct FieldCase
{
    int kind, subKind, column;
    const wchar_t* label; // null: no field
    int type;
    int choiceSource; // -1: not a choice field
};

TEST_F(query_objects, fields_are_found_by_kind_sub_kind_and_column)
{
    // All three key parts count. Column 3 is a choice of inks under kind 5 but a plain integer
    // under kind 11, and kind 4, column 2 gives nothing for sub kind 0 but "Name" for sub kind 1.
    const FieldCase cases[] = {
        {6, 0, 4, L"Checked out layout by", kQueryFieldChoice, kChoiceUsers},
        {6, 0, 19, nullptr, 0, -1},
        {5, 0, 3, L"Number of inks", kQueryFieldChoice, kChoiceInks},
        {11, 0, 3, L"Number of inks", kQueryFieldInteger, -1},
        {13, 0, 1, L"ID", kQueryFieldChoice, kChoiceUsers},
        {4, 0, 2, nullptr, 0, -1},
        {4, 1, 2, L"Name", kQueryFieldString, -1},
        {4, 3, 13, L"XML schema", kQueryFieldChoice, kChoiceSchemas},
        {12, 0, 21, L"Accepted", kQueryFieldChoice, kChoiceTaskAccepted},
        {7, 0, 1, L"ID", kQueryFieldInteger, -1},
        {9, 0, 1, nullptr, 0, -1},
    };
    for (const FieldCase& c : cases)
    {
        // The checks below share their lines across the rows, so the key in the trace tells which
        // row failed.
        SCOPED_TRACE(testing::Message() << c.kind << "," << c.subKind << "," << c.column);
        const TarvoCQueryField* field =
            TarvoQueryObjectManager::Instance().FindField(c.kind, c.subKind, c.column);
        if (c.label == nullptr)
        {
            EXPECT_EQ(field, nullptr);
            continue;
        }
        // This has to stop the test, because the next lines dereference the field.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetLabel(), c.label);
        EXPECT_EQ(field->GetType(), c.type);
        // The cast is null for a field that is not a choice. That maps to -1, so a row ending in
        // -1 also fails if the field turns out to be a choice with a real source.
        const auto* choice = dynamic_cast<const TarvoCQueryFieldChoice*>(field);
        EXPECT_EQ(choice != nullptr ? choice->GetChoiceSource() : -1, c.choiceSource);
    }
}

TEST_F(query_objects, fixed_choice_sources_and_lookups_fill_their_choices)
{
    std::map<int32_t, std::wstring> inks;
    TarvoQueryObjectManager::Instance().FindField(5, 0, 3)->FillChoices(inks);
    // The whole map is compared, so an extra ink fails as well as a missing one.
    EXPECT_EQ(inks, (std::map<int32_t, std::wstring>{{1, L"B/N"}, {4, L"Color"}}));
    std::map<int32_t, std::wstring> accepted;
    TarvoQueryObjectManager::Instance().FindField(12, 0, 21)->FillChoices(accepted);
    EXPECT_EQ(accepted,
              (std::map<int32_t, std::wstring>{{-1, L"pending"}, {0, L"rejected"}, {1, L"accepted"}}));
    std::map<int32_t, std::wstring> users;
    TarvoQueryObjectManager::Instance().FindField(6, 0, 4)->FillChoices(users);
    // Checked before the subscript, which would add an empty entry for a missing id.
    ASSERT_EQ(users.count(4), 1u);
    EXPECT_EQ(users[4], L"Marta Sanz");
    std::map<int32_t, std::wstring> none;
    // Both fields fill the same map, so the one check below holds only if neither adds a choice.
    TarvoQueryObjectManager::Instance().FindField(3, 0, 8)->FillChoices(none);
    TarvoQueryObjectManager::Instance().FindField(6, 0, 2)->FillChoices(none);
    EXPECT_TRUE(none.empty());
}

// Two workflows whose page-stage lists both hold stage 7 "Proof": the workflow visited last (in
// ascending id) names the one choice.
TEST_F(query_objects, a_stage_in_two_workflows_is_named_by_the_later_workflow)
{
    // Builds a workflow record of 16 items: id first, name second, and zero integers for the rest.
    const auto workflow = [](int32_t id, const wchar_t* name)
    {
        std::vector<WireItem> items(16, WireItem::Int(0));
        items[0] = WireItem::Int(id);
        items[1] = WireItem::String(name);
        return WireItem::Array(std::move(items));
    };
    ScriptedReply workflows;
    // Workflow 2 comes first in the reply on purpose. Visiting in ascending id ends with "Weekly",
    // while following the reply's order would end with "Daily".
    workflows.data = WireItem::Array({WireItem::Array({workflow(2, L"Weekly"), workflow(1, L"Daily")})});
    StandInServer().ScriptReply(SCGetCE::kCode, workflows);
    ScriptedReply stages;
    // The reply is scripted by command code, not by workflow, so the same stage list answers for
    // both.
    stages.data =
        WireItem::Array({WireItem::Array({WireItem::Array({WireItem::Int(7), WireItem::String(L"Proof"),
                                                           WireItem::Int(0xFF0000), WireItem::Int(1)})}),
                         WireItem::Int(7)});
    StandInServer().ScriptReply(SCGetCEPageStages::kCode, stages);

    std::map<int32_t, std::wstring> choices;
    TarvoQueryObjectManager::Instance().FindField(5, 0, 14)->FillChoices(choices);
    StandInServer().ClearScript(SCGetCE::kCode);
    StandInServer().ClearScript(SCGetCEPageStages::kCode);
    EXPECT_EQ(choices, (std::map<int32_t, std::wstring>{{7, L"Weekly-Proof"}}));
}

TEST_F(query_objects, binary_aux_data_objects_are_named_by_the_file_types_extension)
{
    // The extension is put in upper case after "BT ". A name without a dot is used whole, so
    // "Scan" gives "BT SCAN".
    EXPECT_EQ(TarvoCQueryObjectAuxDataBinary(L"Photo.jpeg", 12).GetName(), L"BT JPEG");
    EXPECT_EQ(TarvoCQueryObjectAuxDataBinary(L"Scan", 13).GetName(), L"BT SCAN");
    EXPECT_EQ(TarvoCQueryObjectAuxDataBinary(L"Photo.jpeg", 12).GetSubKindId(), 12);
    const TarvoCQueryObject* imagen = TarvoQueryObjectManager::Instance().FindObject(17, 1);
    ASSERT_NE(imagen, nullptr);
    EXPECT_EQ(imagen->GetName(), L"BT IMAGEN");
}

TEST_F(query_objects, aux_data_answers_are_read_in_groups_of_four)
{
    ScriptedReply reply;
    // Ten items make two full groups and a rest of two. The groups start with 1 and 2, the ids the
    // fields are found by; the rest starts with 3 and must give no field.
    reply.data =
        WireItem::Array({WireItem::Int(1), WireItem::Int(8), WireItem::String(L"Tirada"), WireItem::Int(0),
                         WireItem::Int(2), WireItem::Int(7), WireItem::String(L"Sección"), WireItem::Int(31),
                         WireItem::Int(3), WireItem::Int(6)});
    StandInServer().ScriptReply(SCGetDefAuxDataInstPub::kCode, reply);
    TarvoCQueryObjectAuxDataInstPub object(L"Diario", 77);
    // The script is gone before the first FindField, so the fields checked below must come from
    // the answer the constructor fetched.
    StandInServer().ClearScript(SCGetDefAuxDataInstPub::kCode);
    ASSERT_NE(object.FindField(1), nullptr);
    EXPECT_EQ(object.FindField(1)->GetType(), kQueryFieldInteger);
    ASSERT_NE(object.FindField(2), nullptr);
    EXPECT_EQ(object.FindField(2)->GetType(), kQueryFieldChoice);
    EXPECT_EQ(object.FindField(3), nullptr);
    EXPECT_EQ(object.GetName(), L"CE Diario");
}
} // namespace
