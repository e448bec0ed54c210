// The tabbed items view running the demo fixture's stored queries: its tabs, the layouts it
// keeps on the server around its runs, and the item broadcasts it follows.
#include "tests/ui/views/ViewsFixture.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "tools/content-server/WireRecord.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/TarvoItemsView.h"

namespace
{
// Numbers of stored queries, which the view also takes into its component id and so into the keys
// its layouts are saved under.
constexpr int32_t kAllEntities = 15;
constexpr int32_t kDocuments = 14;
constexpr int32_t kPagesByName = 12;
constexpr int32_t kFunctions = 22;

class items_view : public ViewsFixture
{
protected:
    items_view() { view_.setSize(500, 300); }
    // The status manager is shared by the whole process, so a test that disables it must not leave
    // it so; doing this here covers a test that stops at a failed assertion too.
    ~items_view() override { TarvoDisplayStatusManager::Instance().SetDisabled(false); }

    // One request can carry several preferences, so the keys are collected record by record, in
    // the order sent.
    std::vector<std::wstring> SavedKeys() const
    {
        std::vector<std::wstring> keys;
        for (const RecordedRequest& request : RequestsOf(SCSetUserPref::kCode))
            for (const WireItem& record : wire::Get(request.params, SCSetUserPref::Preferences))
                keys.push_back(wire::Get(record, TextField<11>{}));
        return keys;
    }
    std::vector<std::wstring> LoadedKeys() const
    {
        std::vector<std::wstring> keys;
        for (const RecordedRequest& request : RequestsOf(SCGetUserPref::kCode))
            for (const WireItem& record : wire::Get(request.params, SCGetUserPref::Wanted))
                keys.push_back(wire::Get(record, SDUserPref::Key));
        return keys;
    }

    TarvoItemsView view_;
};

// The view's counterpart of a list listener: it hears of selections in the view's lists, with 0
// standing for no item.
class SelectionListener : public TarvoItemsView::TarvoItemsViewListener
{
public:
    void ItemSelected(TarvoItem* item) override { selected.push_back(item != nullptr ? item->GetId() : 0); }
    std::vector<int32_t> selected;
};
} // namespace

TEST_F(items_view, AQueryGivesATabPerKindWithItsItems)
{
    int32_t total = 0;
    // The total is the query's own figure and not the number of items delivered: it is 150 here,
    // while the tabs hold 50 between them.
    view_.ExecuteQuery(kAllEntities, L"", 0, true, &total);
    EXPECT_EQ(total, 150);
    // A tab per workflow of the entities, in the order first met: the demo's entities of workflow
    // 1 (the generated ones among them), those of workflow 2.
    ASSERT_EQ(view_.getNumTabs(), 2);
    EXPECT_EQ(view_.getComponentID(), "TarvoItemsView15");
    const std::array<int32_t, 2> workflows{1, 2};
    int listed = 0;
    for (int tab = 0; tab < 2; ++tab)
    {
        NorlaItemsList* list = view_.GetList(tab);
        EXPECT_EQ(list->GetItemType(), 6);
        EXPECT_EQ(list->GetSubType(), workflows[tab]);
        EXPECT_EQ(view_.getTabNames()[tab], juce::String(TarvoItem::GetTypeNameForType(6).c_str()));
        listed += list->GetItemCount();
    }
    EXPECT_EQ(listed, 50);
    // Both tabs are of kind 6, yet the answer holds the items of the first one only. A kind
    // without a tab gives an empty result.
    EXPECT_EQ(view_.GetItemsOf(6, 0).size(), static_cast<std::size_t>(view_.GetList(0)->GetItemCount()));
    EXPECT_TRUE(view_.GetItemsOf(7, 0).empty());
}

TEST_F(items_view, ObjectFunctionsGetATabPerFunctionTypeAndAnItemOnce)
{
    // The demo's functions: 7001 and 7002 of type 1, 7003 of type 2.
    view_.ExecuteQuery(kFunctions, L"", 0, true);
    ASSERT_EQ(view_.getNumTabs(), 2);
    EXPECT_EQ(view_.GetList(0)->GetObjFuncType(), 1);
    EXPECT_EQ(view_.GetList(0)->GetItemCount(), 2);
    EXPECT_EQ(view_.GetList(1)->GetObjFuncType(), 2);
    EXPECT_EQ(view_.GetItemsOf(4, 2).size(), 1u);
    EXPECT_EQ(view_.GetItemsOf(4, 3).size(), 0u);
    // An item heard again stays once.
    view_.OnQueryItem(view_.GetList(0)->GetItems()[0]);
    EXPECT_EQ(view_.GetList(0)->GetItemCount(), 2);
    // Their sub-type is their workflow, 1.
    EXPECT_TRUE(view_.SelectItem(4, 2, 1, 7003, false));
    EXPECT_EQ(view_.GetList(1)->getComponentID(), "TarvoItemsList(4)(2)(1)");
    EXPECT_EQ(view_.GetList(1)->GetTable()->getHeader().getNumColumns(false), 4);
}

TEST_F(items_view, AnEmptyResultGivesAnEmptyTabOfTheQuerysKind)
{
    // No item arrives to tell the kind, so the tab takes it from the query, and the page columns
    // are there although the list is empty.
    view_.ExecuteQuery(kPagesByName, L"no page is called this", 0, true);
    ASSERT_EQ(view_.getNumTabs(), 1);
    EXPECT_EQ(view_.GetList(0)->GetItemType(), 5);
    EXPECT_EQ(view_.GetList(0)->GetItemCount(), 0);
    EXPECT_EQ(view_.GetList(0)->GetTable()->getHeader().getNumColumns(false), 14);
}

TEST_F(items_view, ASecondQuerySavesUnderTheFirstQuerysKeysAndLoadsUnderItsOwn)
{
    view_.EnableStatus(true);
    view_.ExecuteQuery(kAllEntities, L"", 0, true);
    EXPECT_TRUE(SavedKeys().empty()) << "the first query saves nothing before it runs";
    // A key per list (one per workflow of the entities), then the view's own.
    const std::vector<std::wstring> keys{L"TarvoItemsView15/TarvoItemsList(6)(0)(1)",
                                         L"TarvoItemsView15/TarvoItemsList(6)(0)(2)", L"TarvoItemsView15"};
    EXPECT_EQ(LoadedKeys(), keys);
    // Forgets the first query's loads, so that the keys read below come from the second query
    // alone.
    StandInServer().ClearRequests();

    view_.ExecuteQuery(kDocuments, L"", 0, true);
    // The old layouts are saved under the old number, 15, so this has to happen before the view
    // takes on the new query's keys and tabs.
    EXPECT_EQ(SavedKeys(), keys);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (const std::wstring& key : LoadedKeys())
        EXPECT_EQ(key.rfind(L"TarvoItemsView14", 0), 0u) << WideToUtf8(key);
    view_.EnableStatus(false);
}

TEST_F(items_view, TheStateSelectsTheRememberedTab)
{
    view_.ExecuteQuery(kAllEntities, L"", 0, true);
    // The two entity tabs share kind 6; a tab of kind 5 is the only one of its kind, so the state
    // can name it clearly.
    view_.AddTab(5, 0, 0);
    ASSERT_EQ(view_.getNumTabs(), 3);
    view_.setCurrentTabIndex(2);
    const std::wstring state = view_.GetStatus();
    EXPECT_EQ(state, L"<ITEMSVIEW ActiveItemType=\"5\" ActiveObjFuncType=\"0\"/>");
    view_.setCurrentTabIndex(0);
    // The state names a kind and not an index. No tab is of kind 9, so the current tab stays as it
    // was.
    view_.SetStatus(L"<ITEMSVIEW ActiveItemType=\"9\"/>");
    EXPECT_EQ(view_.getCurrentTabIndex(), 0);
    view_.SetStatus(state);
    EXPECT_EQ(view_.getCurrentTabIndex(), 2);
}

TEST_F(items_view, ARemovedBroadcastTakesTheItemOut)
{
    SelectionListener listener;
    view_.AddListener(&listener);
    view_.ExecuteQuery(kAllEntities, L"", 0, true);
    NorlaItemsList* list = view_.GetList(0);
    TarvoItem* first = list->GetItems()[0];
    // The test holds a reference of its own, because it still uses the item after the list has let
    // go of it; the Release() below gives it back.
    first->Retain();
    TarvoItem* stranger = Page(999);

    const int count = list->GetItemCount();
    // The broadcast names no view, so the view hears of items it does not hold as well and has to
    // leave its lists alone.
    TarvoItemContainer::BroadcastRemoved({stranger});
    EXPECT_EQ(list->GetItemCount(), count);
    TarvoItemContainer::BroadcastRemoved({first});
    EXPECT_EQ(list->GetItemCount(), count - 1);
    EXPECT_EQ(view_.GetItemsOf(6, 0).size(), static_cast<std::size_t>(count - 1));
    first->Release();

    // The selection is made in the list but heard through the view, which passes it on to its own
    // listeners.
    list->SelectItemById(list->GetItems()[3]->GetId());
    EXPECT_EQ(listener.selected.back(), list->GetItems()[3]->GetId());
    view_.RemoveListener(&listener);
}

TEST_F(items_view, LocalModeSendsNoPreferences)
{
    // Status is enabled on the view all the same, and the second query would normally save the
    // first one's layouts; the manager's switch has to win over both.
    TarvoDisplayStatusManager::Instance().SetDisabled(true);
    view_.EnableStatus(true);
    view_.ExecuteQuery(kAllEntities, L"", 0, true);
    view_.ExecuteQuery(kDocuments, L"", 0, true);
    view_.setCurrentTabIndex(0);
    EXPECT_TRUE(RequestsOf(SCSetUserPref::kCode).empty());
    EXPECT_TRUE(RequestsOf(SCGetUserPref::kCode).empty());
    view_.EnableStatus(false);
}
