// Utilities over lists of boxes: binding boxes to an EI and reading the EI they share, the page
// they start on, frame chains, the selection, content-edit permission, refreshes and EI names.

#include "tests/commonVrell/KivraBoxesFixture.h"

#include "commonVrell/document/KivraItemUtils.h"

namespace
{
// Builds boxes with chosen EIs, hands them to the utilities as lists and reads the outcome from
// the boxes, from the output arguments or from what the session substitute recorded as refreshed.
class ItemUtils : public KivraBoxes
{
protected:
    std::vector<host::UIDRef> RefreshedItems() { return tarvo_.SelectionItemsSuite()->GetRefreshedItems(); }
};

// Compares lists by UID with order and repetitions kept, since a frame chain may hold the same
// item twice.
std::vector<host::UID> UIDs(const std::vector<KivraPageItem>& items)
{
    std::vector<host::UID> uids;
    for (const KivraPageItem& item : items)
        uids.push_back(item.GetUID());
    return uids;
}
} // namespace

TEST_F(ItemUtils, CommonEIOfBoxesIsTheOneTheyShareOrMinusOne)
{
    doc_.SetEIInfo(9, 4, 1001, false, true); // boxes storing 4 belong to EI 9 now
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> boxes; // stored EI, EI type
        int32_t common, commonStored, type;
    };
    const Case cases[] = {
        {"shared with a box of none between", {{4, 0}, {0, 1}, {4, 1}}, 9, 4, 1},
        {"two EIs", {{4, 0}, {5, 1}}, -1, -1, 0},
        {"no EI", {{0, 1}, {0, 1}}, 0, 0, -7},
        {"nothing", {}, 0, 0, -7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<KivraPageItem> boxes;
        for (const auto& [ei, type] : c.boxes)
            boxes.push_back(Box(0, 10, 10, ei, type));
        // No box in the table has the type -7. Finding it afterwards shows that the type is left
        // untouched when the boxes have no EI, so callers must set it beforehand.
        int32_t type = -7, storedType = -7;
        EXPECT_EQ(KivraItemUtils::GetCommonEIId(List(boxes), type), c.common);
        EXPECT_EQ(KivraItemUtils::GetCommonStoredEIId(List(boxes), storedType), c.commonStored);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(storedType, c.type);
    }
}

TEST_F(ItemUtils, SetEIOnItemsBindsEveryBoxAndKeepsTheRestOfItsRecord)
{
    const KivraPageItem a = Box(0, 10, 10, 0), b = Box(1, 10, 10, 3, 1);
    KivraPageItem(b).SetBoxId(44);
    // The boxes store the last argument, 12, and not 123. Box b also changes from type 1 to 0,
    // while its box id stays.
    KivraItemUtils::SetEIOnItems(List({a, b}), 123, 0, 12);
    for (const KivraPageItem& box : {a, b})
    {
        EXPECT_EQ(box.GetStoredEIId(), 12);
        EXPECT_EQ(box.GetEIType(), 0);
    }
    EXPECT_EQ(b.GetBoxId(), 44);
}

TEST_F(ItemUtils, FirstPageInfoTakesTheLowestPageAndTheFirstEI)
{
    const KivraPageItem offPage = Box(0, -300, 10, 0);
    const KivraPageItem third = Box(2, 10, 10, 7);
    const KivraPageItem second = Box(1, 10, 10, 8);
    int32_t pageId = -1, eiId = -1;
    std::wstring name = L"x";
    // Page and EI may come from different boxes: the page is the lowest one, 1002 of the last box,
    // while the EI is the first found in list order, 7 of the box on the third page. The
    // pasteboard box has neither and is passed over.
    KivraItemUtils::GetFirstPageInfo(List({offPage, third, second}), pageId, eiId, name);
    EXPECT_EQ(pageId, 1002);
    EXPECT_EQ(eiId, 7);
    EXPECT_EQ(name, L"2");

    // With no page or EI to report, all three outputs are overwritten with 0 and an empty name, so
    // nothing remains of the call before.
    KivraItemUtils::GetFirstPageInfo(List({offPage}), pageId, eiId, name);
    EXPECT_EQ(pageId, 0);
    EXPECT_EQ(eiId, 0);
    EXPECT_EQ(name, L"");
}

TEST_F(ItemUtils, FrameChainsBringTheirThreadsAndWhenAskedTheirAnchoredItems)
{
    const KivraPageItem first = TextBox(0, 10, 10, u"one two three", 5);
    const KivraPageItem second = TextBox(0, 10, 200, u"", 5);
    const KivraPageItem third = TextBox(0, 10, 400, u"", 5);
    host::TextStories::LinkFrames(Host(), first.GetUID(), second.GetUID());
    host::TextStories::LinkFrames(Host(), second.GetUID(), third.GetUID());
    // Index 4 lies in the text of the first frame, so the item is listed right after that frame in
    // the chains below.
    const KivraPageItem anchored = Inline(first, 4, 5);
    const KivraPageItem graphic = Box(1, 10, 10, 6);

    struct Case
    {
        const char* name;
        std::vector<KivraPageItem> in;
        bool anchoredToo;
        std::vector<KivraPageItem> out;
    };
    // A chain takes the place of the frame that stood for it and starts at its first frame,
    // whichever one was given. Nothing removes repetitions: the anchored item appears once for
    // itself and once through the story, so callers must cope with that.
    const Case cases[] = {
        {"a middle frame brings its thread", {second, graphic}, false, {first, second, third, graphic}},
        {"with the items anchored in the story",
         {second, graphic},
         true,
         {first, anchored, second, third, graphic}},
        {"an anchored item reached twice appears twice",
         {anchored, third},
         true,
         {anchored, first, anchored, second, third}},
        {"nothing", {}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<KivraPageItem> out;
        KivraItemUtils::GroupItemsByFrameChain(c.in, out, c.anchoredToo);
        EXPECT_EQ(UIDs(out), UIDs(c.out));
    }
}

TEST_F(ItemUtils, SelectionGivesItemsOrTheFrameOfSelectedTextAndItsTarget)
{
    const KivraPageItem text = TextBox(0, 10, 10, u"Texto", 5);
    const KivraPageItem a = Box(0, 10, 200, 6), b = Box(1, 10, 10, 7);
    // The selection helpers take no document, so the one under test has to be in front before they
    // are called.
    doc_.BringToFront();

    host::UIDList selected;
    KivraItemUtils::GetSelectedItems(selected);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(KivraItemUtils::QuerySelectionTarget().IsNull());

    App().SetSelection({a.GetUID(), b.GetUID()});
    KivraItemUtils::GetSelectedItems(selected);
    EXPECT_EQ(selected.database, doc_.GetDatabase());
    EXPECT_EQ(selected.uids, (std::vector<host::UID>{a.GetUID(), b.GetUID()}));
    // With several items selected the target is the first of them.
    EXPECT_EQ(KivraItemUtils::QuerySelectionTarget(), a.GetUIDRef());

    App().SetTextSelection(text.GetUID(), 1, 3);
    // Emptied before each new call, so that the items of the previous selection can't be taken for
    // its result.
    selected = {};
    KivraItemUtils::GetSelectedItems(selected);
    EXPECT_EQ(selected.uids, std::vector<host::UID>{text.GetUID()});
    EXPECT_EQ(KivraItemUtils::QuerySelectionTarget(), text.GetUIDRef());

    // The text selection is still there in the host. What is missing is the session's suite
    // through which the helpers read it, and they answer with nothing instead of failing.
    tarvo_.Unregister();
    selected = {};
    KivraItemUtils::GetSelectedItems(selected);
    EXPECT_TRUE(selected.empty()) << "without the session's suites nothing is selected";
    EXPECT_TRUE(KivraItemUtils::QuerySelectionTarget().IsNull());
}

TEST_F(ItemUtils, ContentIsEditableWhenItsEIsContentIsCheckedOut)
{
    doc_.SetEIInfo(10, 10, 1001, true, false); // content only
    doc_.SetEIInfo(20, 20, 1001, false, true); // layout only
    doc_.SetEIInfo(30, 30, 1001, true, true);  // both
    doc_.SetEIInfo(40, 4, 1001, true, true);   // renumbered: its boxes store 4
    const KivraPageItem host = TextBox(0, 10, 10, u"abcdefgh", 0);
    struct Case
    {
        const char* name;
        int32_t stored, eiType;
        bool editable, editableWithLayout;
    };
    // Plain editing needs the content flag; with layout it needs both, so content alone gives true
    // and false. A page's own box is editable though EI 20 has no content flag. The last case
    // stores 4, which the check doesn't lead on to EI 40, so no entry is found and both answers
    // are false.
    const Case cases[] = {
        {"no EI", 0, 0, true, true},
        {"the page's own box", 20, 1, true, true},
        {"content checked out", 10, 0, true, false},
        {"layout checked out", 20, 0, false, false},
        {"both checked out", 30, 0, true, true},
        {"not in the record", 50, 0, false, false},
        {"looked up by the stored id", 4, 0, false, false},
    };
    // Each inline item takes up a character of the story, so the position moves on by one to place
    // the next behind it.
    int position = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const KivraPageItem item = Inline(host, position++, c.stored, c.eiType);
        EXPECT_EQ(KivraItemUtils::IsContentEditable(item.GetUIDRef(), false), c.editable);
        EXPECT_EQ(KivraItemUtils::IsContentEditable(item.GetUIDRef(), true), c.editableWithLayout);
    }

    // A text frame is editable when everything anchored in its story is.
    const KivraPageItem frame = TextBox(1, 10, 10, u"abc", 0);
    // The frame itself has no EI, so the answer comes from the item alone: content is checked out,
    // layout isn't.
    Inline(frame, 1, 10);
    EXPECT_TRUE(KivraItemUtils::IsContentEditable(frame.GetUIDRef(), false));
    EXPECT_FALSE(KivraItemUtils::IsContentEditable(frame.GetUIDRef(), true));
    // One item whose content isn't checked out is enough to close the whole frame, even beside one
    // that is.
    Inline(frame, 2, 20);
    EXPECT_FALSE(KivraItemUtils::IsContentEditable(frame.GetUIDRef(), false));
    EXPECT_TRUE(KivraItemUtils::IsContentEditable(Box(1, 10, 300, 20).GetUIDRef(), true))
        << "a box on the page is no inline object";
}

TEST_F(ItemUtils, RefreshGoesToTheSelectionSuiteAndTextFramesToTheTagView)
{
    const KivraPageItem text = TextBox(0, 10, 10, u"Texto", 5);
    const KivraPageItem box = Box(0, 10, 200, 6);
    KivraItemUtils::RefreshItems({box, text});
    // The order given is kept. The tag view below gets the text frame only, as a graphic box has
    // no text to show tags for.
    EXPECT_EQ(RefreshedItems(), (std::vector<host::UIDRef>{box.GetUIDRef(), text.GetUIDRef()}));
    EXPECT_EQ(tarvo_.TagUtils().GetRefreshedFrames(), std::vector<host::UIDRef>{text.GetUIDRef()});
}

TEST_F(ItemUtils, EINamesCountTheEIsOfTheKindOnThePage)
{
    doc_.SetEIInfo(1, 1, 1002, false, true);
    doc_.SetEIInfo(2, 2, 1002, false, false);
    doc_.SetEIInfo(3, 3, 1002, false, false);
    doc_.SetEIInfo(4, 4, 1003, false, true);
    for (int32_t ei : {1, 2, 4})
        doc_.SetEIKind(ei, 2);
    doc_.SetEIKind(3, 1);
    std::wstring name;
    // EIs 1 and 2 are of kind 2 on page 1002, so the next number is 3; being checked out makes no
    // difference. EI 3 is of another kind and EI 4 on another page. The ending uses the page name
    // passed in, 12, not the page id.
    KivraItemUtils::MakeEIName(name, doc_.GetUIDRef(), L"Text", 2, 1002, L"12");
    EXPECT_EQ(name, L"Text_3_p12");
    // With no EI of the kind on the page the count starts at 1: EI 3 has kind 1 but is on page
    // 1002.
    KivraItemUtils::MakeEIName(name, doc_.GetUIDRef(), L"Foto", 1, 1001, L"1");
    EXPECT_EQ(name, L"Foto_1_p1");
}
