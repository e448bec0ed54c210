// The saved-filter store on the request log of the stand-in server.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "soap/Commands/SCDeleteFilter.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/records/QueryRecords.h"
#include "tools/content-server/WireRecord.h"
#include "ui/filters/TarvoObjectFilterComponent.h"

namespace
{
// Lays the fields out by position, as a filter travels on the wire: id, name, 5, 8, the current
// flag, the default flag and the condition lines. The fixed 5 and 8 are the same user and object
// kind that the tests pass to Load and Save.
WireItem FilterRecord(int32_t id, const std::wstring& name, bool current, bool isDefault,
                      std::vector<WireItem> lines = {})
{
    return WireItem::Array({WireItem::Int(id), WireItem::String(name), WireItem::Int(5), WireItem::Int(8),
                            WireItem::Bool(current), WireItem::Bool(isDefault),
                            WireItem::Array(std::move(lines))});
}

// Replaces the server's reply for one command code. The filters are wrapped twice, so the reply
// has one parameter that is itself the list. An empty vector therefore still gives a well-formed
// reply, one holding no record. The fixture's destructor clears the load and save scripts.
void ScriptFilters(int32_t code, std::vector<WireItem> filters)
{
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Array(std::move(filters))});
    StandInServer().ScriptReply(code, reply);
}

// Editors as the bar makes them: a text row, an aux-data row with field 4, a list row.
class Editors
{
public:
    // The tests pick these editors by index, so the order matters: 0 is l.NAME, 1 is l.AUXDATA
    // with field 4, 2 is ei.ID.
    Editors()
    {
        add(TarvoPropertyRow{
            .type = TarvoPropertyType::Text, .label = L"Name", .key = "l.NAME", .editable = true}
                .Text({}));
        add(TarvoPropertyRow{
            .type = TarvoPropertyType::Text, .label = L"Uso", .key = "l.AUXDATA", .editable = true}
                .AuxData({.fieldId = 4}, nullptr));
        add(TarvoPropertyRow{
            .type = TarvoPropertyType::Integer, .label = L"ID", .key = "ei.ID", .editable = true}
                .Int(0));
    }
    // Hands out raw pointers in the same order. They stay owned by this object, which must outlive
    // whatever uses the list.
    TarvoObjectFilterComponent::Editors get() const
    {
        TarvoObjectFilterComponent::Editors editors;
        for (const auto& editor : owned_)
            editors.push_back(editor.get());
        return editors;
    }
    TarvoPropertyComponent& operator[](size_t i) { return *owned_[i]; }

private:
    void add(const TarvoProperty& property) { owned_.push_back(CreatePropertyComponent(property, true)); }
    std::vector<std::unique_ptr<TarvoPropertyComponent>> owned_;
};
} // namespace

class filter_store : public ObjectPropertiesFixture
{
protected:
    void SetUp() override { LogIn(true); }
    TarvoObjectFilterComponent::FilterManager store_;
};

TEST_F(filter_store, LoadListsTheNamedFiltersInIdOrderAndReportsTheLastCurrent)
{
    // The ids are out of order on purpose. Filters 12 and 3 are both marked current, and 3 stands
    // last in the reply although its id is lower, so the expected result of 3 shows that reply
    // order decides, not id order.
    ScriptFilters(SCLoadFilter::kCode,
                  {FilterRecord(7, L"Library", false, true), FilterRecord(12, L"Zeta", true, false),
                   FilterRecord(3, L"Alfa", true, false)});
    EXPECT_EQ(store_.Load(5, 8), 3) << "the later of two current filters";
    const auto requests = RequestsOf(SCLoadFilter::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(wire::Get(requests[0].params, SCLoadFilter::UserId), 5);
    EXPECT_EQ(wire::Get(requests[0].params, SCLoadFilter::ObjectKind), 8);
    juce::ComboBox combo;
    // The combo is expected to hold 3 and then 12, so it follows the ids, not the reply order 7,
    // 12, 3. Filter 7 is the default and is left out here, yet it still counts among the three the
    // store holds.
    store_.FillCombo(combo);
    ASSERT_EQ(combo.getNumItems(), 2);
    EXPECT_EQ(combo.getItemId(0), 3);
    EXPECT_EQ(combo.getItemId(1), 12);
    EXPECT_EQ(store_.GetFilters().size(), 3u) << "the default is kept, not listed";
}

TEST_F(filter_store, SavingSendsOneLinePerEditorInUseWithTheFilterKeys)
{
    Editors editors;
    // All unused: an empty condition list.
    EXPECT_NE(store_.Save(false, L"Vacío", 5, 8, editors.get()), 0);
    auto requests = RequestsOf(SCSaveFilter::kCode);
    ASSERT_EQ(requests.size(), 1u);
    // This reference points into requests, so its checks have to come before requests is assigned
    // again for the second save.
    const WireItem& empty = wire::Get(requests[0].params, SCSaveFilter::Filters).at(0);
    EXPECT_TRUE(wire::Get(empty, SDFilter::Lines).empty());
    EXPECT_TRUE(wire::Get(empty, SDFilter::Saving));
    EXPECT_FALSE(wire::Get(empty, SDFilter::IsDefault));

    // An operator and a value put an editor in use. Only editors 0 and 1 get them, so the saved
    // filter must have two lines and none for ei.ID.
    editors[0].SetOperator(12);
    editors[0].SetValueText(L"diario", L"");
    editors[1].SetOperator(6);
    editors[1].SetValueText(L"portada", L"");
    const int32_t id = store_.Save(false, L"Mío", 5, 8, editors.get());
    requests = RequestsOf(SCSaveFilter::kCode);
    // The log still holds the first save as well, so the newest request is taken from the back.
    const WireItem& filter = wire::Get(requests.back().params, SCSaveFilter::Filters).at(0);
    const auto& lines = wire::Get(filter, SDFilter::Lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(wire::At(lines[0], 3)->narrow, "l.NAME");
    EXPECT_EQ(wire::Get(lines[0], SDDefFilter::Operator), 12);
    EXPECT_EQ(wire::Get(lines[0], SDDefFilter::Value), L"diario");
    // The key of an aux-data line joins the row's key and its field id: l.AUXDATA with field 4
    // becomes l.AUXDATA_4. Without the suffix, rows for different fields could not be told apart.
    EXPECT_EQ(wire::At(lines[1], 3)->narrow, "l.AUXDATA_4");

    // Loaded back into fresh editors: matched by the same keys, the rest reset.
    Editors fresh;
    // The saved filter has no line for this editor. Giving it operator 6 beforehand makes the
    // reset visible, because it must end at 19, where an untouched editor would prove nothing.
    fresh[2].SetOperator(6);
    store_.LoadIntoEditors(id, fresh.get());
    EXPECT_EQ(fresh[0].GetOperator(), 12);
    EXPECT_EQ(fresh[0].GetProperty().GetValueText(), L"diario");
    EXPECT_EQ(fresh[1].GetOperator(), 6);
    EXPECT_EQ(fresh[2].GetOperator(), 19);
}

TEST_F(filter_store, DeletingAnUnknownIdSendsNothing)
{
    // Nothing has been loaded or saved, so the store knows no filter 44 and must not trouble the
    // server. The second half deletes an id that Save has just put in the store, which sends one
    // request and drops the entry.
    store_.Delete(44);
    EXPECT_TRUE(RequestsOf(SCDeleteFilter::kCode).empty());
    Editors editors;
    const int32_t id = store_.Save(false, L"Mío", 5, 8, editors.get());
    store_.Delete(id);
    ASSERT_EQ(RequestsOf(SCDeleteFilter::kCode).size(), 1u);
    EXPECT_FALSE(store_.GetFilters().contains(id));
}

TEST_F(filter_store, ASaveAnsweredWithoutARecordReturnsZero)
{
    // Scripts a reply whose filter list is empty, so Save finds no id to return. The store must
    // stay empty too, and not keep a filter that has no server id.
    ScriptFilters(SCSaveFilter::kCode, {});
    Editors editors;
    EXPECT_EQ(store_.Save(false, L"Mío", 5, 8, editors.get()), 0);
    EXPECT_TRUE(store_.GetFilters().empty());
}

TEST_F(filter_store, TheServerReplacesAFilterOfTheSameNameKeepingItsId)
{
    Editors editors;
    const int32_t first = store_.Save(false, L"Mío", 5, 8, editors.get());
    const int32_t other = store_.Save(false, L"Otro", 5, 8, editors.get());
    EXPECT_EQ(store_.Save(false, L"Mío", 5, 8, editors.get()), first);
    EXPECT_NE(other, first);
    // The one saved last is the kind's only current filter.
    EXPECT_EQ(store_.Load(5, 8), first);
}
