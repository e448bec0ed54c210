/*
 * Exercises what a page item does with its content: locking it, threading and unthreading text
 * frames, clearing and copying stories, and placing picture and text files. The tests build the
 * fixture document, act through VrellPageItem handles and then mostly read the outcome back from
 * the host document, so a handle is not judged by its own answers alone. The UIDs that
 * BuildFixture fills in name the frames and belong to the document built in the same call. A
 * content lock lives with the content and not with the handle, which is why a second handle sees
 * it too.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

namespace
{
// The text comes from the frame's story, so a frame in a thread yields the text of the whole
// thread and not just the part it shows.
std::u16string TextOf(host::Document& d, host::UID frame)
{
    return host::TextStories::GetText(d, host::TextStories::GetStory(d, frame));
}
} // namespace

TEST_F(VrellFixture, ContentLocksOfTextAndGraphicFrames)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    VrellPageItem body = Item(doc, u.body2);
    body.SetContentFlag(true);
    EXPECT_TRUE(body.GetContentFlag());
    EXPECT_TRUE(Item(doc, u.body1).GetContentFlag()) << "the lock is the text's, shared by the thread";
    VrellPageItem picture = Item(doc, u.picture);
    picture.SetContentFlag(true);
    // The flag is set on the frame, but both locks are read from the graphic inside it.
    EXPECT_EQ(host::PageItems::GetContentLocks(d, u.graphic), (std::pair{true, true}));
    picture.SetContentFlag(false);
    EXPECT_FALSE(picture.GetContentFlag());
    EXPECT_FALSE(VrellPageItem().GetContentFlag());
}

TEST_F(VrellFixture, ThreadingEmptiesTheNextFrameFirst)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // The frame starts with text of its own so that threading has something to discard.
    const host::UID other =
        host::TextStories::CreateTextFrame(d, u.spread2, d.GetLayers()[0], {10, 10, 100, 100}, u"old text");
    VrellPageItem headline = Item(doc, u.headline);
    ASSERT_TRUE(headline.ThreadTo(Item(doc, other)));
    // The second frame now reports the first one's story; "old text" is gone and was not appended.
    EXPECT_EQ(TextOf(d, other), u"Headline");
    EXPECT_EQ(host::TextStories::GetFrames(d, host::TextStories::GetStory(d, u.headline)),
              (std::vector<host::UID>{u.headline, other}));
    EXPECT_FALSE(headline.ThreadTo(Item(doc, other))) << "already in one thread";
    EXPECT_FALSE(headline.ThreadTo(Item(doc, u.picture)));

    // The later frame is the one taken out, and it comes away with an empty story.
    EXPECT_TRUE(Item(doc, other).Unthread());
    EXPECT_EQ(TextOf(d, other), u"");
    EXPECT_FALSE(headline.Unthread()) << "the only frame of its story";
}

TEST_F(VrellFixture, StoriesAreClearedAndCopied)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID empty =
        host::TextStories::CreateTextFrame(d, u.spread2, d.GetLayers()[0], {10, 10, 100, 100});
    VrellPageItem headline = Item(doc, u.headline);
    // The target is emptied before the copy finds nothing to take, so a false result does not mean
    // that the target is unchanged.
    EXPECT_FALSE(headline.CopyStoryFrom(Item(doc, empty), false)) << "nothing to copy";
    EXPECT_EQ(TextOf(d, u.headline), u"") << "emptied all the same";

    host::TextStories::SetText(d, host::TextStories::GetStory(d, empty), u"From the server");
    EXPECT_TRUE(headline.CopyStoryFrom(Item(doc, empty), false));
    EXPECT_EQ(TextOf(d, u.headline), u"From the server");
    EXPECT_TRUE(headline.ClearStory(false));
    EXPECT_EQ(TextOf(d, u.headline), u"");
    EXPECT_FALSE(Item(doc, u.picture).ClearStory(false));
    EXPECT_FALSE(headline.CopyAttachedTextFrom(Item(doc, empty), false));
}

TEST_F(VrellFixture, ContentCopiedIntoALockedFrameKeepsTheLock)
{
    FixtureUIDs u;
    VrellDocument local = BuildFixture(u);
    // Two sets of UIDs are kept apart: u goes with local and s with server, since a UID has a
    // meaning only within its own document.
    FixtureUIDs s;
    VrellDocument server = BuildFixture(s);
    host::Document& sd = Doc(server);
    host::TextStories::SetText(sd, host::TextStories::GetStory(sd, s.headline), u"Server headline");
    host::Links::PlaceFile(sd, s.picture, WritePng("server.png", 30, 30, juce::Colours::blue));
    // Shifts the graphic inside its frame so that the offset is not zero and the check below can
    // tell whether the copy carried it over.
    host::Pages::Move(sd, host::Links::GetGraphic(sd, s.picture), 7, 3);

    VrellPageItem headline = Item(local, u.headline);
    // The lock is set first because a locked frame refuses a placed file; copying content has to
    // replace the content all the same and leave the lock set afterwards.
    headline.SetContentFlag(true);
    EXPECT_TRUE(headline.CopyContentFrom(Item(server, s.headline), false));
    EXPECT_EQ(TextOf(Doc(local), u.headline), u"Server headline");
    EXPECT_TRUE(headline.GetContentFlag());

    VrellPageItem picture = Item(local, u.picture);
    picture.SetContentFlag(true);
    EXPECT_TRUE(picture.CopyContentFrom(Item(server, s.picture), false));
    EXPECT_TRUE(picture.GetContentFlag());
    host::Document& ld = Doc(local);
    // The graphic is looked up again instead of using u.graphic, because the copy may have put a
    // new one into the frame.
    const host::UID graphic = host::Links::GetGraphic(ld, u.picture);
    ASSERT_NE(graphic, host::kInvalidUID);
    // Offsets are compared relative to each frame, so the position of the frames on their spreads
    // plays no part.
    EXPECT_EQ(ld.GetBounds(graphic).getTopLeft() - ld.GetBounds(u.picture).getTopLeft(),
              (juce::Point<double>{7, 3}));
    EXPECT_EQ(
        host::Links::GetURI(ld, host::Links::GetResource(ld, host::Links::GetLinks(ld, graphic).front())),
        host::Links::FileToURI(File("server.png")));
}

TEST_F(VrellFixture, AlignContentOffsetMovesOnlyForARealDifference)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // The twin is 120 by 80 and holds the same picture file as the fixture's frame, so the two can
    // differ only in where the graphic sits.
    const host::UID twin =
        d.CreateFrame(u.spread2, d.GetLayers()[0], {0, 0, 120, 80}, host::FrameContent::Unassigned);
    const host::UID twinGraphic = host::Links::PlaceFile(d, twin, File("photo.png"));
    const auto before = d.GetBounds(u.graphic);
    // The same offset from the frame's centre up to 1e-9: nothing moves.
    host::Pages::Move(d, twinGraphic, 60 - 1e-9, 300);
    // The two moves add up to about -1e-9 across and 0 down, a difference too small to count, so
    // the bounds must stay exactly equal.
    host::Pages::Move(d, twinGraphic, -60, -300);
    Item(doc, u.picture).AlignContentOffset(Item(doc, twin));
    EXPECT_EQ(d.GetBounds(u.graphic), before);
    host::Pages::Move(d, twinGraphic, 5, -2);
    Item(doc, u.picture).AlignContentOffset(Item(doc, twin));
    // The twin still carries the -1e-9 from the first step, so the graphic moves by about
    // 4.999999999 and not exactly 5; hence the tolerance.
    EXPECT_NEAR(d.GetBounds(u.graphic).getX(), before.getX() + 5, 1e-6);
    EXPECT_NEAR(d.GetBounds(u.graphic).getY(), before.getY() - 2, 1e-6);
}

TEST_F(VrellFixture, PlacingAPngKeepsTheFrameAndRecordsTheLink)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // Taken before placing, to show that the frame is not resized to suit the picture.
    const auto frameBounds = d.GetBounds(u.note);
    VrellPageItem note = Item(doc, u.note);
    ASSERT_TRUE(note.PlaceContentFile(
        WritePng("logo.png", 64, 32, juce::Colours::green).getFullPathName().toWideCharPointer(), false,
        true));
    EXPECT_EQ(d.GetBounds(u.note), frameBounds);
    EXPECT_TRUE(note.IsGraphicFrame());
    const host::UID graphic = host::Links::GetGraphic(d, u.note);
    // The graphic takes the picture's own size, one unit per pixel, at the frame's top left
    // corner: 64 by 32 pixels give 64 by 32, with no fitting to the frame.
    EXPECT_EQ(d.GetBounds(graphic), (host::Bounds{frameBounds.getX(), frameBounds.getY(), 64, 32}));
    EXPECT_EQ(GetPlacedFileURI(note), Utf8ToWide(host::Links::FileToURI(File("logo.png"))));
    EXPECT_TRUE(note.HasLinkResource());
    EXPECT_TRUE(note.IsLinkUpToDate());

    note.SetContentFlag(true);
    EXPECT_FALSE(note.PlaceContentFile(Path("photo.png"), false, false))
        << "a content-locked frame takes nothing";
    // A refused file leaves the earlier graphic and its link in place.
    EXPECT_EQ(GetPlacedFileURI(note), Utf8ToWide(host::Links::FileToURI(File("logo.png"))));
    EXPECT_FALSE(Item(doc, u.picture).PlaceContentFile(Path("missing.png"), false, false));
}

TEST_F(VrellFixture, PlacedTextTakesTheFramesFormerStyleOnDefaultRuns)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID group = host::TextStyles::GetRootGroup(d);
    const host::UID body = host::TextStyles::CreateStyle(d, group, L"Body");
    // The style exists before the file is placed, so that the tag naming Quote in the text can be
    // matched to it.
    const host::UID quote = host::TextStyles::CreateStyle(d, group, L"Quote");
    const host::UID story = host::TextStories::GetStory(d, u.headline);
    // The style covers the text from 0 to its full length, which makes Body the style at the start
    // of the story and so the one that untagged paragraphs take over.
    host::TextStories::ApplyStyle(d, story, 0, host::TextStories::GetLength(d, story), body);
    (void)quote;

    // Only the middle paragraph names a style. The line feeds become paragraph ends, and the one
    // closing the file adds no empty fourth paragraph.
    File("copy.txt").replaceWithText("First paragraph\n<ParaStyle:Quote>A quote\nLast\n");
    VrellPageItem headline = Item(doc, u.headline);
    EXPECT_EQ(headline.GetStoryStartStyle(), body);
    ASSERT_TRUE(headline.PlaceContentFile(Path("copy.txt"), true, false));
    EXPECT_EQ(host::TextStories::GetText(d, host::TextStories::GetStory(d, u.headline)),
              u"First paragraph\rA quote\rLast");
    const auto runs = host::TextStories::GetStyleRuns(d, host::TextStories::GetStory(d, u.headline));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style, body);
    EXPECT_EQ(runs[1].style, quote);
    // "A quote" has 7 characters, and its paragraph end makes 8.
    EXPECT_EQ(runs[1].length, 8) << "the paragraph with its end";
    EXPECT_EQ(runs[2].style, body);
}
