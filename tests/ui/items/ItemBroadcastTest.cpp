// Update groups reach every registered item container as items: added, removed, changed, each
// list once, with references held for the length of each call.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/items/ItemsFixture.h"

#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/items/TarvoUpdateManager.h"

#include "tests/support/TempFolder.h"

#include <functional>
#include <memory>
#include <string>

namespace
{
// One call as a container heard it. The item pointers carry no reference and serve for identity
// checks; names are copied during the call because an item may be gone once the broadcast ends.
struct Heard
{
    std::string what;
    std::vector<TarvoItem*> items;
    std::vector<std::wstring> names;
};

// Constructing one is enough to hear broadcasts, and the tests rely on containers being called in
// the order they were constructed.
class RecordingContainer : public TarvoItemContainer
{
public:
    // Without an order log the container still fills its own heard list. Several containers can
    // share one log, which then shows how their calls interleave.
    RecordingContainer(std::vector<std::string>* order = nullptr, std::string name = {})
        : order_(order), name_(std::move(name))
    {
    }

    void ItemsChanged(const std::vector<TarvoItem*>& items) override { Hear("changed", items); }
    void ItemsAdded(const std::vector<TarvoItem*>& items) override { Hear("added", items); }
    void ItemsRemoved(const std::vector<TarvoItem*>& items) override { Hear("removed", items); }

    std::vector<Heard> heard;
    std::function<void(const std::vector<TarvoItem*>&)> onHear;

private:
    void Hear(const std::string& what, const std::vector<TarvoItem*>& items)
    {
        Heard h{what, items, {}};
        for (TarvoItem* item : items)
            h.names.push_back(item->GetName());
        heard.push_back(std::move(h));
        if (order_ != nullptr)
            order_->push_back(name_ + " " + what);
        // The handler runs last, so the call is already recorded when a test's handler releases
        // items or destroys another container.
        if (onHear)
            onHear(items);
    }

    std::vector<std::string>* order_;
    std::string name_;
};

// An update group array: changed, added, removed lists of the given records.
class UpdateGroup
{
public:
    // Positions 0, 1 and 2 hold the changed, added and removed lists. A list with no records is
    // not written at all, so the group then has no array at that position.
    UpdateGroup(std::initializer_list<const RecordBuilder*> changed,
                std::initializer_list<const RecordBuilder*> added,
                std::initializer_list<const RecordBuilder*> removed)
    {
        if (changed.size() != 0)
            group_.List(0, changed);
        if (added.size() != 0)
            group_.List(1, added);
        if (removed.size() != 0)
            group_.List(2, removed);
    }
    // The array belongs to this object. The tests pass it straight from a temporary, which lives
    // until the end of the full expression and so outlasts the ApplyUpdateGroup call.
    const norlas__array* Array() const { return group_.Array(); }

private:
    RecordBuilder group_ = Entry(3);
};

using Broadcasts = ItemsFixture;
} // namespace

// One record in each list and two containers give six calls. Every container hears one list before
// the next list starts, and the calls do not follow the positions in the group, where changed
// comes first.
TEST_F(Broadcasts, OneObjectPerListCallsAddedRemovedChangedInThatOrder)
{
    std::vector<std::string> order;
    RecordingContainer first(&order, "first");
    RecordingContainer second(&order, "second");
    const RecordBuilder changed = RecordBuilder(13, 1, 5).Text(4, L"changed");
    const RecordBuilder added = RecordBuilder(13, 2, 5).Text(4, L"added");
    const RecordBuilder removed = RecordBuilder(13, 3, 5).Text(4, L"removed");
    TarvoUpdateManager::Instance().ApplyUpdateGroup(UpdateGroup({&changed}, {&added}, {&removed}).Array());

    EXPECT_EQ(order, (std::vector<std::string>{"first added", "second added", "first removed",
                                               "second removed", "first changed", "second changed"}));
    ASSERT_EQ(first.heard.size(), 3u);
    EXPECT_EQ(first.heard[0].names, std::vector<std::wstring>{L"added"});
    EXPECT_EQ(first.heard[1].names, std::vector<std::wstring>{L"removed"});
    EXPECT_EQ(first.heard[2].names, std::vector<std::wstring>{L"changed"});
}

TEST_F(Broadcasts, ARemovedRecordHandsOverTheCachedItemUnchanged)
{
    TarvoItem* shown = TarvoItem::Create(RecordBuilder(6, 50).Text(8, L"Full name").Record(), false);
    RecordingContainer list;
    // The removed record has the same kind and id as the shown item but a blank name. If it were
    // read into the cached item, the views would lose the name of what they are about to take
    // away.
    const RecordBuilder removed = RecordBuilder(6, 50).Text(8, L"");
    TarvoUpdateManager::Instance().ApplyUpdateGroup(UpdateGroup({}, {}, {&removed}).Array());
    ASSERT_EQ(list.heard.size(), 1u);
    EXPECT_EQ(list.heard[0].items, std::vector<TarvoItem*>{shown});
    EXPECT_EQ(shown->GetName(), L"Full name");
    shown->Release();
}

// The item is cached as "Old" and the record says "New". The container copies the name during its
// call, so hearing "New" proves that the refresh came first, and the equal pointer shows that no
// second item was made.
TEST_F(Broadcasts, AChangedRecordRefreshesTheCachedItemBeforeAnyContainerHears)
{
    TarvoItem* shown = TarvoItem::Create(RecordBuilder(6, 51).Text(8, L"Old").Record(), false);
    RecordingContainer list;
    const RecordBuilder changed = RecordBuilder(6, 51).Text(8, L"New");
    TarvoUpdateManager::Instance().ApplyUpdateGroup(UpdateGroup({&changed}, {}, {}).Array());
    ASSERT_EQ(list.heard.size(), 1u);
    EXPECT_EQ(list.heard[0].names, std::vector<std::wstring>{L"New"});
    EXPECT_EQ(list.heard[0].items, std::vector<TarvoItem*>{shown});
    shown->Release();
}

TEST_F(Broadcasts, AFolderOnlyListGivesAnEmptyVectorAndEmptyListsNothing)
{
    RecordingContainer list;
    // Kind 10 gives no item, but its list is not empty, so the container is still called, with
    // nothing in the vector. The two lists left out cause no call, hence exactly one heard entry.
    const RecordBuilder folder = RecordBuilder(10, 4, 3);
    TarvoUpdateManager::Instance().ApplyUpdateGroup(UpdateGroup({&folder}, {}, {}).Array());
    ASSERT_EQ(list.heard.size(), 1u);
    EXPECT_EQ(list.heard[0].what, "changed");
    EXPECT_TRUE(list.heard[0].items.empty());
}

TEST_F(Broadcasts, NullDoesNothing)
{
    RecordingContainer list;
    TarvoUpdateManager::Instance().ApplyUpdateGroup(nullptr);
    EXPECT_TRUE(list.heard.empty());
}

// Covers a container list that changes while it is being walked: one entry goes before its turn
// and another arrives during the last call.
TEST_F(Broadcasts, AContainerDestroyedByAnEarlierHandlerIsSkipped)
{
    std::vector<std::string> order;
    RecordingContainer first(&order, "first");
    auto doomed = std::make_unique<RecordingContainer>(&order, "doomed");
    RecordingContainer last(&order, "last");
    // The second container is destroyed while the first is being called, so the broadcast must
    // notice that it has gone before reaching it.
    first.onHear = [&](const std::vector<TarvoItem*>&) { doomed.reset(); };
    // Registered during the broadcast: not called by it.
    std::unique_ptr<RecordingContainer> late;
    last.onHear = [&](const std::vector<TarvoItem*>&)
    { late = std::make_unique<RecordingContainer>(&order, "late"); };
    // An empty vector is broadcast too; the handlers here depend on being called even without
    // items.
    TarvoItemContainer::BroadcastAdded({});
    EXPECT_EQ(order, (std::vector<std::string>{"first added", "last added"}));
}

// Create gives the test one reference, and the first handler releases it. The second handler can
// still read the name because the broadcast holds its own reference, and the item leaves the cache
// when that one goes. The test therefore makes no Release call itself.
TEST_F(Broadcasts, AHandlerReleasingTheItemsDoesNotDestroyThemMidCall)
{
    TarvoItem* item = TarvoItem::Create(RecordBuilder(13, 60, 5).Text(4, L"kept").Record(), false);
    RecordingContainer releaser;
    RecordingContainer reader;
    releaser.onHear = [&](const std::vector<TarvoItem*>& items) { TarvoItem::ReleaseItems(items); };
    std::wstring readName;
    reader.onHear = [&](const std::vector<TarvoItem*>& items) { readName = items.at(0)->GetName(); };
    TarvoItemContainer::BroadcastChanged({item});
    EXPECT_EQ(readName, L"kept");
    EXPECT_EQ(TarvoCacheItems::Instance().Find(60, 13), nullptr) << "the last reference went at the end";
}

TEST_F(Broadcasts, AnObjectRemovedOutsideAnyViewLivesOnlyForItsBroadcast)
{
    RecordingContainer list;
    TarvoItem* during = nullptr;
    // The lookup happens inside the call, while the broadcast keeps the item alive. Find adds a
    // reference that must go back at once, or the item would outlive the broadcast. Afterwards the
    // pointer is compared with null and not followed.
    list.onHear = [&](const std::vector<TarvoItem*>& items)
    {
        during = TarvoCacheItems::Instance().Find(70, 13);
        if (during != nullptr)
            during->Release();
    };
    const RecordBuilder removed = RecordBuilder(13, 70, 5);
    TarvoUpdateManager::Instance().ApplyUpdateGroup(UpdateGroup({}, {}, {&removed}).Array());
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(TarvoCacheItems::Instance().Find(70, 13), nullptr);
}

using UpdateNotes = ItemsFixture;

TEST_F(UpdateNotes, WatchFileRecordsExistingFilesOnly)
{
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "watched.bin";
    WriteWholeFile(file, "x");
    // The existing file must be listed under its full path with a value above zero; the missing
    // path must leave no entry, not even one with a zero.
    TarvoUpdateManager::Instance().WatchFile(file.wstring());
    TarvoUpdateManager::Instance().WatchFile(L"/nonexistent/tarvo/file");
    const auto watched = TarvoUpdateManager::Instance().GetWatchedFiles();
    ASSERT_EQ(watched.count(file.wstring()), 1u);
    EXPECT_GT(watched.at(file.wstring()), 0);
    EXPECT_EQ(watched.count(L"/nonexistent/tarvo/file"), 0u);
    TarvoUpdateManager::Instance().AddText(L"gimp photo.jpg");
    EXPECT_EQ(TarvoUpdateManager::Instance().GetTexts().back(), L"gimp photo.jpg");
}
