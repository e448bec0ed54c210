// Server-bound pages and page items: accessors over their records, the EI a nested frame
// belongs to, page-level work (template boxes, copies, tag replacement, marks, dumps) and the
// preview images of the boxes of checked-out EIs.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoDocumentState.h"
#include "session/api/ITarvoPageMarks.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/records/DocumentRecords.h"

#include "common/TextConversions.h"

namespace
{
// Builds a fresh server document for each test, gives its first page a known record, and offers
// helpers that put text frames on that page's spread and read their text back. The tests write
// through box, page and document handles and then read through the same handles, the raw record
// bytes, the host's objects or the exported image files. A handle made before a document-wide
// operation must show that operation's result, so the tests keep their handles and simply ask them
// again. Steps within a test build on each other, above all in the preview test, where the stored
// fingerprints decide what the next export does.
class KivraItems : public KivraFixture
{
protected:
    // The layer, spread and page are looked up in the body because D() needs doc_ to be
    // constructed first. The numbers 1001, 3 and 2 are what the page tests expect to read back.
    KivraItems() : doc_(NewServerDocument(L"items", 2, 60))
    {
        layer_ = D().GetLayers().front();
        spread_ = D().GetSpreads().front();
        page_ = KivraPage(&D(), D().GetPages(spread_).front());
        NorlaVrellPageData data(page_);
        data.SetPageId(1001);
        data.SetEIId(3);
        data.SetOrder(2);
    }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }

    // Puts the frame on the first spread and layer. An eiId of 0 gives a box that belongs to no EI
    // of its own.
    KivraPageItem Text(juce::Rectangle<double> bounds, const std::u16string& text, int32_t eiId)
    {
        KivraPageItem item(&D(), host::TextStories::CreateTextFrame(D(), spread_, layer_, bounds, text));
        item.SetEIId(eiId);
        return item;
    }

    // The text belongs to the story, not to the frame, so the frame's story is looked up first.
    std::u16string TextOf(const KivraPageItem& item)
    {
        return host::TextStories::GetText(D(), host::TextStories::GetStory(D(), item.GetUID()));
    }

    KivraDocument doc_;
    host::UID layer_ = 0, spread_ = 0;
    KivraPage page_;
};
} // namespace

TEST_F(KivraItems, AccessorsReadAndChangeOneFieldOfTheRecord)
{
    KivraPageItem box = Text({10, 10, 100, 40}, u"Caja", 0);
    box.SetBoxId(4);
    box.SetHasPreview(true);
    box.SetPreviewName(L"caja.png");
    box.SetTagObjectType(6);
    box.SetTagObjectId(70);
    box.SetTagIndex(2);
    // The tag name, like the document id below, is checked through the dump at the end of the
    // setters' checks, not through a getter.
    box.SetTagName(L"titulo");
    box.SetBinaryId(900);
    box.SetEIType(1);
    box.SetDocumentId(60);
    box.SetIsTemplate(true);
    box.SetVirtualPathId(8);
    box.SetRelativeVirtualPath(L"a/b.pdf");
    box.SetReplaceTags(true);
    box.SetItemKind(1);
    box.SetItemId(33);
    box.SetNoFixedImageWidth(true);
    box.SetSnapshotHash("h==");
    box.SetPreviewLinksOk(true);
    box.SetIsMath(true);
    box.SetMathFilePath("m.eps");

    EXPECT_EQ(box.GetBoxId(), 4);
    EXPECT_TRUE(box.GetHasPreview());
    EXPECT_EQ(box.GetPreviewName(), L"caja.png");
    EXPECT_EQ(box.GetTagObjectType(), 6u);
    EXPECT_EQ(box.GetTagObjectId(), 70);
    EXPECT_EQ(box.GetTagIndex(), 2);
    EXPECT_EQ(box.GetBinaryId(), 900);
    EXPECT_EQ(box.GetEIType(), 1);
    EXPECT_TRUE(box.IsTemplate());
    EXPECT_EQ(box.GetVirtualPathId(), 8);
    EXPECT_EQ(box.GetRelativeVirtualPath(), L"a/b.pdf");
    EXPECT_TRUE(box.GetReplaceTags());
    EXPECT_EQ(box.GetItemKind(), 1);
    EXPECT_EQ(box.GetItemId(), 33);
    EXPECT_TRUE(box.GetNoFixedImageWidth());
    EXPECT_EQ(box.GetSnapshotHash(), "h==");
    EXPECT_TRUE(box.GetPreviewLinksOk());
    EXPECT_TRUE(box.IsMath());
    EXPECT_EQ(box.GetMathFilePath(), "m.eps");
    // The key pairs the box's EI, 0 here, with its box id 4.
    EXPECT_EQ(box.GetBoxKey(), KivraBoxKey(0, 4));
    // The dump is compared whole, so the order, the labels and the odd spacing are part of what is
    // fixed. The relative virtual path appears under "Tag registration", and the snapshot hash and
    // the math fields are not printed.
    EXPECT_EQ(box.DumpText(),
              L"PageItem\nTipo: 1\nID: 33\nID de caja: 4\nID de documento: 60\nID EI: 0\n"
              L"EI Automatica : 0\nTipo EI: 1\nTag Tipo Objeto: 6\nTag Id objeto: 70\n"
              L"Nombre del Previo: caja.png\nTag Index: 2\nTag Nombre: titulo\nID de binario: 900\n"
              L"Es plantilla: 1\nID virtual path: 8\nTag registration: a/b.pdf\nEs Replace tags: 1\n"
              L"No fixed image width: 1\n\n");

    // An item without a frame reads as zero and ignores writes, so callers need no check before
    // using the accessors.
    KivraPageItem null;
    EXPECT_EQ(null.GetBoxId(), 0);
    null.SetBoxId(3);
    EXPECT_EQ(null.GetBoxId(), 0);

    // A document-wide box id for a box that has none.
    KivraPageItem fresh = Text({10, 100, 100, 40}, u"Otra", 0);
    // The second call replaces the id the first one gave. The result is 2 although box 4 exists,
    // so new ids do not continue from the highest one in use.
    fresh.AssignNewBoxId();
    fresh.AssignNewBoxId();
    EXPECT_EQ(fresh.GetBoxId(), 2);
}

TEST_F(KivraItems, ResetKeepsOnlyTheBinaryAndMovesTheRecordToTheNewKey)
{
    KivraPageItem box = Text({10, 10, 100, 40}, u"Foto", 0);
    {
        NorlaVrellItemData data(box);
        data.SetBinaryId(900);
        data.SetBoxId(7);
        data.SetEIId(5);
    }
    // Moves the record's bytes to key 0xC1A00, so that the reset finds the data under that key
    // alone. The bytes are taken before the removal, which would otherwise lose them.
    const auto stored = BlackBox(box.GetUIDRef(), 0xC1A01);
    D().RemoveBlackBoxData(box.GetUID(), 0xC1A01);
    PutBlackBox(box.GetUIDRef(), 0xC1A00, *stored);

    box.ResetItemData();
    EXPECT_FALSE(BlackBox(box.GetUIDRef(), 0xC1A00).has_value());
    ASSERT_TRUE(BlackBox(box.GetUIDRef(), 0xC1A01).has_value());
    // Starting from a default record and setting the binary alone makes the comparison cover every
    // other field: box id 7 and EI 5 must be back at their defaults.
    NorlaVrellItemData::Stored expected;
    expected.binaryId = 900;
    EXPECT_EQ(NorlaVrellItemData(box).GetStored(), expected);
}

TEST_F(KivraItems, NestedFramesBelongToTheEIOfWhatHoldsThem)
{
    // An EI whose linked id is 0 is a trap: a lookup of 0 among the linked ids would find EI 8,
    // and the frames without an EI below would no longer read 0.
    doc_.SetEILinkedId(8, 0);
    KivraPageItem holder = Text({10, 10, 200, 100}, u"Con un objeto anclado", 12);
    // Anchored at position 3 of the holder's text. It has no EI itself, so the owning EI has to be
    // found through the story to the holder's frame, which gives 12.
    const KivraPageItem anchored(
        &D(), host::TextStories::CreateInlineFrame(D(), host::TextStories::GetStory(D(), holder.GetUID()), 3,
                                                   {0, 0, 10, 10}, host::FrameContent::Graphic));
    EXPECT_EQ(anchored.GetEIId(), 0);
    EXPECT_EQ(anchored.GetOwningEIId(), 12);
    EXPECT_EQ(holder.GetOwningEIId(), 12);

    const host::UID a = D().CreateFrame(spread_, layer_, {300, 10, 20, 20}, host::FrameContent::Unassigned);
    const host::UID b = D().CreateFrame(spread_, layer_, {330, 10, 20, 20}, host::FrameContent::Unassigned);
    const host::UID group = D().CreateGroup({a, b});
    // The EI is set on the group alone, so a member has to look at its parent to get 14.
    KivraPageItem(&D(), group).SetEIId(14);
    EXPECT_EQ(KivraPageItem(&D(), a).GetOwningEIId(), 14);
    EXPECT_EQ(Text({10, 300, 20, 20}, u"", 0).GetOwningEIId(), 0);
}

TEST_F(KivraItems, PageAccessorsAndDump)
{
    // Links stored id 3 to EI 5. The page's record keeps 3, while GetEIId resolves it to 5; the
    // dump prints both, the stored one as the extra EI.
    doc_.SetEILinkedId(5, 3);
    EXPECT_EQ(page_.GetPageId(), 1001);
    EXPECT_EQ(page_.GetStoredEIId(), 3);
    EXPECT_EQ(page_.GetEIId(), 5);
    EXPECT_EQ(page_.DumpText(), L"Page\nNumber: 1\nID: 1001\nID EI: 5\nID Extra EI: 3\nOrden: 2\n\n");

    page_.SetTemplateMarkA(true);
    page_.SetAdvertsMark(true);
    // The marks are read from the page object's own interface, which shows that the page's setters
    // reach the host object. Mark B was not set and must stay false.
    auto marks =
        host::QueryObjectInterface<ITarvoPageMarks>(page_.GetUIDRef(), tarvo::session::kPageMarksIID);
    EXPECT_TRUE(marks->GetTemplateMarkA());
    EXPECT_FALSE(marks->GetTemplateMarkB());
    EXPECT_TRUE(marks->GetAdvertsMark());

    page_.ClearPageData();
    EXPECT_EQ(page_.GetPageId(), 0);
    EXPECT_EQ(page_.GetOrder(), 0);
    KivraPage().SetTemplateMarkB(true); // a null page has no marks
}

TEST_F(KivraItems, TemplateBoxesOfTheModelPageReplaceThePagesOwn)
{
    KivraPageItem old = Text({10, 10, 100, 40}, u"vieja plantilla", 0);
    old.SetIsTemplate(true);
    KivraPageItem kept = Text({10, 100, 100, 40}, u"se queda", 0);

    const host::UID modelSpread = D().GetSpreads()[1];
    const KivraPage model(&D(), D().GetPages(modelSpread).front());
    // Both model boxes carry the same box id 90, so copies that kept it would collide on the page.
    // The check for ids 1 and 2 shows that each copy gets a new one.
    for (const char16_t* text : {u"plantilla 1", u"plantilla 2"})
    {
        KivraPageItem item(
            &D(), host::TextStories::CreateTextFrame(D(), modelSpread, layer_, {20, 20, 100, 40}, text));
        item.SetIsTemplate(true);
        item.SetBoxId(90);
    }
    // An ordinary frame on the model page, which must not be copied.
    host::TextStories::CreateTextFrame(D(), modelSpread, layer_, {20, 200, 100, 40}, u"normal");
    auto state =
        host::QueryObjectInterface<ITarvoDocumentState>(doc_.GetUIDRef(), tarvo::session::kDocumentStateIID);
    // The flag is true before the copy and is checked again afterwards, so the operation has to
    // leave it as it found it.
    ASSERT_TRUE(state->GetState());

    page_.ApplyTemplateBoxes(model);

    EXPECT_TRUE(state->GetState());
    EXPECT_FALSE(D().Contains(old.GetUID()));
    std::vector<KivraPageItem> items;
    page_.GetPageItems(items, false, false, true, false);
    std::vector<std::u16string> texts;
    std::set<int32_t> boxIds;
    for (const KivraPageItem& item : items)
    {
        texts.push_back(TextOf(item));
        if (item.IsTemplate())
            boxIds.insert(item.GetBoxId());
    }
    // The order counts too: the page's own remaining box comes first, then the copies in the order
    // of the model page.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"se queda", u"plantilla 1", u"plantilla 2"}));
    EXPECT_EQ(boxIds, (std::set<int32_t>{1, 2}));
    (void)kept;
}

TEST_F(KivraItems, TagsAreReplacedInFramesThatAskForIt)
{
    KivraPageItem asks = Text({10, 10, 200, 40}, u"<A> y <B>", 0);
    asks.SetReplaceTags(true);
    KivraPageItem keeps = Text({10, 100, 200, 40}, u"<A>", 0);

    SDApplyDocPage layout;
    // The tag <A> is listed twice and the last entry wins, giving "tres". Replacing entry by entry
    // would give "uno", since no <A> would be left when the third entry came.
    for (const auto& [tag, text] : {std::pair{L"<A>", L"uno"}, {L"<B>", L"dos"}, {L"<A>", L"tres"}})
    {
        SDReplaceTag entry;
        entry.Set(SDReplaceTag::Tag, tag);
        entry.Set(SDReplaceTag::Replacement, text);
        layout.Append(SDApplyDocPage::Tags, entry);
    }
    page_.ReplaceTags(layout);
    EXPECT_EQ(TextOf(asks), u"tres y dos");
    EXPECT_EQ(TextOf(keeps), u"<A>");
}

TEST_F(KivraItems, PreviewsAreMadeForOutdatedBoxesOfCheckedOutEIs)
{
    // EI 5 is checked out and EI 6 is not, which decides below which boxes get an image.
    doc_.SetEIInfo(5, 5, 1001, true, false);
    doc_.SetEIInfo(6, 6, 1001, false, false);
    KivraPageItem wide = Text({10, 10, 300, 40}, u"Ancha", 5);
    wide.SetHasPreview(true);
    wide.SetPreviewName(L"wide.png");
    KivraPageItem free = Text({10, 100, 300, 40}, u"Libre", 5);
    free.SetHasPreview(true);
    free.SetPreviewName(L"free.png");
    free.SetNoFixedImageWidth(true);
    KivraPageItem tagged = Text({10, 200, 100, 40}, u"Etiqueta", 6);
    tagged.SetHasPreview(true);
    // The name tries to leave the folder. Its slash becomes an underscore, so the file lands
    // inside previews as ".._outside.png".
    tagged.SetPreviewName(L"../outside.png");
    // The box's own EI 6 is not checked out, but its tag points at EI 5, and that is enough for a
    // preview. The box notOut has the same EI and no such tag, so it gets none.
    tagged.SetTagObjectType(16);
    tagged.SetTagObjectId(5);
    KivraPageItem notOut = Text({10, 300, 100, 40}, u"Fuera", 6);
    notOut.SetHasPreview(true);
    notOut.SetPreviewName(L"not.png");
    doc_.SetPreviewWidth(600);
    // The scale is in thousandths: 500 halves the 300 points of the free box to 150 pixels. Boxes
    // of fixed width ignore it and come out 600 wide.
    doc_.SetPreviewScale(500);

    std::filesystem::create_directories(folder_ / "previews");
    const std::wstring previews = Utf8ToWide((folder_ / "previews").string());
    ASSERT_TRUE(doc_.MakeItemPreviews(previews));

    // Gives 0 for a file that is missing or cannot be decoded, so either shows up as a wrong
    // width.
    const auto width = [&](const char* name)
    {
        const juce::Image image =
            juce::ImageFileFormat::loadFrom(juce::File((folder_ / "previews" / name).string()));
        return image.isValid() ? image.getWidth() : 0;
    };
    EXPECT_EQ(width("wide.png"), 600);       // 600 pixels across at 144 dpi, scale 1
    EXPECT_EQ(width("free.png"), 150);       // the document's 72 dpi at scale 0.5
    EXPECT_EQ(width(".._outside.png"), 600); // the tag's EI 5 is checked out
    EXPECT_FALSE(std::filesystem::exists(folder_ / "outside.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "previews" / "not.png"));
    using Preview = tarvo::session::SessionContentManager::Preview;
    // Untagged boxes are registered under type 6 with their EI, the tagged one under its tag's own
    // type and object id.
    EXPECT_EQ(tarvo_.ContentManager().GetPreviews(),
              (std::vector<Preview>{{6, 5, L"wide.png"}, {6, 5, L"free.png"}, {16, 5, L".._outside.png"}}));

    // Up to date once the fingerprints are stored; out of date again after a reset.
    doc_.UpdateItemSnapshotHashes();
    EXPECT_FALSE(wide.GetSnapshotHash().empty());
    // With the file gone, its absence after the next export proves that the box was skipped
    // because of its fingerprint; a missing file alone does not bring it back.
    std::filesystem::remove(folder_ / "previews" / "wide.png");
    ASSERT_TRUE(doc_.MakeItemPreviews(previews));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "previews" / "wide.png"));
    doc_.ResetPreviewHashes();
    EXPECT_TRUE(wide.GetSnapshotHash().empty());
    // The reset clears the fingerprints of boxes of checked-out EIs. This box has one, although it
    // got no preview, and keeps it.
    EXPECT_FALSE(notOut.GetSnapshotHash().empty());
    ASSERT_TRUE(doc_.MakeItemPreviews(previews));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "previews" / "wide.png"));

    // A missing folder makes the export fail.
    doc_.ResetPreviewHashes();
    // The reset just before matters: boxes that are up to date are skipped, so the missing folder
    // might never be touched.
    EXPECT_FALSE(doc_.MakeItemPreviews(previews + L"/missing"));
}

TEST_F(KivraItems, ServerDataIsClearedFromBoxesPagesAndRecord)
{
    KivraPageItem box = Text({10, 10, 100, 40}, u"Caja", 5);
    box.SetBinaryId(44);
    box.SetLocked(true);
    box.SetContentFlag(true);
    doc_.SetEIInfo(5, 5, 1001, true, true);
    // Writes the document's record first, so that its absence at the end is the work of the
    // clearing.
    doc_.SaveRecord();

    doc_.ClearServerData();
    // Reads the stored id, since GetEIId could give a resolved one. The binary id survives the
    // clearing, as it does a reset.
    EXPECT_EQ(box.GetStoredEIId(), 0);
    EXPECT_EQ(box.GetBinaryId(), 44);
    EXPECT_FALSE(box.GetContentFlag());
    EXPECT_EQ(page_.GetPageId(), 0);
    EXPECT_EQ(doc_.GetDocId(), 0);
    EXPECT_FALSE(BlackBox(doc_.GetUIDRef(), 0xC1A00).has_value());
}
