// One live item per server object: the cache hands out the same item while it lives and forgets
// it at its last release.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/items/ItemsFixture.h"

#include "ui/items/kinds/TarvoItemLibrary.h"

using ItemCache = ItemsFixture;

// Create is called three times for kind 8, id 20, and gives the same pointer each time. The last
// argument decides what happens to an item already in the cache: false reads the new record into
// it, true leaves it untouched.
TEST_F(ItemCache, OneRecordTwiceGivesOneItemRefreshedOrKept)
{
    TarvoItem* first = TarvoItem::Create(RecordBuilder(8, 20, 9).Text(5, L"Logos").Int(6, 1).Record(), false);
    TarvoItem* refreshed =
        TarvoItem::Create(RecordBuilder(8, 20, 9).Text(5, L"Logos 2").Int(6, 2).Record(), false);
    EXPECT_EQ(refreshed, first);
    EXPECT_EQ(first->GetName(), L"Logos 2");
    EXPECT_EQ(dynamic_cast<TarvoItemLibrary*>(first)->GetVersion(), 2);

    // A partial record (a removed object, a nested parent) leaves the item as it was.
    TarvoItem* kept = TarvoItem::Create(RecordBuilder(8, 20, 9).Text(5, L"").Record(), true);
    EXPECT_EQ(kept, first);
    EXPECT_EQ(first->GetName(), L"Logos 2");
    // The three pointers are equal, but each Create added a reference, so the item has to be
    // released three times.
    TarvoItem::ReleaseItems({first, refreshed, kept});
}

TEST_F(ItemCache, AnItemReadsACopyOfItsRecordThatEachRefreshReplaces)
{
    const RecordBuilder property = Entry(12).Int(0, 4).Text(1, L"Uso").Bool(4, true);
    // The name is at position 5, the version at 6 and the extra properties at 8. The later update
    // leaves out the last two.
    RecordBuilder record = RecordBuilder(8, 21, 9).Text(5, L"Logos").Int(6, 3).List(8, {&property});
    TarvoItem* item = TarvoItem::Create(record.Record(), false);
    auto* library = dynamic_cast<TarvoItemLibrary*>(item);
    ASSERT_NE(library, nullptr);
    // The answer the record came from changes or goes; the item keeps what it read.
    SetTextItem(record.Array(), 5, L"Otro");
    EXPECT_EQ(item->GetName(), L"Logos");
    // Its lists are read into the item's own structures, not kept twice.
    EXPECT_EQ(library->GetRecord().Get(SOLibrary::ExtraProperties), nullptr);
    ASSERT_EQ(item->GetExtraProperties().size(), 1u);
    EXPECT_EQ(item->GetExtraProperties()[0].GetLabel(), L"Uso");

    // A value the newer record no longer has reads as none.
    item->Update(RecordBuilder(8, 21, 9).Text(5, L"Logos 3").Record());
    EXPECT_EQ(item->GetName(), L"Logos 3");
    EXPECT_EQ(library->GetVersion(), 0);
    EXPECT_TRUE(item->GetExtraProperties().empty());
    item->Release();
}

// Follows the count: two Creates make 2, the first Release leaves 1, Find raises it to 2 and its
// Release brings it back to 1. The last Release reaches 0, and the next Find gives null.
TEST_F(ItemCache, TwoCreatesAndTwoReleasesLeaveNothingToFind)
{
    const RecordBuilder record = RecordBuilder(13, 5, 5).Text(4, L"Ana");
    TarvoItem* a = TarvoItem::Create(record.Record(), false);
    TarvoItem* b = TarvoItem::Create(record.Record(), false);
    ASSERT_EQ(a, b);
    a->Release();
    TarvoItem* found = TarvoCacheItems::Instance().Find(5, 13);
    EXPECT_EQ(found, a);
    found->Release();
    b->Release();
    EXPECT_EQ(TarvoCacheItems::Instance().Find(5, 13), nullptr);
}

TEST_F(ItemCache, KeysOfIdAndKindNeverCollide)
{
    // The key is the id times 100 plus the kind, so id 7 of kind 5 is 705 and id 5 of kind 7 is
    // 507. The page and the document below have exactly these two keys.
    EXPECT_EQ(MakeItemKey(7, 5), 705);
    EXPECT_EQ(MakeItemKey(5, 7), 507);
    TarvoItem* page = TarvoItem::Create(RecordBuilder(5, 7).Record(), false);
    TarvoItem* document = TarvoItem::Create(RecordBuilder(7, 5, 10).Record(), false);
    EXPECT_NE(page, document);
    // In 32 bits both keys of these two would be 106.
    TarvoItem* entity = TarvoItem::Create(RecordBuilder(6, 1).Text(8, L"Entity").Record(), false);
    // 42949674 times 100 plus 2 is 4294967402, which is 106 more than 2 to the power of 32. Id 1
    // of kind 6 is also 106, so the key needs more than 32 bits to keep the two apart.
    TarvoItem* group = TarvoItem::Create(RecordBuilder(2, 42949674, 19).Text(5, L"Group").Record(), false);
    EXPECT_NE(entity, group);
    EXPECT_EQ(entity->GetName(), L"Entity");
    EXPECT_EQ(group->GetName(), L"Group");
    EXPECT_EQ(group->GetId(), 42949674);
    TarvoItem::ReleaseItems({page, document, entity, group});
}

class KindsWithoutItems : public ItemsFixture, public testing::WithParamInterface<int32_t>
{
};

// Such a kind must give a null item, an empty type name and an unchanged cache count. The count is
// compared with the one taken just before, so items cached earlier do not disturb the check.
TEST_P(KindsWithoutItems, GiveNoneAndLeaveTheCacheAlone)
{
    const std::size_t before = TarvoCacheItems::Instance().GetCount();
    EXPECT_EQ(TarvoItem::Create(RecordBuilder(GetParam(), 9).Record(), false), nullptr);
    EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), before);
    EXPECT_EQ(TarvoItem::GetTypeNameForType(GetParam()), L"");
}

// Besides the gaps between the kinds that have items, this tries zero and a negative kind, which
// must give null in the same way.
INSTANTIATE_TEST_SUITE_P(Kinds, KindsWithoutItems, testing::Values(0, 10, 11, 15, 17, 19, -1));

TEST_F(ItemCache, TypeNamesComeFromTheClassOfEachKind)
{
    const std::vector<std::pair<int32_t, std::wstring>> names = {{1, L"Publication"},
                                                                 {2, L"Instance group"},
                                                                 {3, L"Publication instance"},
                                                                 {4, L""},
                                                                 {5, L"Page"},
                                                                 {6, L"Information entity"},
                                                                 {7, L"Document"},
                                                                 {8, L"Library"},
                                                                 {9, L"Advertisement"},
                                                                 {12, L"Task"},
                                                                 {13, L"User"},
                                                                 {14, L"Department"},
                                                                 {16, L"Binaries"},
                                                                 {18, L"Sketch"}};
    for (const auto& [kind, name] : names)
        EXPECT_EQ(TarvoItem::GetTypeNameForType(kind), name) << kind;
    // Asking for a type name must not leave an item behind, so the count has to match the one the
    // fixture took at the start.
    EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), cachedAtStart_) << "a blank item was cached";
}

// The flag does not count: a second try fails while it is set, and one UnlockBusy is enough to
// make it free again.
TEST_F(ItemCache, TheBusyFlagIsTakenOnceUntilCleared)
{
    TarvoItem* item = TarvoItem::Create(RecordBuilder(16, 3, 16).Text(5, L"photo.JPG").Record(), false);
    EXPECT_TRUE(item->TryLockBusy());
    EXPECT_FALSE(item->TryLockBusy());
    item->UnlockBusy();
    EXPECT_TRUE(item->TryLockBusy());
    item->UnlockBusy();
    item->Release();
}
