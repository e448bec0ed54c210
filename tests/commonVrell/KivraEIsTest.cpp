// The information entities (EIs) of a server document: entries, linked ids, and the passes that
// bring boxes into line with them.

#include "tests/commonVrell/KivraBoxesFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"

#include "host/model/PageItems.h"
#include "host/text/Adornments.h"
#include "host/text/TextStories.h"
#include "session/api/KivraDocRecord.h"

namespace
{
// The boxes fixture with boxes of any size and box id.
class KivraEIs : public KivraBoxes
{
protected:
    KivraEIs() : KivraBoxes(L"eis") {}

    // A box on the spread of the page (0-based); x < 0 puts it on the pasteboard.
    KivraPageItem Box(int page, double x, double y, double w, double h, int32_t eiId, int32_t boxId = 0,
                      int32_t eiType = 0)
    {
        // This Box hides the shorter one the other tests inherit, so calls here give width and
        // height before the EI: Box(0, 0, 0, 5, 5, 0) is a 5 by 5 box without EI.
        const host::UID uid = Host().CreateFrame(spreads_[static_cast<std::size_t>(page)], layer_,
                                                 {x, y, w, h}, host::FrameContent::Unassigned);
        KivraPageItem item(&Host(), uid);
        NorlaVrellItemData data(item);
        // Written straight into the box's data without touching the document's entries, so a test
        // can have boxes of an EI that has no entry.
        data.SetEIId(eiId);
        data.SetBoxId(boxId);
        data.SetEIType(eiType);
        return item;
    }

    bool Locked(const KivraPageItem& item) { return host::PageItems::IsLocked(Host(), item.GetUID()); }
    bool Adorned(const KivraPageItem& item)
    {
        return host::Adornments::Has(Host(), item.GetUID(), 0x2CB5, 0x3FFF);
    }
};
} // namespace

TEST_F(KivraEIs, RenumberedEIKeepsItsBoxes)
{
    // The entry has id 5 and linked id 3. A box storing 3 therefore belongs to EI 5, and its
    // stored number needs no rewriting.
    doc_.SetEIInfo(5, 3, 1001, false, true);
    const KivraPageItem box = Box(0, 10, 10, 50, 50, 3, 1);
    EXPECT_EQ(box.GetEIId(), 5);

    // A linked id leads to one EI. Giving 3 to EI 7 moves the existing entry there with its flags,
    // and 5 is gone; the box follows through the 3 it still stores.
    doc_.SetEILinkedId(7, 3);
    std::set<int32_t> ids;
    doc_.GetAllEIIds(ids);
    EXPECT_EQ(ids, std::set<int32_t>{7});
    EXPECT_EQ(doc_.LinkedIdFromEIId(7), 3);
    EXPECT_TRUE(doc_.IsEIFlagA(7));
    EXPECT_EQ(box.GetEIId(), 7);
    EXPECT_EQ(box.GetStoredEIId(), 3);

    // Zero means no EI and must not become a link, or each box without EI would turn into a box of
    // EI 8. Ids without an entry, such as 12, stand for themselves in both directions.
    doc_.SetEILinkedId(8, 0);
    EXPECT_EQ(doc_.EIIdFromLinkedId(0), 0);
    EXPECT_EQ(doc_.EIIdFromLinkedId(12), 12);
    EXPECT_EQ(doc_.LinkedIdFromEIId(12), 12);
    EXPECT_EQ(Box(0, 0, 0, 5, 5, 0).GetEIId(), 0);
}

TEST_F(KivraEIs, EntriesAnswerTheirFlagsKindsAndPages)
{
    // The fourth argument sets flag B and the fifth flag A. Either one makes the EI checked out,
    // as the table below shows.
    doc_.SetEIInfo(1, 1, 1001, true, false);
    doc_.SetEIInfo(2, 2, 1002, false, true);
    doc_.SetEIInfo(3, 3, 1002, false, false);
    doc_.SetEIKind(3, 4);
    struct Case
    {
        int32_t ei;
        bool a, b, out;
        int32_t kind, page;
    };
    // EI 4 has no entry and answers false and 0 throughout, so callers needn't check for the entry
    // first.
    const Case cases[] = {{1, false, true, true, 0, 1001},
                          {2, true, false, true, 0, 1002},
                          {3, false, false, false, 4, 1002},
                          {4, false, false, false, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ei);
        EXPECT_EQ(doc_.IsEIFlagA(c.ei), c.a);
        EXPECT_EQ(doc_.IsEIFlagB(c.ei), c.b);
        EXPECT_EQ(doc_.IsEICheckedOut(c.ei), c.out);
        EXPECT_EQ(doc_.GetEIKind(c.ei), c.kind);
        EXPECT_EQ(doc_.GetEIPageId(c.ei), c.page);
    }
    EXPECT_EQ(doc_.CountCheckedOutEIs(), 2);
    std::set<int32_t> onPage, checkedOut, edited;
    doc_.GetEIIdsOnPages({1002}, onPage, false);
    EXPECT_EQ(onPage, (std::set<int32_t>{2, 3}));
    // Emptied so that EI 3 from the first call can't linger in the second result, which must leave
    // it out because it isn't checked out.
    onPage.clear();
    doc_.GetEIIdsOnPages({1001, 1002}, onPage, true);
    EXPECT_EQ(onPage, (std::set<int32_t>{1, 2}));
    // These two lists split by flag: checked out gives the EIs with flag A, edited those with flag
    // B. CountCheckedOutEIs above counts both kinds, hence 2 against one id in each list.
    doc_.GetCheckedOutEIIds(checkedOut);
    doc_.GetEditedEIIds(edited);
    EXPECT_EQ(checkedOut, std::set<int32_t>{2});
    EXPECT_EQ(edited, std::set<int32_t>{1});
    doc_.RemoveEI(2);
    // Removing an id without entry does nothing, so the count below drops by one only.
    doc_.RemoveEI(99);
    EXPECT_EQ(doc_.CountCheckedOutEIs(), 1);
    doc_.ClearEIs();
    EXPECT_EQ(doc_.GetRecord()->GetEIs().size(), 0u);
}

TEST_F(KivraEIs, ReindexFindsEachEIsFirstPageAndGivesBoxesTheirPageAndIds)
{
    doc_.SetEIInfo(10, 10, 0, false, true);
    doc_.SetEIInfo(20, 20, 555, false, true); // kind 0: keeps the server's page off the pages
    doc_.SetEIInfo(30, 30, 666, false, true);
    doc_.SetEIKind(30, 2); // kind 2: its page is recomputed, and it has no box
    doc_.SetEIInfo(40, 40, 777, false, true);
    doc_.SetEIKind(40, 2);

    // The box on the third page is made before the one on the first. The EI still gets page 1001,
    // so the lowest page decides and not the order of the boxes.
    const KivraPageItem onThird = Box(2, 10, 10, 50, 50, 10, 5);
    const KivraPageItem onFirst = Box(0, 10, 10, 50, 50, 10, 6);
    const KivraPageItem pasteboard = Box(1, -300, 10, 50, 50, 20, 7);
    // EI 40 does have a box, but none on a page. Being of kind 2 it loses the server's 777 and
    // ends with page 0, unlike EI 20 of kind 0 in the same position.
    const KivraPageItem kindTwoOffPage = Box(1, -300, 200, 50, 50, 40, 8);
    const KivraPageItem loose = Box(1, 20, 20, 50, 50, 0);
    const host::UID text =
        host::TextStories::CreateTextFrame(Host(), spreads_[1], layer_, {100, 300, 200, 100}, u"Texto");
    const KivraPageItem inlineBox(
        &Host(), host::TextStories::CreateInlineFrame(Host(), host::TextStories::GetStory(Host(), text), 2,
                                                      {0, 0, 10, 10}, host::FrameContent::Graphic));
    // Already one of a page's own boxes (type 1) but off the page, so there is no page id to give
    // it and it stays at 0.
    const KivraPageItem ownBoxOffPage = Box(0, -200, 10, 50, 50, 0, 9, 1);

    doc_.ReindexEIs();

    EXPECT_EQ(doc_.GetEIPageId(10), 1001);
    EXPECT_EQ(doc_.GetEIPageId(20), 555);
    EXPECT_EQ(doc_.GetEIPageId(30), 0);
    EXPECT_EQ(doc_.GetEIPageId(40), 0);
    EXPECT_TRUE(doc_.IsEIInLayout(10));
    // Being in the layout takes a box, not a page: EI 20 has one on the pasteboard and counts, EI
    // 30 has none.
    EXPECT_TRUE(doc_.IsEIInLayout(20));
    EXPECT_FALSE(doc_.IsEIInLayout(30));
    // A loose box on a page becomes one of the page's own boxes; an inline one does not.
    EXPECT_EQ(loose.GetEIType(), 1);
    // 902 is the id of the second page, where the box lies.
    EXPECT_EQ(loose.GetStoredEIId(), 902);
    EXPECT_EQ(inlineBox.GetEIType(), 0);
    EXPECT_EQ(inlineBox.GetStoredEIId(), 0);
    EXPECT_EQ(ownBoxOffPage.GetStoredEIId(), 0);
    // Boxes without box id get the next ones, in collection order.
    EXPECT_EQ(onThird.GetBoxId(), 5);
    // Three boxes came without box id: the loose one, the inline one and the text frame. They get
    // 1 to 3 although 5 to 9 are in use, so the numbering continues from the record's last id and
    // not from the highest box id.
    std::set<int32_t> newIds{loose.GetBoxId(), inlineBox.GetBoxId(), KivraPageItem(&Host(), text).GetBoxId()};
    EXPECT_EQ(newIds, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(doc_.GetLastId(), 3);
}

TEST_F(KivraEIs, LocksFollowTheCheckOutFlags)
{
    doc_.SetEIInfo(1, 1, 0, false, true); // layout only
    doc_.SetEIInfo(2, 2, 0, true, false); // content only
    const KivraPageItem layoutBox = Box(0, 10, 10, 50, 50, 1);
    const KivraPageItem contentBox = Box(0, 100, 10, 50, 50, 2);
    const KivraPageItem unknownEIBox = Box(0, 200, 10, 50, 50, 3);
    KivraPageItem freeBox = Box(0, 300, 10, 50, 50, 0);
    // The starting states are set against the expected ones: the layout box starts locked and must
    // come free, and the content box starts adorned and must lose it. This free box has no EI, and
    // the pass must leave its lock alone.
    freeBox.SetLocked(true);
    KivraPageItem(layoutBox).SetLocked(true);
    host::Adornments::Add(Host(), contentBox.GetUID(), 0x2CB5, 1);

    doc_.ApplyEILocks(true);

    struct Case
    {
        const char* name;
        KivraPageItem box;
        bool locked, contentLocked, adorned;
    };
    // Layout checked out frees the box and locks its content; content checked out does the
    // reverse. An EI without entry counts as not checked out, so both are locked.
    const Case cases[] = {{"layout", layoutBox, false, true, true},
                          {"content", contentBox, true, false, false},
                          {"no entry", unknownEIBox, true, true, false},
                          {"no EI", freeBox, true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Locked(c.box), c.locked);
        EXPECT_EQ(c.box.GetContentFlag(), c.contentLocked);
        EXPECT_EQ(Adorned(c.box), c.adorned);
    }
    EXPECT_EQ(host::Adornments::Get(Host(), layoutBox.GetUID()).size(), 1u);

    // Unlocking covers the box without EI too, but leaves the adornments in place.
    doc_.UnlockAllItems();
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Locked(c.box));
        EXPECT_FALSE(c.box.GetContentFlag());
    }
    EXPECT_TRUE(Adorned(layoutBox));
}

TEST_F(KivraEIs, PageRectanglesAreInTenThousandthsOfThePage)
{
    doc_.SetEIInfo(50, 50, 0, false, true);
    // Pages measure 400 by 600, so a box of 200 by 300 at the origin reaches 5000 each way.
    Box(0, 0, 0, 200, 300, 50);
    Box(1, 100, 150, 200, 300, 50);
    Box(1, 0, 0, 40, 60, 50);
    Box(2, -300, 0, 40, 60, 50);
    std::vector<KivraEIPageRect> rects;
    ASSERT_TRUE(doc_.GetEIPageRects(50, rects));
    // Boxes on one page share a rectangle: on the second page it starts at the small box's corner
    // and reaches 300 of 400 and 450 of 600, which is 7500 each. The box left of the third page
    // adds none.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (KivraEIPageRect{50, 1001, 0, 0, 5000, 5000, 1}));
    EXPECT_EQ(rects[1], (KivraEIPageRect{50, 1002, 0, 0, 7500, 7500, 2}));

    // An EI of kind 1 gives no rectangles even with boxes on pages. The answer is false, as for EI
    // 51, which doesn't exist.
    doc_.SetEIKind(50, 1);
    rects.clear();
    EXPECT_FALSE(doc_.GetEIPageRects(50, rects));
    EXPECT_TRUE(rects.empty());
    EXPECT_FALSE(doc_.GetEIPageRects(51, rects));
}

TEST_F(KivraEIs, DocumentIdIsStampedOnEveryBox)
{
    // Box without EI: the stamp doesn't depend on belonging to one.
    const KivraPageItem box = Box(0, 10, 10, 50, 50, 0);
    doc_.StampDocIdOnItems();
    EXPECT_EQ(NorlaVrellItemData(box).GetDocumentId(), 100);
    std::vector<KivraPageItem> ofEIs;
    Box(1, 10, 10, 50, 50, 6);
    doc_.GetPageItemsOfEIs({6}, ofEIs, true, true);
    // EI 6 has no entry, yet its box is found by the id it stores; the box without EI is left out.
    EXPECT_EQ(ofEIs.size(), 1u);
}
