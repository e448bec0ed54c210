/*
 * Checks the page item handle: which page an item belongs to, what kind it is, its children,
 * threads and stacking, how copies treat the last error, and the edits made through it. The tests
 * build the shared document, wrap UIDs in handles and compare the answers with literals or with
 * the host's own data. Coordinates come in two systems, spread and page, which differ by the
 * page's origin; on the second page of the first spread that is 400 in x.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/handles/VrellItemPlaces.h"

#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

TEST_F(VrellFixture, ItemsBelongToThePageUnderTheirCentre)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // Straddling the two pages of the first spread, its centre on the second.
    const host::UID straddling =
        d.CreateFrame(u.spread1, d.GetLayers()[0], {350, 10, 200, 50}, host::FrameContent::Unassigned);
    struct Case
    {
        host::UID item;
        host::UID page;
        bool onMaster;
        std::wstring pageName; // in the page list, of the page under the centre
    };
    // A page of 0 stands for none. The master item also has 0 here, because GetPage finds no page
    // for it, while the lookup by centre below does give its master page.
    for (const Case& c : {Case{u.headline, u.page1, false, L"1"}, Case{straddling, u.page2, false, L"2"},
                          Case{u.pasteboardItem, 0, false, L""}, Case{u.masterItem, 0, true, L""}})
    {
        SCOPED_TRACE(c.item);
        const VrellPageItem item = Item(doc, c.item);
        VrellPage page;
        EXPECT_EQ(item.GetPage(&page), c.page != 0);
        EXPECT_EQ(page.GetUID(), c.page);
        EXPECT_EQ(item.GetPageUID(), c.page);
        EXPECT_EQ(item.IsOnMasterPage(), c.onMaster);
        // The page under the centre, as the asset runs ask for it: a master item's is its master page.
        if (c.onMaster)
            EXPECT_TRUE(host::Pages::IsMasterPage(d, GetPageUIDAtCenter(item)));
        else
        {
            EXPECT_EQ(GetPageUIDAtCenter(item), c.page);
            EXPECT_EQ(GetPageNameAtCenter(item), c.pageName);
        }
    }
    EXPECT_EQ(GetPageUIDAtCenter(VrellPageItem()), host::kInvalidUID);
    EXPECT_EQ(GetPageNameAtCenter(VrellPageItem()), L"");
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(Item(doc, straddling).GetBoundsOnPage(x, y, w, h));
    // Page coordinates are spread coordinates less the page's origin: 350 - 400 = -50. A negative
    // x is valid and means the item starts left of its page.
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{-50, 10, 200, 50}));
    ASSERT_TRUE(Item(doc, u.pasteboardItem).GetBoundsOnPage(x, y, w, h));
    EXPECT_EQ(x, -300) << "no page: spread coordinates";
    Item(doc, u.headline).GetDimensions(w, h);
    EXPECT_EQ((std::vector<double>{w, h}), (std::vector<double>{300, 40}));
    // The rectangle holds edges, not a size: left 50, top 50, right 50 + 300 = 350 and bottom 50 +
    // 40 = 90.
    EXPECT_EQ(Item(doc, u.headline).GetInnerBounds(), (PMRect{50, 50, 350, 90}));
}

TEST_F(VrellFixture, KindsOfItems)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    struct Case
    {
        host::UID item;
        bool group, text, graphic, inlined;
    };
    // A group is neither a text nor a graphic frame, and the frame set into the text is a graphic
    // frame and inline at once. For these items the inline, anchored, inline graphic and
    // inside-inline answers all agree, so one flag serves for the four.
    for (const Case& c :
         {Case{u.headline, false, true, false, false}, Case{u.picture, false, false, true, false},
          Case{u.group, true, false, false, false}, Case{u.inlineFrame, false, false, true, true}})
    {
        SCOPED_TRACE(c.item);
        const VrellPageItem item = Item(doc, c.item);
        EXPECT_EQ(item.IsGroup(), c.group);
        EXPECT_EQ(item.IsTextFrame(), c.text);
        EXPECT_EQ(item.IsGraphicFrame(), c.graphic);
        EXPECT_EQ(item.IsInline(), c.inlined);
        EXPECT_EQ(item.IsAnchored(), c.inlined);
        EXPECT_EQ(item.IsInlineGraphic(), c.inlined);
        EXPECT_EQ(item.IsInsideInline(), c.inlined);
    }
    const VrellPageItem inlined = Item(doc, u.inlineFrame);
    EXPECT_EQ(inlined.GetAnchorFrame().uid, u.body1);
    EXPECT_EQ(inlined.GetInlineUID(), u.inlineFrame);
    VrellPageItem parent;
    // The parent of an inline frame is the text frame that shows its anchor, here the first frame
    // of the thread.
    EXPECT_TRUE(inlined.GetParentFrame(&parent, false));
    EXPECT_EQ(parent.GetUID(), u.body1);
    // A null output is accepted when there is no parent to return.
    EXPECT_FALSE(Item(doc, u.headline).GetParentFrame(nullptr, true));
    EXPECT_EQ(Item(doc, u.headline).GetAnchorFrame(), VrellObject::gNull);
    EXPECT_EQ(Item(doc, u.picture).QueryContentInfo(), 2);
}

TEST_F(VrellFixture, ChildrenThreadsAndStacking)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    std::vector<VrellPageItem> flat, leaves;
    const VrellPageItem spreadLevelGroup = Item(doc, u.group);
    host::Document& d = Doc(doc);
    const host::UID outer = d.CreateGroup({u.group, u.pasteboardItem == 0 ? u.headline : u.headline});
    Item(doc, outer).GetChildren(flat, false);
    // With recursion the groups themselves drop out and their members take their place: picture
    // and note from the inner group, then the headline.
    Item(doc, outer).GetChildren(leaves, true);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0].GetUID(), u.group) << "a group stays one child without recursion";
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].GetUID(), u.picture);
    EXPECT_EQ(leaves[2].GetUID(), u.headline);
    // The child of a graphic frame is the placed graphic, and an empty frame gives an empty
    // reference.
    EXPECT_EQ(Item(doc, u.picture).GetFirstChild().uid, u.graphic);
    EXPECT_EQ(Item(doc, u.note).GetFirstChild(), (host::UIDRef{}));

    // Any frame of a thread leads back to its first. An item that is in no thread comes back as
    // itself.
    EXPECT_EQ(VrellPageItem::FromFirstFrameOfThread(Item(doc, u.body2)).GetUID(), u.body1);
    EXPECT_EQ(VrellPageItem::FromFirstFrameOfThread(Item(doc, u.picture)).GetUID(), u.picture);

    int bodyOrder = 0, outerOrder = 0, noteOrder = 0;
    EXPECT_TRUE(Item(doc, u.body1).GetZOrder(bodyOrder));
    EXPECT_TRUE(Item(doc, outer).GetZOrder(outerOrder));
    EXPECT_TRUE(Item(doc, u.note).GetZOrder(noteOrder));
    // The numbers rise from the body frame to the outer group to the note two levels inside it, so
    // a nested item counts after the group that holds it.
    EXPECT_LT(bodyOrder, outerOrder);
    EXPECT_LT(outerOrder, noteOrder);
    // On failure the output is reset to 0 and does not keep its earlier value.
    int none = 5;
    EXPECT_FALSE(VrellPageItem().GetZOrder(none));
    EXPECT_EQ(none, 0);
}

TEST_F(VrellFixture, CopiesOfItemHandles)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    VrellPageItem item = Item(doc, u.note);
    // The note is an empty frame, so this fails and leaves a message in the item for the copies
    // below.
    EXPECT_FALSE(item.RelinkContent(Path("x.png"), true));
    EXPECT_FALSE(item.GetLastError(false).empty());
    const VrellPageItem copy(item);
    // A copy starts without the message, and the two still compare equal because equality ignores
    // it. The cast is needed since GetLastError can clear the message and is not const.
    EXPECT_TRUE(const_cast<VrellPageItem&>(copy).GetLastError(false).empty());
    EXPECT_TRUE(copy == item);
    VrellPageItem assigned = Item(doc, u.picture);
    // The result is not checked; the call is here for what it leaves in the last error of the item
    // about to be assigned to.
    assigned.RelinkContent(Path("no-such-folder"), false);
    const std::wstring message = assigned.GetLastError(false);
    assigned = item;
    EXPECT_EQ(assigned.GetUID(), u.note);
    EXPECT_EQ(assigned.GetLastError(false), message) << "assignment copies the reference only";
    // Reading with true returns the message and clears it, so the next read is empty. The earlier
    // read with false left it in place.
    EXPECT_EQ(item.GetLastError(true),
              L"TarvoDev: VrellPageItem::RelinkContent Invalid page item child count");
    EXPECT_TRUE(item.GetLastError(false).empty());
}

TEST_F(VrellFixture, LocksAltTextSwatchesHyperlinksAndTags)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    VrellPageItem headline = Item(doc, u.headline);
    headline.SetLocked(true);
    EXPECT_TRUE(host::PageItems::IsLocked(d, u.headline));
    headline.SetLocked(false);
    EXPECT_FALSE(host::PageItems::IsLocked(d, u.headline));

    // The input is UTF-8, where the bytes C3 A9 are one letter, and the host must hold it as the
    // single wide character U+00E9.
    headline.SetAltText("Caf\xc3\xa9 photo");
    EXPECT_EQ(host::PageItems::GetAltText(d, u.headline), L"Caf\u00e9 photo");

    // The swatch is named after its colour, a hash sign and six hexadecimal digits. That name is
    // how a second use of the colour finds the same swatch.
    headline.ApplyColourSwatch(0x12AB0F);
    const host::UID swatch = host::PageItems::GetFill(d, u.headline);
    EXPECT_EQ(host::Swatches::GetName(d, swatch), L"#12AB0F");
    Item(doc, u.note).ApplyColourSwatch(0x12AB0F);
    EXPECT_EQ(host::PageItems::GetFill(d, u.note), swatch) << "found, not made again";
    EXPECT_EQ(FindSwatchByColor(doc.GetUIDRef(), L"#12AB0F"), swatch);

    EXPECT_EQ(headline.GetHyperlinkURL(), L"https://example.org/a");
    // A link to a page has no URL, so the answer is an empty text and not the page's name.
    const host::UID pageDestination = host::Hyperlinks::CreatePageDestination(d, L"p", u.page2);
    host::Hyperlinks::CreateHyperlink(d, L"to page", host::Hyperlinks::CreateItemSource(d, u.note),
                                      pageDestination);
    EXPECT_EQ(Item(doc, u.note).GetHyperlinkURL(), L"");

    host::TextStories::SetText(d, host::TextStories::GetStory(d, u.headline), u"Dear <name>, <name>!");
    // Each pair replaces every occurrence in the story: both <name> marks become Ana. The pairs do
    // not affect each other, as neither replacement contains the other's search text.
    headline.ReplaceTexts({{L"<name>", L"Ana"}, {L"Dear", L"Hello"}});
    EXPECT_EQ(host::TextStories::GetText(d, host::TextStories::GetStory(d, u.headline)), u"Hello Ana, Ana!");
}
