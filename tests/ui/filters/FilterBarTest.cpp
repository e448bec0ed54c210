// The saved-filter bar under Xvfb, on the request log of the stand-in server with the demo
// fixture's libraries and the filters it keeps per user and kind.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "soap/Commands/SCDeleteFilter.h"
#include "soap/Commands/SCGetEIs.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/records/QueryRecords.h"
#include "tools/content-server/WireRecord.h"
#include "ui/filters/TarvoChoiseFilterNameDialog.h"
#include "ui/filters/TarvoObjectFilterComponent.h"
#include "ui/properties/objects/TarvoObjectPropertyMgr.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoDisplayStatusManager.h"

namespace
{
// Follows a filter from the bar's editors to the server and back into the item list. The
// filter_bar tests set an object kind, fill editors by key and press the bar's buttons, with the
// answers to its dialogs queued beforehand; then they read the requests the server received, the
// list and the combo. The object_filter_query tests leave out the bar and hand filter lines
// straight to an object property. Both need a login first, since the queries run against the
// server's fixture data.
constexpr int kContain = 12;

// Counts the notifications and keeps the last property, so a test can tell a filter that was
// applied from one that was just filled in.
class CountingListener : public TarvoObjectFilterComponent::Listener
{
public:
    void FilterApplied(const TarvoObjectProperty* objectProperty) override
    {
        ++applied;
        last = objectProperty;
    }
    int applied = 0;
    const TarvoObjectProperty* last = nullptr;
};

const TarvoObjectProperty* Libraries()
{
    // Kind 8 is also the kind that the fixture's list is built with; the two have to agree.
    return TarvoObjectPropertyMgr::Instance().GetObjectProperty(8);
}

// Returns the column keys of the newest request in the order of its lines. The requests must not
// be empty, because the last one is read unchecked. A key is taken by its position in the line, 6,
// as narrow text.
std::vector<std::string> KeysOfLastLibraryQuery(const std::vector<RecordedRequest>& requests)
{
    std::vector<std::string> keys;
    for (const WireItem& line : wire::Get(requests.back().params, SCGetLibraries::Filters))
        keys.push_back(wire::At(line, 6)->narrow);
    return keys;
}

// Answers the name dialog with the name, pressing OK.
host::ScriptedFrontEnd::DialogAnswer Named(const std::wstring& name)
{
    // The name is captured by copy, since the answer runs later, when the dialog opens. It types
    // into the real editor and lets Validate decide: 1 is OK, and a refused name gives 0, the same
    // result as Cancel.
    return [name](juce::Component& content)
    {
        auto& dialog = dynamic_cast<TarvoChoiseFilterNameDialog&>(content);
        auto* editor = dynamic_cast<juce::TextEditor*>(FindChild(dialog, "teTemplateName"));
        editor->setText(name.c_str());
        return dialog.Validate() ? 1 : 0;
    };
}
} // namespace

class filter_bar : public ObjectPropertiesFixture
{
protected:
    void SetUp() override
    {
        LogIn(true);
        bar_ = std::make_unique<TarvoObjectFilterComponent>(list_);
        bar_->AddListener(&listener_);
    }
    // The bar goes first, while the list, the listener and the login are still there: closing it
    // can send requests. Left to the member order, the listener would be destroyed before the bar,
    // as it is declared after it.
    void TearDown() override
    {
        bar_.reset();
        list_.Clear();
    }

    // Finds an editor by the column key of its property. An unknown key throws, so the test fails
    // with that key in the message.
    TarvoPropertyComponent& Editor(const std::string& key)
    {
        for (TarvoPropertyComponent* editor : bar_->GetEditors())
            if (editor->GetProperty().GetKey() == key)
                return *editor;
        throw std::runtime_error("no editor " + key);
    }

    NorlaItemsList list_{8, 0, 0};
    std::unique_ptr<TarvoObjectFilterComponent> bar_;
    CountingListener listener_;
};

TEST_F(filter_bar, ApplyWithEveryOperatorUnusedRunsTheQueryWithoutLines)
{
    bar_->SetObjectProperty(Libraries());
    EXPECT_EQ(bar_->getComponentID(), "ObjectFilterComponent(8)");
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "applyFilter")));
    const auto requests = RequestsOf(SCGetLibraries::kCode);
    ASSERT_EQ(requests.size(), 1u);
    // Editors whose operator is unused send no line, so the server returns both libraries. The
    // filter does not count as active, yet the listener is still told.
    EXPECT_TRUE(wire::Get(requests[0].params, SCGetLibraries::Filters).empty());
    EXPECT_FALSE(bar_->IsFilterActive());
    EXPECT_EQ(listener_.applied, 1);
    EXPECT_EQ(listener_.last, Libraries());
    EXPECT_EQ(list_.GetItemCount(), 2);
}

TEST_F(filter_bar, AContainLineFiltersTheLibrariesOnTheServer)
{
    bar_->SetObjectProperty(Libraries());
    // The value alone is not enough: an editor contributes a line once its operator is set.
    Editor("l.NAME").SetOperator(kContain);
    Editor("l.NAME").SetValueText(L"diario", L"");
    bar_->ApplyFilter();
    const auto requests = RequestsOf(SCGetLibraries::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(KeysOfLastLibraryQuery(requests), (std::vector<std::string>{"l.NAME"}));
    const WireItem& line = wire::Get(requests[0].params, SCGetLibraries::Filters).at(0);
    EXPECT_EQ(wire::Get(line, SDFilterParameter::Operator), kContain);
    EXPECT_EQ(wire::Get(line, SDFilterParameter::Value), L"diario");
    EXPECT_TRUE(bar_->IsFilterActive());
    ASSERT_EQ(list_.GetItemCount(), 1);
    EXPECT_EQ(list_.GetItems()[0]->GetName(), L"Elementos del diario");
}

TEST_F(filter_bar, SavingUnderANewNameListsSelectsAndAppliesIt)
{
    bar_->SetObjectProperty(Libraries());
    Editor("l.NAME").SetOperator(kContain);
    Editor("l.NAME").SetValueText(L"estándar", L"");
    // Queued before the click, because the dialog is opened and answered inside buttonClicked.
    ui_->QueueDialogAnswer(Named(L"Mine"));
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "saveFilter")));
    ASSERT_EQ(RequestsOf(SCSaveFilter::kCode).size(), 1u);
    // The saved filter is applied from the message loop, not within the click, so the query has to
    // be waited for.
    ASSERT_TRUE(PumpUntil([&] { return !RequestsOf(SCGetLibraries::kCode).empty(); }));
    juce::ComboBox& combo = bar_->GetFilterCombo();
    ASSERT_EQ(combo.getNumItems(), 1);
    EXPECT_EQ(combo.getText(), "Mine");
    EXPECT_EQ(list_.GetItemCount(), 1);
    // A filter chosen later resets the editors it has no line for and applies.
    Editor("l.NAME").SetOperator(19);
    // JUCE notifies only when the selected id changes. Clearing the selection silently first makes
    // choosing the same filter again count as a change.
    combo.setSelectedId(0, juce::dontSendNotification);
    combo.setSelectedId(combo.getItemId(0), juce::sendNotificationSync);
    EXPECT_EQ(Editor("l.NAME").GetOperator(), kContain);
    // One query came from saving and one from choosing the filter again.
    EXPECT_EQ(RequestsOf(SCGetLibraries::kCode).size(), 2u);
}

TEST_F(filter_bar, ASaveTheServerAnswersWithoutARecordListsSelectsAndAppliesNothing)
{
    bar_->SetObjectProperty(Libraries());
    Editor("l.NAME").SetOperator(kContain);
    Editor("l.NAME").SetValueText(L"diario", L"");
    ScriptedReply noRecord;
    // The reply holds one row without any fields, so there is no stored filter to read an id from.
    noRecord.data = WireItem::Array({WireItem::Array({})});
    StandInServer().ScriptReply(SCSaveFilter::kCode, noRecord);
    ui_->QueueDialogAnswer(Named(L"Mine"));
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "saveFilter")));
    ASSERT_EQ(RequestsOf(SCSaveFilter::kCode).size(), 1u);
    // Lets posted messages run first; without this the checks below could pass merely because the
    // apply had not happened yet.
    PumpPending();
    EXPECT_EQ(bar_->GetFilterCombo().getNumItems(), 0);
    EXPECT_EQ(bar_->GetFilterCombo().getSelectedId(), 0);
    EXPECT_TRUE(RequestsOf(SCGetLibraries::kCode).empty());
    EXPECT_EQ(listener_.applied, 0);
}

TEST_F(filter_bar, CancelStoresNothingAndAnEmptyNameIsRefused)
{
    bar_->SetObjectProperty(Libraries());
    ui_->QueueDialogAnswer(0);
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "saveFilter")));
    EXPECT_TRUE(RequestsOf(SCSaveFilter::kCode).empty());
    // Drops what the cancelled dialog recorded, so the single alert below belongs to the empty
    // name.
    ui_->ClearRecorded();
    ui_->QueueDialogAnswer(Named(L""));
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "saveFilter")));
    EXPECT_TRUE(RequestsOf(SCSaveFilter::kCode).empty());
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, L"You should write the name of the filter to save.");
}

TEST_F(filter_bar, RemoveWithoutASelectionInformsAndNoDeletesNothing)
{
    bar_->SetObjectProperty(Libraries());
    ui_->ClearRecorded();
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "removeFilter")));
    auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, L"You should at least have a selected filter to remove.");
    ui_->QueueDialogAnswer(Named(L"Mine"));
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "saveFilter")));
    // Removing needs a selected filter, and the selection may arrive through the message loop
    // after the save.
    ASSERT_TRUE(PumpUntil([&] { return bar_->GetFilterCombo().getSelectedId() != 0; }));
    // Answer 2 declines and answer 1 confirms. After declining, the filter is still selected, so
    // the next click can delete it.
    ui_->QueueAlertAnswer(2);
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "removeFilter")));
    EXPECT_TRUE(RequestsOf(SCDeleteFilter::kCode).empty());
    ui_->QueueAlertAnswer(1);
    bar_->buttonClicked(dynamic_cast<juce::Button*>(FindChild(*bar_, "removeFilter")));
    EXPECT_EQ(RequestsOf(SCDeleteFilter::kCode).size(), 1u);
    EXPECT_EQ(bar_->GetFilterCombo().getNumItems(), 0);
}

TEST_F(filter_bar, ClosingWithoutAChosenFilterStoresTheDefaultAndTheNextStartFillsTheEditors)
{
    // Enabled before the kind is set, here and for the second bar, so that the bar may store and
    // restore its state.
    bar_->SetStatusEnabled(true);
    bar_->SetObjectProperty(Libraries());
    Editor("l.NAME").SetOperator(kContain);
    Editor("l.NAME").SetValueText(L"diario", L"");
    // Destroying the bar is the closing under test: it saves the unsaved lines as the default
    // filter and writes the state.
    bar_.reset();
    const auto saves = RequestsOf(SCSaveFilter::kCode);
    ASSERT_EQ(saves.size(), 1u);
    const WireItem& stored = wire::Get(saves[0].params, SCSaveFilter::Filters).at(0);
    EXPECT_TRUE(wire::Get(stored, SDFilter::IsDefault));
    EXPECT_EQ(wire::Get(stored, SDFilter::Name), L"Library");
    bool savedState = false;
    // Other preferences may be stored as well, so one request that mentions currentFilter is
    // enough.
    for (const RecordedRequest& request : RequestsOf(SCSetUserPref::kCode))
        savedState = savedState || Describe(request.params).find("currentFilter") != std::string::npos;
    EXPECT_TRUE(savedState);

    // Forgets the first bar's requests, so the last check sees just what the second bar sends.
    StandInServer().ClearRequests();
    bar_ = std::make_unique<TarvoObjectFilterComponent>(list_);
    bar_->SetStatusEnabled(true);
    bar_->SetObjectProperty(Libraries());
    EXPECT_EQ(Editor("l.NAME").GetOperator(), kContain);
    EXPECT_EQ(Editor("l.NAME").GetProperty().GetValueText(), L"diario");
    EXPECT_TRUE(RequestsOf(SCGetLibraries::kCode).empty()) << "filled, not applied";
}

TEST_F(filter_bar, AVanishedFilterFallsBackAndEachKindHasItsOwnKey)
{
    bar_->SetObjectProperty(Libraries());
    // No filter has the id 999, so the combo falls back to no selection and no query is sent.
    bar_->SetStatus(L"<OBJECTFILTERCOMPONENT currentFilter=\"999\"/>");
    EXPECT_EQ(bar_->GetFilterCombo().getSelectedId(), 0);
    EXPECT_TRUE(RequestsOf(SCGetLibraries::kCode).empty());
    // The status key ends with the kind's number, which keeps the stored state of one kind apart
    // from that of another.
    bar_->SetObjectProperty(TarvoObjectPropertyMgr::Instance().GetObjectProperty(6));
    EXPECT_TRUE(juce::String(bar_->GetStatusKey().c_str()).endsWith("ObjectFilterComponent(6)"));
    bar_->SetObjectProperty(TarvoObjectPropertyMgr::Instance().GetObjectProperty(5));
    EXPECT_TRUE(juce::String(bar_->GetStatusKey().c_str()).endsWith("ObjectFilterComponent(5)"));
}

TEST_F(filter_bar, AnUnknownColumnIsTheServersError)
{
    // The line is handed to the property directly, because the bar's editors offer no such key.
    // The server rejects the key, so the list stays empty and an error is recorded.
    std::vector<TarvoFilterLine> lines{{0, 6, "1=1; drop table l", L"x", L"", false, 1}};
    ui_->ClearRecorded();
    Libraries()->ApplyFilter(lines, list_);
    EXPECT_EQ(list_.GetItemCount(), 0);
    EXPECT_FALSE(ui_->GetRecorded().empty()) << "the server's error is shown";
}

TEST_F(filter_bar, TheNameDialogLooksRight)
{
    TarvoChoiseFilterNameDialog dialog(L"Mine");
    EXPECT_EQ(dialog.getWidth(), 340);
    EXPECT_EQ(dialog.getHeight(), 100);
    // The name given to the constructor is already in the field, with nothing typed.
    EXPECT_EQ(dialog.GetName(), L"Mine");
}

// Needs no bar: the tests work on object properties and on lists of their own, so a login is the
// whole preparation.
class object_filter_query : public ObjectPropertiesFixture
{
protected:
    void SetUp() override { LogIn(true); }
};

TEST_F(object_filter_query, TheKindsFilterRowsEndWithTheServersAuxDataDefinitions)
{
    // The demo fixture defines one filterable library datum, "Uso" (20).
    const auto& rows = Libraries()->GetFilterProperties();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].GetKey(), "l.NAME");
    EXPECT_EQ(rows[1].GetKey(), "l.CHECKEDOUTBY");
    EXPECT_EQ(rows[2].GetKey(), "l.AUXDATA");
    EXPECT_EQ(rows[2].GetAuxFieldId(), 20);
    // The filter key is the column key with the field id added, l.AUXDATA and 20 giving
    // l.AUXDATA_20, so that several definitions on one column stay distinct.
    EXPECT_EQ(rows[2].GetFilterKey(), "l.AUXDATA_20");
    const auto& entityRows = TarvoObjectPropertyMgr::Instance().GetObjectProperty(6)->GetFilterProperties();
    // A lower bound, because the server's own definitions may follow the fixed rows; the index
    // read below must lie within it.
    ASSERT_GE(entityRows.size(), 10u);
    EXPECT_EQ(entityRows[7].GetKey(), "cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)");
    const auto& documentRows = TarvoObjectPropertyMgr::Instance().GetObjectProperty(7)->GetFilterProperties();
    ASSERT_GE(documentRows.size(), 2u);
    EXPECT_EQ(documentRows[1].GetKey(), "CHECKEDOUT");
}

TEST_F(object_filter_query, EntityLinesTravelInOrderAndNarrowTheList)
{
    NorlaItemsList list(6, 0, 0);
    // Both lines use the same column and must arrive as two, in this order. Together they leave
    // 3001 to 3003: the first keeps 3001 itself and the second drops 3004.
    const std::vector<TarvoFilterLine> lines{{0, 17, "ei.ID", L"3001", L"", false, 2},
                                             {0, 8, "ei.ID", L"3004", L"", false, 2}};
    TarvoObjectPropertyMgr::Instance().GetObjectProperty(6)->ApplyFilter(lines, list);
    const auto requests = RequestsOf(SCGetEIs::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = wire::Get(requests[0].params, SCGetEIs::Filters);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(wire::Get(sent[0], SDFilterParameter::Operator), 17);
    EXPECT_EQ(wire::Get(sent[1], SDFilterParameter::Operator), 8);
    EXPECT_EQ(wire::Get(sent[1], SDFilterParameter::Value), L"3004");
    std::vector<int32_t> ids;
    for (TarvoItem* item : list.GetItems())
        ids.push_back(item->GetId());
    // Sorted, because the test is about which entities are left and not about their order in the
    // list.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{3001, 3002, 3003}));
    list.Clear();
}

TEST_F(object_filter_query, DocumentLinesTravelWithEveryItemInOrderAndNarrowTheList)
{
    NorlaItemsList list(7, 0, 0);
    // The first and third lines share a key with another line's key between them, so merging or
    // grouping by key would show in the comparison below.
    const std::vector<TarvoFilterLine> lines{{0, 12, "t.NAME", L"2026-03-02", L"", false, 0},
                                             {0, 6, "CHECKEDOUT", L"0", L"", false, 5},
                                             {0, 16, "t.NAME", L"1-2", L"", false, 0}};
    TarvoObjectPropertyMgr::Instance().GetObjectProperty(7)->ApplyFilter(lines, list);
    const auto requests = RequestsOf(SCGetTemplates::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = wire::Get(requests[0].params, SCGetTemplates::Filters);
    // Stops the test on a wrong count, since the loop indexes the sent lines by the position of
    // the given ones.
    ASSERT_EQ(sent.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(wire::Get(sent[i], SDFilterParameter::Operator), lines[i].op) << i;
        EXPECT_EQ(wire::Get(sent[i], SDFilterParameter::AuxDataFieldId), 0) << i;
        EXPECT_FALSE(wire::Get(sent[i], SDFilterParameter::AuxDataFlag)) << i;
        EXPECT_EQ(wire::Get(sent[i], SDFilterParameter::PropertyType), lines[i].type) << i;
        EXPECT_EQ(wire::Get(sent[i], SDFilterParameter::Value), lines[i].value) << i;
        EXPECT_EQ(wire::Get(sent[i], SDFilterParameter::SecondValue), L"") << i;
        EXPECT_EQ(wire::At(sent[i], SDFilterParameter::Key.kPosition)->narrow, lines[i].key) << i;
    }
    // Of the fixture's templates only the first pages of the second of March are left.
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItems()[0]->GetId(), 100);
    list.Clear();
}
