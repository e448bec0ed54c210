// What the content writer asks of the host beyond text and layout: forced-break kinds and the
// overset lines of composition, shared hyperlinks, named entries, item matrices and the inline
// object at an anchor.
#include "host/model/Document.h"
#include "host/model/Pages.h"
#include "host/text/Composer.h"
#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// Each test case builds a Fixture of its own, so no story or hyperlink carries over from one case
// to the next. The members rely on their declaration order: doc comes first because the others are
// created in it, and spread comes before the page added to it.
struct Fixture
{
    Document doc{L"content"};
    UID layer = doc.CreateLayer(L"L");
    UID spread = doc.CreateSpread();
    UID page = doc.AddPage(spread, {0, 0, 400, 600});

    // Gives back the story's UID rather than that of the new frame, since the composer, strand and
    // hyperlink calls below take a story.
    UID Story(const Bounds& bounds, const std::u16string& text)
    {
        return TextStories::GetStory(doc, TextStories::CreateTextFrame(doc, spread, layer, bounds, text));
    }
};

TEST(ContentQueries, ForcedBreakKindFromTheParagraphsStartSetting)
{
    // Pairs of setting and expected kind: 1, 3, 4 and 5 come back unchanged, while 0 and the
    // values outside that range, 6 and -1, give 0.
    const std::pair<int32_t, int> cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {-1, 0}};
    for (const auto& [setting, kind] : cases)
    {
        Fixture f;
        const UID story = f.Story({0, 0, 300, 300}, u"One\rTwo");
        // The setting goes in at position 0, on "One", and the kind is expected on the line that
        // ends that paragraph.
        TextStrands::SetAttributes(f.doc, story, Strand::Paragraph, 0, 0,
                                   {{Composer::kParagraphStartClass, AttributeValue::Int32(setting)}});
        const ComposedStory composed = Composer::Compose(f.doc, story);
        // Stops the test here on a wrong count, because the checks below index both lines.
        ASSERT_EQ(composed.lines.size(), 2u);
        EXPECT_EQ(composed.lines[0].forcedBreakKind, kind) << setting;
        EXPECT_EQ(composed.lines[1].forcedBreakKind, 0) << "the last paragraph has no paragraph end";
    }
}

TEST(ContentQueries, OversetTextAsUnframedLines)
{
    Fixture f;
    // Only the first line fits the shallow frame. "Fits" and its return take positions 0 to 4, so
    // the overset text starts at 5; "Over one" counts 9 with its return, and "Over two" runs from
    // 14 to the story's end at 22.
    const UID story = f.Story({0, 0, 300, 15}, u"Fits\rOver one\rOver two");
    const ComposedStory composed = Composer::Compose(f.doc, story);
    ASSERT_TRUE(composed.overset);
    ASSERT_EQ(composed.lines.size(), 1u);
    ASSERT_EQ(composed.oversetLines.size(), 2u);
    EXPECT_EQ(composed.oversetLines[0].start, 5);
    EXPECT_EQ(composed.oversetLines[0].length, 9);
    EXPECT_EQ(composed.oversetLines[0].frame, kInvalidUID);
    EXPECT_EQ(composed.oversetLines[1].start + composed.oversetLines[1].length, 22);
}

TEST(ContentQueries, SharedFlagAndNamedEntries)
{
    Fixture f;
    const UID story = f.Story({0, 0, 300, 300}, u"abc");
    const UID anchor = Hyperlinks::CreateTextAnchor(f.doc, L"a", story, 1);
    const UID hyperlink =
        Hyperlinks::CreateHyperlink(f.doc, L"h", Hyperlinks::CreateTextSource(f.doc, story, 0, 1), anchor);
    EXPECT_FALSE(Hyperlinks::IsShared(f.doc, hyperlink));
    Hyperlinks::SetShared(f.doc, hyperlink, true);
    EXPECT_TRUE(Hyperlinks::IsShared(f.doc, hyperlink));
    EXPECT_EQ(Hyperlinks::GetSourceStory(f.doc, Hyperlinks::GetSource(f.doc, hyperlink)), story);
    const UID entry = Hyperlinks::CreateNamedEntry(f.doc, L"Entrada", anchor);
    // The match is exact, so the text anchor, though named too, must not be listed.
    EXPECT_EQ(Hyperlinks::GetNamedEntries(f.doc), std::vector<UID>{entry});
    EXPECT_EQ(Hyperlinks::GetEntryDestination(f.doc, entry), anchor);
    EXPECT_EQ(Hyperlinks::GetName(f.doc, entry), L"Entrada");
    // An anchor is not an entry, so asking for its destination gives kInvalidUID, not the anchor
    // itself.
    EXPECT_EQ(Hyperlinks::GetEntryDestination(f.doc, anchor), kInvalidUID);
}

TEST(ContentQueries, ItemMatricesAndInlineObjects)
{
    Fixture f;
    const UID frame = f.doc.CreateFrame(f.spread, f.layer, {30, 40, 100, 50}, FrameContent::Graphic);
    const juce::AffineTransform inner = Pages::InnerToParentMatrix(f.doc, frame);
    // mat02 and mat12 hold the translation: the frame's inner origin lands on its top left corner,
    // unscaled.
    EXPECT_FLOAT_EQ(inner.mat02, 30.0f);
    EXPECT_FLOAT_EQ(inner.mat12, 40.0f);
    EXPECT_FLOAT_EQ(inner.mat00, 1.0f);
    EXPECT_TRUE(Pages::ParentToSpreadMatrix(f.doc, frame).isIdentity());

    const UID story = f.Story({0, 0, 300, 300}, u"ab");
    const UID inlineFrame =
        TextStories::CreateInlineFrame(f.doc, story, 1, {0, 0, 10, 10}, FrameContent::Graphic);
    EXPECT_EQ(TextStories::GetInlineAt(f.doc, story, 1), inlineFrame);
    EXPECT_EQ(TextStories::GetInlineAt(f.doc, story, 0), kInvalidUID);
}
} // namespace
