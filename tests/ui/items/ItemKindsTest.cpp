// Items built from synthetic records of each kind: the fields the displays read, with the rules
// that are more than a copy.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/items/ItemsFixture.h"

#include "ui/items/kinds/TarvoItemDocument.h"
#include "ui/items/kinds/TarvoItemInstanceGroup.h"
#include "ui/items/kinds/TarvoItemPage.h"
#include "ui/items/kinds/TarvoItemPublicity.h"
#include "ui/items/kinds/TarvoItemSketch.h"
#include "ui/items/kinds/TarvoItemTask.h"

#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "tests/support/TempFolder.h"

#include "common/FileUtils.h"
#include "common/TextConversions.h"

#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Made and released by the test.
struct ItemRef
{
    // Takes over the reference that Create returned, without adding one. Null is accepted, because
    // Create gives null for some kinds.
    explicit ItemRef(TarvoItem* made) : item(made) {}
    // A copy would release the same reference a second time.
    ItemRef(const ItemRef&) = delete;
    ~ItemRef()
    {
        if (item != nullptr)
            item->Release();
    }
    TarvoItem* operator->() const { return item; }
    template <class T>
    T& As() const
    {
        // Casting to a reference throws std::bad_cast when the item is of another class, so a
        // wrong kind fails the test instead of giving a null pointer.
        return dynamic_cast<T&>(*item);
    }
    TarvoItem* item;
};

RecordBuilder Channel(int32_t id, const std::wstring& name, bool assigned)
{
    RecordBuilder channel = Entry(5);
    // The last two positions hold different values, so the check that GetValue4 gives 4 cannot
    // pass by reading its neighbour at position 3.
    channel.Int(0, id).Text(1, name).Bool(2, assigned).Int(3, 3).Int(4, 4);
    return channel;
}

// The two lists are parallel: the values at one index in both form one module. They may differ in
// length, which the sketch case uses.
RecordBuilder SketchPage(int32_t key, std::initializer_list<int32_t> first,
                         std::initializer_list<int32_t> second)
{
    RecordBuilder page = Entry(3);
    page.Int(0, key).Ints(1, first).Ints(2, second);
    return page;
}

// The record is a function, so it is built when the test runs and not when the table of cases is
// made, which happens before any test starts.
struct KindCase
{
    const char* name;
    std::function<RecordBuilder()> record;
    std::function<void(const ItemRef&)> check;
};

// In the task cases, position 4 holds the receptor user's id and 5 the department's, with their
// names at 18 and 8. A user id of zero falls back to the department, and with neither id the name
// is empty even though both texts are filled.
std::vector<KindCase> KindCases()
{
    return {
        {"PageNameIsItsTarvoNumberEvenWithATextInItem18",
         [] { return RecordBuilder(5, 70).Text(18, L"Portada").Int(16, 1234567).Int(12, 3); },
         [](const ItemRef& item)
         {
             // The number at position 16 wins over the text at 18, so the page is "1234567" and
             // not "Portada".
             EXPECT_EQ(item->GetName(), L"1234567");
             EXPECT_EQ(item->GetSubType(), 3);
             EXPECT_EQ(item->GetTypeName(), L"Page");
             EXPECT_EQ(item->GetTypeKey(), "Page");
         }},
        {"PageColourZeroReadsWhiteAndOthersStay",
         [] { return RecordBuilder(5, 71).Int(31, 0).Int(24, 1500).Int(8, 12); },
         [](const ItemRef& item)
         {
             // Zero in the record reads as white. The next case checks that another colour passes
             // through unchanged.
             EXPECT_EQ(item.As<TarvoItemPage>().GetStageColour(), 0xFFFFFF);
             // The record holds the gutter in thousandths: 1500 reads as 1.5.
             EXPECT_DOUBLE_EQ(item.As<TarvoItemPage>().GetHorizontalGutter(), 1.5);
             EXPECT_EQ(item.As<TarvoItemPage>().GetDocumentVersionText(), L"12");
         }},
        {"PageColourKeepsANonZeroValue", [] { return RecordBuilder(5, 72).Int(31, 0x123456); },
         [](const ItemRef& item) { EXPECT_EQ(item.As<TarvoItemPage>().GetStageColour(), 0x123456); }},
        {"PageFromItemTakesPagesOnly", [] { return RecordBuilder(5, 73).Int(8, 12); },
         [](const ItemRef& item)
         {
             EXPECT_EQ(TarvoItemPage::FromItem(item.item), &item.As<TarvoItemPage>());
             EXPECT_EQ(item.As<TarvoItemPage>().GetDocumentVersion(), 12);
             const ItemRef entity(TarvoItem::Create(RecordBuilder(6, 74).Record(), false));
             // Another kind of item and a null pointer both give null, so a caller can pass
             // whatever it has and test the result.
             EXPECT_EQ(TarvoItemPage::FromItem(entity.item), nullptr);
             EXPECT_EQ(TarvoItemPage::FromItem(static_cast<TarvoItem*>(nullptr)), nullptr);
         }},
        {"APageRefreshRebuildsItsObjectFunctions",
         []
         {
             RecordBuilder nine = Entry(6);
             nine.Int(0, 9);
             RecordBuilder four = Entry(6);
             four.Int(0, 4);
             return RecordBuilder(5, 75).List(30, {&nine, &four});
         },
         [](const ItemRef& item)
         {
             // The entries arrive as 9, 4 and are kept as a set, so their order in the record does
             // not matter. The update without a list must empty the set rather than keep the old
             // values.
             EXPECT_EQ(item.As<TarvoItemPage>().GetObjectFunctions(), (std::set<int32_t>{4, 9}));
             item->Update(RecordBuilder(5, 75).Record());
             EXPECT_TRUE(item.As<TarvoItemPage>().GetObjectFunctions().empty());
         }},
        {"TaskWithoutReceptorUserNamesItsDepartment",
         []
         { return RecordBuilder(12, 80, 30).Int(4, 0).Int(5, 7).Text(8, L"Maquetación").Text(18, L"ana"); },
         [](const ItemRef& item) { EXPECT_EQ(item.As<TarvoItemTask>().GetReceptorName(), L"Maquetación"); }},
        {"TaskWithAReceptorUserNamesTheUser",
         []
         { return RecordBuilder(12, 81, 30).Int(4, 9).Int(5, 7).Text(8, L"Maquetación").Text(18, L"ana"); },
         [](const ItemRef& item) { EXPECT_EQ(item.As<TarvoItemTask>().GetReceptorName(), L"ana"); }},
        {"TaskWithNeitherNamesNobody", [] { return RecordBuilder(12, 82, 30).Text(8, L"x").Text(18, L"y"); },
         [](const ItemRef& item) { EXPECT_EQ(item.As<TarvoItemTask>().GetReceptorName(), L""); }},
        {"SketchModulesSortBySecondThenFirstValue",
         []
         {
             const RecordBuilder a = SketchPage(1, {5, 1, 3, 9}, {2, 2, 1, 2});
             const RecordBuilder b = SketchPage(2, {4}, {4});
             const RecordBuilder c = SketchPage(1, {0, 7}, {1}); // the shorter list counts
             // Pages 1 and 3 of this list share key 1 and are merged. They give (5,2), (1,2),
             // (3,1), (9,2) and (0,1); the 7 has no partner and is dropped. Ordered by second
             // value and then by first, that is (0,1), (3,1), (1,2), (5,2), (9,2).
             return RecordBuilder(18, 90, 7).Text(3, L"Plan").List(6, {&a, &b, &c});
         },
         [](const ItemRef& item)
         {
             const auto& pages = item.As<TarvoItemSketch>().GetModuleManager().GetPages();
             ASSERT_EQ(pages.size(), 2u);
             EXPECT_EQ(pages[0]->GetKey(), 1);
             using M = TarvoItemSketch::ModuleManager::Module;
             EXPECT_EQ(pages[0]->GetModules(), (std::vector<M>{{0, 1}, {3, 1}, {1, 2}, {5, 2}, {9, 2}}));
             EXPECT_EQ(pages[1]->GetModules(), (std::vector<M>{{4, 4}}));
             EXPECT_EQ(item->GetName(), L"Plan");
         }},
        {"TheFirstChannelOfAnIdWins",
         []
         {
             const RecordBuilder first = Channel(3, L"Web", true);
             const RecordBuilder repeat = Channel(3, L"Papel", false);
             const RecordBuilder other = Channel(1, L"App", false);
             return RecordBuilder(6, 100).List(28, {&first, &repeat, &other});
         },
         [](const ItemRef& item)
         {
             const auto& channels = item->GetChannels();
             // Two channels remain of three: the repeated id 3 is dropped whole, so neither its
             // name nor its assigned flag touches the first one. The map is ordered by id, which
             // puts 1 at the front although it came last.
             ASSERT_EQ(channels.size(), 2u);
             EXPECT_EQ(channels.begin()->first, 1);
             EXPECT_EQ(channels.at(3).GetName(), L"Web");
             EXPECT_TRUE(channels.at(3).IsAssigned());
             EXPECT_EQ(channels.at(3).GetValue4(), 4);
         }},
        {"AdvertNameIsEmptyAndItsObservationsComeFromItem14",
         [] { return RecordBuilder(9, 110, 17).Text(4, L"AD-1").Text(14, L"Contraportada"); },
         [](const ItemRef& item)
         {
             // The code at position 4 does not stand in for the missing name; it is read through
             // GetCode.
             EXPECT_EQ(item->GetName(), L"");
             EXPECT_EQ(item->GetObservations(), L"Contraportada");
             EXPECT_EQ(item.As<TarvoItemPublicity>().GetCode(), L"AD-1");
         }},
    };
}

class ItemKinds : public ItemsFixture, public testing::WithParamInterface<KindCase>
{
};
} // namespace

TEST_P(ItemKinds, ReadTheirRecords)
{
    const RecordBuilder record = GetParam().record();
    const ItemRef item(TarvoItem::Create(record.Record(), false));
    // The checks follow the pointer without testing it, so a null item has to end the test here.
    ASSERT_NE(item.item, nullptr);
    GetParam().check(item);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, ItemKinds, testing::ValuesIn(KindCases()),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

using ItemParents = ItemsFixture;

TEST_F(ItemParents, ARefreshWithoutParentReleasesTheOldOne)
{
    const RecordBuilder publication = RecordBuilder(1, 300, 8).Text(4, L"Diario");
    const ItemRef group(TarvoItem::Create(RecordBuilder(2, 301, 19).Nested(14, publication).Record(), false));
    TarvoItem* parent = group->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetName(), L"Diario");
    // GetParent added a reference. If the test kept it, the publication would survive the update
    // and the last lookup would still find it.
    parent->Release();

    group->Update(RecordBuilder(2, 301, 19).Text(5, L"Grupo").Record());
    EXPECT_EQ(group->GetParent(), nullptr);
    EXPECT_EQ(group->GetName(), L"Grupo");
    // The group held the last reference to the publication, so dropping the parent also takes it
    // out of the cache.
    EXPECT_EQ(TarvoCacheItems::Instance().Find(300, 1), nullptr) << "the old parent is still alive";
}

// The nested record has the same kind and id as the cached publication but another name. The group
// must link to that same item, and "Full" must survive, since a nested record may hold less than
// the item already knows.
TEST_F(ItemParents, ANestedRecordNeverOverwritesTheCachedParent)
{
    const ItemRef publication(TarvoItem::Create(RecordBuilder(1, 310, 8).Text(4, L"Full").Record(), false));
    const RecordBuilder partial = RecordBuilder(1, 310, 8).Text(4, L"Partial");
    const ItemRef group(TarvoItem::Create(RecordBuilder(2, 311, 19).Nested(14, partial).Record(), false));
    TarvoItem* parent = group->GetParent();
    EXPECT_EQ(parent, publication.item);
    parent->Release();
    EXPECT_EQ(publication->GetName(), L"Full");
}

class DocumentPreview : public ItemsFixture
{
protected:
    // The folder depends on the current user, so the tests ask for it while the login data is
    // attached.
    fs::path PreviewFolder() { return WideToPath(KivraRepositorioLocal::ForCurrentUser().GetPreviewPath()); }
};

TEST_F(DocumentPreview, IsDeletedWithTheItemAndAMissingOneChangesNothing)
{
    const fs::path folder = PreviewFolder();
    WriteWholeFile(folder / "doc-1.png", "preview");
    WriteWholeFile(folder / "other.png", "kept");
    // Releasing the result of Create at once drops the last reference, and destroying the document
    // deletes the preview named at position 9.
    TarvoItem::Create(RecordBuilder(7, 400, 10).Text(9, L"doc-1.png").Record(), false)->Release();
    EXPECT_FALSE(fs::exists(folder / "doc-1.png"));

    TarvoItem::Create(RecordBuilder(7, 401, 10).Text(9, L"missing.png").Record(), false)->Release();
    EXPECT_TRUE(fs::exists(folder / "other.png"));
    EXPECT_EQ(ReadWholeFile(folder / "other.png"), "kept");
}

TEST_F(DocumentPreview, GoesWithAnItemThatOutlivesTheLogin)
{
    // The palettes that list documents go after shutdown has let the login data go.
    const fs::path folder = PreviewFolder();
    WriteWholeFile(folder / "doc-5.pdf", "preview");
    TarvoItem* item = TarvoItem::Create(RecordBuilder(7, 405, 10).Text(9, L"doc-5.pdf").Record(), false);
    // The item is made with the login data attached and destroyed without it, so its preview must
    // still be found at that point. Attaching again afterwards restores the login data for
    // whatever runs next.
    TarvoLoginData::Instance().Detach();
    item->Release();
    TarvoLoginData::Instance().Attach();
    EXPECT_FALSE(fs::exists(folder / "doc-5.pdf"));
}

TEST_F(DocumentPreview, AServerNameOutsideThePreviewFolderDeletesNothingThere)
{
    const fs::path folder = PreviewFolder();
    const fs::path outside = folder.parent_path() / "outside.png";
    WriteWholeFile(outside, "not a preview");
    // This is the name that "/etc/x.png" is reduced to, with each slash turned into an underscore.
    // Writing the file first lets its deletion prove the reduction.
    WriteWholeFile(folder / "_etc_x.png", "reduced name");
    // Joined to the folder as it stands, this name would reach the file one level up, and the ".."
    // in the next record would be the parent folder itself. The file outside has to survive both
    // releases.
    TarvoItem::Create(RecordBuilder(7, 402, 10).Text(9, L"../outside.png").Record(), false)->Release();
    TarvoItem::Create(RecordBuilder(7, 403, 10).Text(9, L"..").Record(), false)->Release();
    EXPECT_TRUE(fs::exists(outside));
    // An absolute name is reduced to one component inside the folder.
    TarvoItem::Create(RecordBuilder(7, 404, 10).Text(9, L"/etc/x.png").Record(), false)->Release();
    EXPECT_FALSE(fs::exists(folder / "_etc_x.png"));
}
