/*
 * Exercises the helpers that walk a document's tree from spreads through groups and frames into
 * stories and the items anchored there, along with those for copying text, finding styles and
 * hyperlink destinations and stepping changes back. Most take a UIDRef, a document pointer paired
 * with a UID, and report a missing object as the null reference, UID 0 or a result code. The
 * collecting helpers add to a list that the caller owns and leave out what it already holds. Their
 * flags decide separately what is listed and what is entered.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

TEST_F(VrellFixture, CollectingItemsThroughGroupsAndTexts)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UIDRef spread{&d, u.spread1};
    struct Case
    {
        bool descend, texts, groups;
        std::vector<host::UID> expected;
    };
    // The flags work independently. Descending reaches picture and note even when the group itself
    // is not listed, while without descending nothing of the group appears. With texts on, the
    // anchored frame comes right after body1, the frame whose text holds it.
    const std::vector<Case> cases = {
        {false, false, false, {u.headline, u.body1, u.body2}},
        {true, false, false, {u.headline, u.body1, u.body2, u.picture, u.note}},
        {true, false, true, {u.headline, u.body1, u.body2, u.group, u.picture, u.note}},
        {true, true, true, {u.headline, u.body1, u.inlineFrame, u.body2, u.group, u.picture, u.note}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.descend << c.texts << c.groups);
        host::UIDList list;
        CollectPageItems(spread, list, c.descend, c.texts, c.groups, false);
        EXPECT_EQ(list.uids, c.expected);
        // Collecting again adds nothing: each UID once.
        CollectPageItems(spread, list, c.descend, c.texts, c.groups, false);
        EXPECT_EQ(list.uids, c.expected);
    }
}

TEST_F(VrellFixture, InlineFramesAreListedOnRequestButSearchedAlways)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // A text frame anchored in the thread, itself holding an anchored frame.
    const host::UID story = host::TextStories::GetStory(d, u.body1);
    // Index 0 puts the new frame ahead of the fixture's anchored frame, which then sits at index
    // 5.
    const host::UID inlineText =
        host::TextStories::CreateInlineFrame(d, story, 0, {0, 0, 20, 20}, host::FrameContent::Text);
    // The anchored text frame needs a story of its own before anything can be anchored inside it.
    host::TextStories::CreateStory(d, inlineText);
    const host::UID inner = host::TextStories::CreateInlineFrame(
        d, host::TextStories::GetStory(d, inlineText), 0, {0, 0, 5, 5}, host::FrameContent::Graphic);
    host::UIDList without, with;
    CollectInlineItems({&d, story}, without, false, false, false, false);
    CollectInlineItems({&d, story}, with, false, true, false, false);
    EXPECT_TRUE(without.uids.empty()) << "anchored frames are listed only when asked for";
    // The order follows the text, and a nested frame comes right after its holder. Descending is
    // off in this call, so the text of anchored frames is searched without it.
    EXPECT_EQ(with.uids, (std::vector<host::UID>{inlineText, inner, u.inlineFrame}));
    host::UIDList range;
    // The range from 1 up to but not including 5 misses both anchors by one position, which pins
    // down the two ends.
    CollectStoryItems({&d, story}, 1, 5, range, false, true, false, false);
    EXPECT_TRUE(range.uids.empty()) << "the anchors sit at 0 and 5 (end excluded)";
}

TEST_F(VrellFixture, AnchoredGroupsAreListedWithGroupsAndEnteredWhenDescending)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID story = host::TextStories::GetStory(d, u.headline);
    const host::UID group = host::TextStories::CreateInlineGroup(d, story, 0, {{0, 0, 5, 5}, {6, 0, 5, 5}},
                                                                 host::FrameContent::Graphic);
    // The members are read from the host, so that the expected lists follow its order.
    const std::vector<host::UID> frames = d.GetPageItems(group);
    struct Case
    {
        bool descend, groups;
        std::vector<host::UID> expected;
    };
    // An anchored group is entered only when descending, unlike the text of an anchored frame. The
    // two flags are separate: descending alone gives the two members without their group.
    const Case cases[] = {
        {false, false, {}},
        {false, true, {group}},
        {true, false, frames},
        {true, true, {group, frames[0], frames[1]}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "descend " << c.descend << " groups " << c.groups);
        host::UIDList list;
        // The flag that lists anchored items stays on throughout; without it nothing anchored
        // would be listed, whatever the other two say.
        CollectInlineItems({&d, story}, list, c.descend, true, c.groups, false);
        EXPECT_EQ(list.uids, c.expected);
    }
}

TEST_F(VrellFixture, HierarchyHelpers)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    EXPECT_EQ(GetParentRef({&d, u.note}).uid, u.group);
    EXPECT_EQ(GetParentRef({&d, u.group}).uid, u.spread1);
    // An anchored frame's parent is the text frame that shows it, not the story that holds its
    // anchor.
    EXPECT_EQ(GetParentRef({&d, u.inlineFrame}).uid, u.body1);
    EXPECT_EQ(GetEnclosingGraphicFrame({&d, u.graphic}).uid, u.picture);
    // This helper looks outward from the graphic, so the frame itself has no answer here; the next
    // one accepts the frame and returns it.
    EXPECT_EQ(GetEnclosingGraphicFrame({&d, u.picture}), VrellObject::gNull);
    EXPECT_EQ(GetEnclosingGraphicFrameOf({&d, u.picture}).uid, u.picture);
    // The way from body2 through its story leads to the first frame of the thread, not back to
    // body2.
    EXPECT_EQ(GetFirstFrameOfStory(GetStoryOfFrame({&d, u.body2})).uid, u.body1);
    EXPECT_EQ(GetStoryOfFrame({&d, u.picture}), VrellObject::gNull);
}

TEST_F(VrellFixture, CopyTextRangeRefusesRangesOutsideTheText)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UIDRef source = GetStoryOfFrame({&d, u.headline}); // "Headline": 8 characters + end
    const host::UID other =
        host::TextStories::CreateTextFrame(d, u.spread2, d.GetLayers()[0], {0, 0, 100, 100}, u"ab");
    const host::UIDRef target = GetStoryOfFrame({&d, other});
    struct Case
    {
        int start, length, targetStart, targetLength, result;
        std::u16string text;
    };
    // Result 1 is a refusal that leaves the target as it was: an empty range, one reaching past
    // the 8 characters into the story's end, and a negative start. Result 0 is a copy. Four
    // characters put in at 1 with nothing replaced turn "ab" into "aHeadb"; characters 4 to 7,
    // "line", with a target length of 2 replace both letters. As 4 + 4 = 8, that is the last range
    // still allowed.
    for (const Case& c : {Case{0, 0, 0, 0, 1, u"ab"}, Case{0, 9, 0, 0, 1, u"ab"}, Case{-1, 2, 0, 0, 1, u"ab"},
                          Case{0, 4, 1, 0, 0, u"aHeadb"}, Case{4, 4, 0, 2, 0, u"line"}})
    {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.length);
        // The target is reset in every round, because a successful copy would otherwise change
        // what the next case starts from.
        host::TextStories::SetText(d, target.uid, u"ab");
        EXPECT_EQ(CopyTextRange(source, c.start, c.length, target, c.targetStart, c.targetLength), c.result);
        EXPECT_EQ(host::TextStories::GetText(d, target.uid), c.text);
    }
    EXPECT_EQ(CopyTextRange(VrellObject::gNull, 0, 1, target, 0, 0), 1);
}

TEST_F(VrellFixture, StylesAreFoundByNamePrefixAndValue)
{
    host::Document& d = App().NewDocument(L"styles");
    const auto defaults = host::TextStyles::EnsureDefaults(d);
    const host::UID root = host::TextStyles::GetRootGroup(d);
    const host::UID group = host::TextStyles::CreateGroup(d, root, L"Heads");
    // This style sits in the group made before Bold, so it comes first in the hierarchy and wins a
    // search by prefix alone.
    const host::UID boldItalic = host::TextStyles::CreateStyle(d, group, L"Bold Italic");
    const host::UID bold = host::TextStyles::CreateStyle(d, root, L"Bold");
    // Bold gets the value 2, so a search for 2 passes over Bold Italic although that name matches
    // and comes earlier. No matching style has 3, and the result is 0.
    host::TextStyles::SetIntAttribute(d, bold, 0x1A418, 2);
    const host::UIDRef rootRef{&d, root};
    EXPECT_EQ(FindStyleByName(rootRef, L"Bold", 1), boldItalic)
        << "the first in the hierarchy whose name begins so";
    EXPECT_EQ(FindStyleByName(rootRef, L"Bold", 2), bold);
    EXPECT_EQ(FindStyleByName(rootRef, L"Bold", 3), 0u);
    EXPECT_EQ(FindStyleByName(rootRef, L"", 1), defaults.root);
}

TEST_F(VrellFixture, WorkspaceLevelsStepBack)
{
    host::Document& d = App().NewDocument(L"levels");
    const host::UIDRef ref{&d, host::Database::kRootUID};
    // The starting level is read and not assumed to be 0; what counts is that each new layer
    // raises it by one.
    const int start = GetWorkspaceIntValue(ref);
    d.CreateLayer(L"One");
    d.CreateLayer(L"Two");
    d.CreateLayer(L"Three");
    EXPECT_EQ(GetWorkspaceIntValue(ref), start + 3);
    // Reverting to the level the document is already at undoes the latest change, here the layer
    // Three, and leaves the first layer, One and Two.
    RevertToWorkspaceLevel(ref, GetWorkspaceIntValue(ref));
    EXPECT_EQ(d.GetLayers().size(), 3u) << "an equal level steps back one";
    // A lower level is reached in as many steps as it takes, which leaves only the layer the
    // document began with.
    RevertToWorkspaceLevel(ref, start);
    EXPECT_EQ(d.GetLayers().size(), 1u);
    {
        // The depth counts the guards alive at the moment, so leaving the block brings it back to
        // 0.
        LayoutUtilsGuard guard;
        EXPECT_EQ(LayoutUtilsGuard::Depth(), 1);
    }
    EXPECT_EQ(LayoutUtilsGuard::Depth(), 0);
}

TEST_F(VrellFixture, HyperlinkDestinationsAreFoundByKeyAndPosition)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID story = host::TextStories::GetStory(d, u.body1);
    // The anchor is made at index 3, but without a key that position is not recorded as its
    // target, and so it answers to position 0.
    const host::UID keyless = host::Hyperlinks::CreateTextAnchor(d, L"keyless", story, 3);
    host::Hyperlinks::CreateURLDestination(d, L"url with key", L"https://example.org");
    const auto destinations = doc.GetHyperlinkDestinations(0);
    // The two are the fixture's anchor and the keyless one; the URL destination made above is of
    // another kind and is left out.
    ASSERT_EQ(destinations.size(), 2u);
    EXPECT_EQ(destinations.Find(7, 12)->GetUID(), u.anchorDestination);
    EXPECT_EQ(destinations.Find(0, 0)->GetUID(), keyless) << "no key and so no target: key 0, position 0";
    EXPECT_EQ(destinations.Find(0, 3), nullptr);
    // Key and position must both match: key 7 exists, but at 12.
    EXPECT_EQ(destinations.Find(7, 0), nullptr);
    EXPECT_EQ(doc.GetHyperlinkDestinations(2).Find(0, 0), nullptr) << "only text anchors";

    // Bound to its hyperlink, the destination takes the hyperlink's name.
    EXPECT_EQ(destinations.Find(7, 12)->GetName(), L"To anchor");
    EXPECT_EQ(destinations.Find(0, 0)->GetName(), L"keyless");
    // A destination built directly from its UID is bound to no hyperlink and so reports its own
    // name, unlike the same one taken from the document's list.
    EXPECT_EQ(IDHyperlinkDestination(&d, u.anchorDestination).GetName(), L"anchor");
    EXPECT_EQ(IDHyperlinkDestination(nullptr, u.anchorDestination).GetName(), L"");
    EXPECT_FALSE(IDHyperlinkDestination(&d, u.headline).IsPlain());

    auto urls = doc.GetHyperlinks(2);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0]->GetDestination()->IsKind2());
    EXPECT_EQ(urls[0]->GetDestination()->GetInfoText(), L"https://example.org/a");
    EXPECT_EQ(urls[0]->GetSource()->GetItem(), u.headline);
    EXPECT_EQ(urls[0]->GetSource()->GetRangeStart(), 0);
}
