// The records the plug-in stores in documents: golden blobs of every version written byte by
// byte, round trips, the older key, erasing, and damaged blobs.

#include "tests/commonVrell/BlobBuilder.h"
#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/NorlaItemBlackBoxSerializer.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellMathData.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "common/NorlaMemSerializer.h"
#include "host/kernel/ObjectInterfaces.h"
#include "session/api/ITarvoBlobStore.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
using Stored = NorlaVrellItemData::Stored;

// The payload of an item record of the version, with the values of `d` in its rows.
BlobBuilder ItemPayload(int32_t version, const Stored& d, const std::wstring& ignoredText = L"x")
{
    // The order of these calls is the stored layout. A later version only adds rows, and 7, 9 and
    // 10 add none, so 6 and 7 differ only in their leading number, as do 8, 9 and 10.
    BlobBuilder b;
    b.I32(version).I32(d.itemKind).I32(d.itemId).Bool(d.isTemplate);
    b.Bool(d.reservedFlags[0]).Bool(d.reservedFlags[1]).Bool(d.reservedFlags[2]);
    b.WStr(d.reservedText1).I32(d.reservedValue1).I32(d.boxId);
    for (int32_t v : d.reservedValues)
        b.I32(v);
    b.WStr(d.reservedText2).I32(d.reservedValue2).I32(d.eiId).Bool(d.automaticEI).U32(d.tagObjectType);
    b.I32(d.tagObjectId).I32(d.tagIndex).WStr(d.tagName).Bool(d.hasPreview).WStr(d.previewName);
    // The false and the two zeros have no field in Stored. They still take up room, and the
    // rewrite test compares them byte for byte.
    b.Bool(false).U32(0).U32(0).I32(d.binaryId);
    // This text has no field either, but the reader must step over it for eiType behind it to load
    // correctly.
    if (version >= 2)
        b.WStr(ignoredText);
    b.I32(d.eiType);
    if (version >= 3)
        b.I32(d.documentId);
    if (version >= 4)
        b.U32(0);
    if (version >= 5)
        b.I32(d.virtualPathId).WStr(d.relativeVirtualPath);
    if (version >= 6)
        b.Bool(d.replaceTags);
    if (version >= 8)
        b.Bool(d.noFixedImageWidth).Str(d.snapshotHash).Bool(d.previewLinksOk);
    return b;
}

// The values set here differ from what a reset field holds, so a row that fails to load shows up.
// reservedFlags[1] is left out so that the three flags are not all alike.
Stored FullRecord()
{
    Stored d;
    d.itemKind = 1;
    d.itemId = 77;
    d.isTemplate = true;
    d.reservedFlags[0] = true;
    d.reservedFlags[2] = true;
    d.reservedText1 = L"r1";
    d.reservedValue1 = 5;
    d.boxId = 42;
    d.reservedValues[0] = 6;
    d.reservedValues[1] = 7;
    d.reservedValues[2] = 8;
    d.reservedValues[3] = 9;
    d.reservedText2 = L"r2";
    d.reservedValue2 = 10;
    d.eiId = 300;
    d.automaticEI = true;
    d.tagObjectType = 6;
    d.tagObjectId = 301;
    d.tagIndex = 3;
    // The accented letter checks that wide strings keep characters outside ASCII.
    d.tagName = L"T\u00edtulo";
    d.hasPreview = true;
    d.previewName = L"p.png";
    d.binaryId = 900;
    d.eiType = 1;
    d.documentId = 55;
    d.virtualPathId = 12;
    d.relativeVirtualPath = L"ads/a.pdf";
    d.replaceTags = true;
    d.noFixedImageWidth = true;
    d.snapshotHash = "aGFzaA==";
    d.previewLinksOk = true;
    return d;
}

// What a record of the version loads as: the fields it lacks keep their reset values.
Stored AsLoaded(int32_t version, Stored d)
{
    // The limits here must match the ones in ItemPayload. Versions 2 and 4 have no line because
    // their rows fill no field. A version 5 record, for example, keeps documentId 55 and
    // virtualPathId 12 but loses replaceTags and the three fields of version 8.
    if (version < 3)
        d.documentId = 0;
    if (version < 5)
        d.virtualPathId = 0, d.relativeVirtualPath.clear();
    if (version < 6)
        d.replaceTags = false;
    if (version < 8)
        d.noFixedImageWidth = false, d.snapshotHash.clear(), d.previewLinksOk = false;
    return d;
}

// Page records sit behind a blob store interface on the page, not under a black box key like item
// records. The buffer is sized from GetSize and then cut to the count Read returns.
std::string PageBlob(const host::UIDRef& page)
{
    auto store = host::QueryObjectInterface<ITarvoBlobStore>(page, tarvo::session::kPageDataIID);
    std::string bytes(store->GetSize(), '\0');
    bytes.resize(store->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// Writes the bytes as they are, so the caller passes a blob that is already framed.
void PutPageBlob(const host::UIDRef& page, const std::string& bytes)
{
    auto store = host::QueryObjectInterface<ITarvoBlobStore>(page, tarvo::session::kPageDataIID);
    store->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

class RecordsTest : public KivraFixture
{
protected:
    RecordsTest()
    {
        host::Document& doc = App().NewDocument(L"records", 1, 400, 600);
        const host::UID spread = doc.GetSpreads().front();
        item_ = VrellPageItem(&doc, doc.CreateFrame(spread, doc.GetLayers().front(), {10, 10, 50, 50},
                                                    host::FrameContent::Unassigned));
        page_ = VrellPage(&doc, doc.GetPages(spread).front());
    }

    VrellPageItem item_;
    VrellPage page_;
};
} // namespace

TEST_F(RecordsTest, ItemRecordOfEveryVersionLoadsIntoItsFields)
{
    const Stored full = FullRecord();
    // Goes one past version 9, the one records are written as: a version 10 blob with the same
    // rows loads in the same way.
    for (int32_t version = 1; version <= 10; ++version)
    {
        SCOPED_TRACE(version);
        PutBlackBox(item_.GetUIDRef(), 0xC1A01, ItemPayload(version, full).Frame());
        const NorlaVrellItemData record(item_);
        EXPECT_EQ(record.GetStored(), AsLoaded(version, full));
        // Loading must not count as a change, or merely looking at a record would rewrite it.
        EXPECT_FALSE(record.IsDirty());
    }
}

TEST_F(RecordsTest, RewrittenItemRecordIsVersionNineWithItsReservedValues)
{
    PutBlackBox(item_.GetUIDRef(), 0xC1A01, ItemPayload(5, FullRecord()).Frame());
    // The record is a temporary, destroyed at the end of this statement, so the change has to be
    // stored by then.
    NorlaVrellItemData(item_).SetBoxId(43);

    Stored expected = AsLoaded(5, FullRecord());
    expected.boxId = 43;
    // Loaded as version 5 and written as 9: the rows that version 5 lacks are now present with
    // their reset values, and the reserved values come back unchanged.
    EXPECT_EQ(BlackBox(item_.GetUIDRef(), 0xC1A01), ItemPayload(9, expected, L"").Frame());
    EXPECT_EQ(NorlaVrellItemData(item_).GetStored(), expected);
}

TEST_F(RecordsTest, ItemWithoutRecordReadsZeroAndUnchangedRecordStoresNothing)
{
    {
        // The inner block ends the record's life before the keys are checked, so a store on
        // destruction would be noticed.
        NorlaVrellItemData record(item_);
        EXPECT_EQ(record.GetStored(), Stored{});
        // Setting a field to the value it already has leaves the record unchanged.
        record.SetBoxId(0);
        record.SetTagName(L"");
        EXPECT_FALSE(record.IsDirty());
    }
    EXPECT_TRUE(item_.GetDatabase()->GetBlackBoxKeys(item_.GetUID()).empty());
}

TEST_F(RecordsTest, OlderKeyIsReadUntilTheFirstSaveAndRemoveErasesBoth)
{
    PutBlackBox(item_.GetUIDRef(), 0xC1A00, ItemPayload(9, FullRecord()).Frame());
    EXPECT_EQ(NorlaVrellItemData(item_).GetBoxId(), 42);

    NorlaVrellItemData(item_).SetBoxId(44);
    // Saving writes only the newer key and leaves the older blob, which still says 42. Reading 44
    // below therefore shows that the newer key wins.
    EXPECT_TRUE(BlackBox(item_.GetUIDRef(), 0xC1A00).has_value());
    EXPECT_TRUE(BlackBox(item_.GetUIDRef(), 0xC1A01).has_value());
    EXPECT_EQ(NorlaVrellItemData(item_).GetBoxId(), 44);

    {
        NorlaVrellItemData record(item_);
        // Both keys have to go: if only the newer were erased, the older blob would bring box 42
        // back.
        record.Remove();
        record.SetBoxId(45); // a removed record never stores again
    }
    EXPECT_FALSE(BlackBox(item_.GetUIDRef(), 0xC1A00).has_value());
    EXPECT_FALSE(BlackBox(item_.GetUIDRef(), 0xC1A01).has_value());
    EXPECT_EQ(NorlaVrellItemData(item_).GetBoxId(), 0);
}

TEST_F(RecordsTest, DamagedItemBlobsLoadAsNoRecordOrAsFarAsTheyGo)
{
    const std::string payload = ItemPayload(9, FullRecord()).Payload();
    struct Case
    {
        const char* name;
        std::string blob;
        int32_t boxId;
        std::wstring tagName;
    };
    // Where the announced length is zero or more than the blob holds, nothing is loaded, although
    // the payload behind it is complete. Where the length agrees but the payload stops early,
    // fields are kept up to the cut, so box 42 survives and the tag name does not. The length
    // 0xFFFFFFFF also catches a check that adds to it in 32 bits, where adding 1 already gives 0.
    const Case cases[] = {
        {"announces more than it holds",
         BlobBuilder().Raw(payload).FrameAnnouncing(uint32_t(payload.size() + 1)), 0, L""},
        {"announces four gigabytes", BlobBuilder().Raw(payload).FrameAnnouncing(0xFFFFFFFFu), 0, L""},
        {"announces nothing", BlobBuilder().Raw(payload).FrameAnnouncing(0), 0, L""},
        {"header cut short", std::string("\x01\x00\x00", 3), 0, L""},
        // Cut inside the tag name: what came before it stays.
        {"payload cut short", BlobBuilder().Raw(payload.substr(0, 80)).Frame(), 42, L""},
        {"string longer than the payload",
         BlobBuilder().I32(9).I32(0).I32(0).Bool(false).Raw("\0\0\0").U32(1000).Frame(), 0, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutBlackBox(item_.GetUIDRef(), 0xC1A01, c.blob);
        const NorlaVrellItemData record(item_);
        EXPECT_EQ(record.GetBoxId(), c.boxId);
        EXPECT_EQ(record.GetTagName(), c.tagName);
        // Zero in every case, because binaryId is stored after the tag name and no case gets that
        // far.
        EXPECT_EQ(record.GetBinaryId(), 0);
    }
}

TEST_F(RecordsTest, PageRecordVersionsLoadAndAClearedPageHoldsAnEmptyFrame)
{
    for (int32_t version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        BlobBuilder b;
        b.I32(version).I32(5001).I32(3).I32(4).I32(600);
        // Two values from version 2 on that none of the getters below return; version 3 adds
        // nothing more.
        if (version >= 2)
            b.U32(0).U32(0);
        PutPageBlob(page_.GetUIDRef(), b.Frame());
        const NorlaVrellPageData record(page_);
        EXPECT_EQ(record.GetPageId(), 5001);
        EXPECT_EQ(record.GetPageIndex(), 3);
        EXPECT_EQ(record.GetOrder(), 4);
        EXPECT_EQ(record.GetEIId(), 600);
    }

    // The loop left a version 3 blob, and saving it writes version 2 with the other three values
    // kept.
    NorlaVrellPageData(page_).SetOrder(7);
    EXPECT_EQ(PageBlob(page_.GetUIDRef()),
              BlobBuilder().I32(2).I32(5001).I32(3).I32(7).I32(600).U32(0).U32(0).Frame());

    // Clearing a page stores a frame without payload instead of removing the blob, and such a
    // frame loads as zeros.
    NorlaVrellPageData(page_).Clear();
    EXPECT_EQ(PageBlob(page_.GetUIDRef()), BlobBuilder().Frame());
    const NorlaVrellPageData cleared(page_);
    EXPECT_EQ(cleared.GetPageId() + cleared.GetPageIndex() + cleared.GetOrder() + cleared.GetEIId(), 0);
}

TEST_F(RecordsTest, FormulaRecordOfAnyVersionReadsLikeVersionOne)
{
    // The version number selects nothing here: 1, 2 and 7 are read with the same two rows.
    for (int32_t version : {1, 2, 7})
    {
        SCOPED_TRACE(version);
        PutBlackBox(item_.GetUIDRef(), 0xC1A14, BlobBuilder().I32(version).Bool(true).Str("f/m.eps").Frame());
        const NorlaVrellMathData record(item_);
        EXPECT_TRUE(record.GetIsMath());
        EXPECT_EQ(record.GetFilePath(), "f/m.eps");
    }
    // The newer key has to be removed first, or it would hide the record under the older one.
    item_.GetDatabase()->RemoveBlackBoxData(item_.GetUID(), 0xC1A14);
    PutBlackBox(item_.GetUIDRef(), 0xC1A13, BlobBuilder().I32(1).Bool(true).Str("old.eps").Frame());
    EXPECT_EQ(NorlaVrellMathData(item_).GetFilePath(), "old.eps");
    NorlaVrellMathData(item_).SetFilePath("new.eps");
    // The formula flag read from the older key is carried into the newer one, although only the
    // path was set.
    EXPECT_EQ(BlackBox(item_.GetUIDRef(), 0xC1A14), BlobBuilder().I32(1).Bool(true).Str("new.eps").Frame());
    EXPECT_TRUE(BlackBox(item_.GetUIDRef(), 0xC1A13).has_value());
}

TEST(DocEiInfo, WrittenAndReadBackKeepsEverythingButTheName)
{
    NorlaDocEiInfo entry(31);
    entry.FirstFlag = true;
    entry.CheckedOutContent = true;
    entry.PageId = 700;
    entry.Name = L"Nota";
    entry.EIKind = 2;
    entry.InLayout = true;
    entry.LinkedId = 29;

    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(entry.Write(writer));
    const std::string bytes(static_cast<const char*>(writer.Data()), writer.Size());
    // The second of the three flags was never set on the entry, hence the false between two trues.
    EXPECT_EQ(bytes, BlobBuilder()
                         .I32(31)
                         .Bool(true)
                         .Bool(false)
                         .Bool(true)
                         .I32(700)
                         .WStr(L"Nota")
                         .I32(2)
                         .Bool(true)
                         .I32(29)
                         .Payload());

    // The same serializer is read back, so its position must return to the start first.
    writer.Rewind();
    NorlaDocEiInfo read;
    ASSERT_TRUE(read.Read(writer));
    NorlaDocEiInfo expected = entry;
    // The name is in the bytes, but Read does not keep it. It must still pass over it, or EIKind,
    // InLayout and LinkedId would be read from the wrong place.
    expected.Name.clear();
    EXPECT_EQ(read, expected);
}
