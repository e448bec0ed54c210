/*
 * Checks how the host's model composes text into lines, edits stories, copies page items between
 * documents, keeps library files and reads the size of a placed EPS. The text tests make frames on
 * one layer and one spread, go from a frame to its story, and then compose or edit that story.
 * Frame widths are mostly summed from the font's own advances, so the expected breaks follow the
 * font. The clipboard test gets its documents from a session's application, while the library and
 * EPS tests build theirs directly and write their files to a temporary folder.
 */
#include "host/files/DocumentFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "host/model/PageItemClipboard.h"
#include "host/text/Composer.h"
#include "host/text/PinnedFont.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// Adds up the advance of each character, so a frame can be made just wide enough for a chosen
// text. An empty text gives 0.
double Width(const std::u16string& text, double size = 12.0)
{
    double width = 0;
    for (char16_t c : text)
        width += PinnedFont::Advance(c, size);
    return width;
}

// The order of the members matters: the layer and the spread are created in the document, so it
// has to be declared before them.
struct StoryFixture
{
    Document doc{L"text"};
    UID layer = doc.CreateLayer(L"L");
    UID spread = doc.CreateSpread();

    UID Frame(const Bounds& b, const std::u16string& text = {})
    {
        return TextStories::CreateTextFrame(doc, spread, layer, b, text);
    }
};
} // namespace

TEST(Composer, BreaksLinesAtSpacesAndReportsOverset)
{
    StoryFixture f;
    const std::u16string words = u"alpha beta gamma";
    // Room for "alpha beta " but not "gamma".
    const double width = Width(u"alpha beta ") + 1.0;
    // A case with no lines has no last break to compare, so its lastBreak is only a filler.
    struct Case
    {
        std::u16string text;
        double height;
        int lines;
        LineBreak lastBreak;
        bool overset;
    };
    // Lines are 14.4 apart, so two lines take 28.8 and fit a height of 30, while 15 has room for
    // one and leaves "gamma" overset. A return at the very end closes its line without opening
    // another: "one\r" gives one line that ends as a paragraph.
    const std::vector<Case> cases = {
        {u"", 30, 0, LineBreak::Wrapped, false},
        {words, 30, 2, LineBreak::EndOfStory, false},
        {words, 15, 1, LineBreak::Wrapped, true},
        {u"one\rtwo\nthree", 60, 3, LineBreak::EndOfStory, false},
        {u"one\r", 30, 1, LineBreak::ParagraphEnd, false},
    };
    for (const Case& c : cases)
    {
        // JUCE has its own type for a UTF-16 unit, so the char16_t buffer has to be cast before a
        // string can be made from it.
        SCOPED_TRACE(juce::String(juce::CharPointer_UTF16(
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(c.text.c_str()))));
        const UID frame = f.Frame({0, 0, width, c.height}, c.text);
        const UID story = TextStories::GetStory(f.doc, frame);
        const ComposedStory composed = Composer::Compose(f.doc, story);
        // Stops the test on a wrong count, because back() below must not be called on an empty
        // list.
        ASSERT_EQ(static_cast<int>(composed.lines.size()), c.lines);
        EXPECT_EQ(composed.overset, c.overset);
        if (c.lines > 0)
        {
            EXPECT_EQ(composed.lines.back().breakKind, c.lastBreak);
        }
    }
    const UID frame = f.Frame({0, 0, width, 30}, words);
    const auto lines = Composer::Compose(f.doc, TextStories::GetStory(f.doc, frame)).lines;
    // "alpha " is 6 characters and "beta " is 5, so the first line is 11 long: the space at the
    // break belongs to the line it ends.
    EXPECT_EQ(lines[0].start, 0);
    EXPECT_EQ(lines[0].length, 11) << "\"alpha beta \" with its space";
    // The leading is 1.2 times the 12 point size, which is 14.4.
    EXPECT_DOUBLE_EQ(lines[1].baseline - lines[0].baseline, 14.4);
    // The frame's top is at 0, so the first baseline lies exactly one ascent below it.
    EXPECT_NEAR(lines[0].baseline, PinnedFont::Ascent(12.0), 1e-9);
}

TEST(Composer, TextFlowsThroughThreadedFramesAndWordsLongerThanALineBreak)
{
    StoryFixture f;
    // A height of 15 has room for one line, so the rest of the words must go on in the frame
    // linked next.
    const UID first = f.Frame({0, 0, 80, 15}, u"first second third fourth");
    const UID second = f.Frame({300, 0, 200, 100});
    TextStories::LinkFrames(f.doc, first, second);
    EXPECT_FALSE(Composer::IsOverset(f.doc, TextStories::GetStory(f.doc, first)));
    const auto inSecond = Composer::LinesInFrame(f.doc, second);
    ASSERT_FALSE(inSecond.empty());
    // A line's left edge is given in the spread's coordinates, not the frame's: it is 300, the x
    // of the second frame.
    EXPECT_EQ(inSecond.front().left, 300);

    // Three letters fit and a fourth does not, so the seven letters need three lines. The first
    // breaks inside the word and counts as hyphenated; the last ends the word and does not.
    const UID narrow = f.Frame({0, 200, Width(u"abc") + 0.5, 100}, u"abcdefg");
    const auto lines = Composer::Compose(f.doc, TextStories::GetStory(f.doc, narrow)).lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].length, 3);
    EXPECT_TRUE(lines[0].hyphenated);
    EXPECT_FALSE(lines[2].hyphenated);
}

TEST(TextStories, EditsKeepStyleRunsAndAnchors)
{
    StoryFixture f;
    const UID frame = f.Frame({0, 0, 300, 300}, u"Hello\rworld");
    const UID story = TextStories::GetStory(f.doc, frame);
    const auto defaults = TextStyles::GetDefaults(f.doc);
    const UID bold = TextStyles::CreateStyle(f.doc, TextStyles::GetRootGroup(f.doc), L"Bold");
    // Position 8 is the "r" of "world". One character is enough to style the whole paragraph, as
    // the runs below show.
    TextStories::ApplyStyle(f.doc, story, 8, 1, bold);
    // The item takes up one character in the text, U+FFFC, placed before the return.
    const UID anchored = TextStories::CreateInlineFrame(f.doc, story, 5, {0, 0, 8, 8}, FrameContent::Graphic);
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"Hello\uFFFC\rworld");

    // Five characters become two, so the anchor moves from 5 to 5 - 5 + 2 = 2. The text is now
    // "Hi", the anchor and the return at 0 to 3, "world" at 4 to 8 and the end of story at 9.
    TextStories::ReplaceText(f.doc, story, 0, 5, u"Hi");
    EXPECT_EQ(TextStories::GetAnchorPosition(f.doc, anchored), 2) << "the anchor moves with the text";
    const auto runs = TextStories::GetStyleRuns(f.doc, story);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (TextStories::Run{0, 4, defaults.basic})) << "the first paragraph with its end";
    EXPECT_EQ(runs[1], (TextStories::Run{4, 6, bold})) << "the whole last paragraph, the end of story too";

    EXPECT_EQ(TextStories::ReplaceAll(f.doc, story, u"\uFFFC", u""), 1);
    EXPECT_FALSE(f.doc.Contains(anchored)) << "deleting its anchor deletes the item";
    // "Hi\rworld" has 8 characters and the end of story counts as one more. Replacing 4 from
    // position 5 would reach position 8, the end itself, and is refused.
    EXPECT_EQ(TextStories::GetLength(f.doc, story), 9);
    EXPECT_THROW(TextStories::ReplaceText(f.doc, story, 5, 4, u""), HostError) << "the end of story stays";

    const int levels = f.doc.CountUndoLevels();
    TextStories::ReplaceAll(f.doc, story, u"o", u"0");
    EXPECT_EQ(f.doc.CountUndoLevels(), levels + 1) << "one undo step";
    f.doc.Undo();
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"Hi\rworld");
}

TEST(PageItemClipboard, CopiesItemsWithTheirStoriesLinksAndRecordsIntoAnotherDocument)
{
    // Declared first and so destroyed last, after the session whose documents link to a file in
    // the folder.
    TempFolder folder;
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    Document& source = app.NewDocument(L"source");
    const UID layer = source.GetLayers()[0];
    const UID spread = source.GetSpreads()[0];
    const UID text = TextStories::CreateTextFrame(source, spread, layer, {10, 10, 100, 50}, u"copied text");
    const UID quote = TextStyles::CreateStyle(source, TextStyles::GetRootGroup(source), L"Quote");
    TextStories::ApplyStyle(source, TextStories::GetStory(source, text), 0, 6, quote);
    source.SetBlackBoxData(text, 0xC1A01, juce::MemoryBlock("rec", 3));
    juce::Image image(juce::Image::RGB, 4, 4, true);
    const juce::File png(WritePngFile(image, folder / "p.png").string());
    const UID frame = source.CreateFrame(spread, layer, {200, 10, 50, 50}, FrameContent::Unassigned);
    Links::PlaceFile(source, frame, png);

    PageItemClipboard& clipboard = app.GetClipboard();
    // Copy returns 0 on success; while the clipboard is busy it must return something else.
    clipboard.SetBusy(true);
    EXPECT_NE(clipboard.Copy(source, {text}), 0);
    clipboard.SetBusy(false);
    ASSERT_EQ(clipboard.Copy(source, {text, frame}), 0);

    Document& target = app.NewDocument(L"target");
    const auto pasted = clipboard.Paste(target, target.GetSpreads()[0], target.GetLayers()[0], 5, 0);
    ASSERT_EQ(pasted.size(), 2u);
    // The pasted items come back in the opposite order to the one given to Copy: the frame first,
    // then the text.
    const UID newFrame = pasted[0], newText = pasted[1];
    const UID story = TextStories::GetStory(target, newText);
    EXPECT_EQ(TextStories::GetText(target, story), u"copied text");
    // The copy has a story of its own that lists only the new frame.
    EXPECT_EQ(TextStories::GetFrames(target, story), std::vector<UID>{newText});
    // The target document never created this style, so it has to arrive with the text.
    EXPECT_EQ(TextStyles::GetName(target, TextStories::GetStyleAt(target, story, 0)), L"Quote");
    EXPECT_EQ(target.GetBlackBoxData(newText, 0xC1A01)->toString(), "rec");
    EXPECT_EQ(target.GetBounds(newText).getX(), 15);
    const UID graphic = Links::GetGraphic(target, newFrame);
    ASSERT_EQ(Links::GetLinks(target, graphic).size(), 1u);
    EXPECT_EQ(Links::GetLinkState(target, Links::GetLinks(target, graphic)[0]), LinkState::Normal);
    // The graphic started at the frame's left edge, 200, and the paste offset of 5 moves it along
    // with its frame.
    EXPECT_EQ(target.GetBounds(graphic).getX(), 205);
}

TEST(Library, FilesOfAnotherKindAreRefused)
{
    TempFolder folder;
    const juce::File file((folder / "doc.tdoc").string());
    Document doc(L"doc");
    // The file is written as a proper document, so what makes the library list refuse it is its
    // kind.
    DocumentFile::Write(file, FileKind::Document, doc.GetRoot());
    LibraryList libraries;
    EXPECT_THROW(libraries.Open(file), HostError);
    // Nothing exists at this path yet, so opening it also creates the library.
    Library& library = libraries.Open(juce::File((folder / "new.tlib").string()));
    library.SetMetadata(L"ID", L"7");
    // The value is read after a close and a new open, so it has to outlive the open library.
    libraries.Close(library);
    EXPECT_EQ(libraries.Open(juce::File((folder / "new.tlib").string())).GetMetadata(L"ID"), L"7");
}

TEST(PlacedEps, TheBoundingBoxIsReadWholeAndANumberPastItsBoundsIsNoBox)
{
    struct Case
    {
        const char* box;
        double width, height; // 0: refused
    };
    // The numbers are left, bottom, right and top, so "-10 -20 62 16" is 62 + 10 = 72 wide and 16
    // + 20 = 36 high. 2147483647 is the largest 32-bit integer and still passes. In the fifth case
    // each number fits 32 bits but the width, 4294967295, does not. The last case has its right
    // edge left of its left edge.
    const Case cases[] = {
        {"0 0 72 36", 72, 36},
        {"-10 -20 62 16", 72, 36},
        {"0 0 2147483647 1", 2147483647.0, 1},
        {"0 0 99999999999 36", 0, 0},
        {"-2147483648 0 2147483647 36", 0, 0},
        {"0 -99999999999999999999999 72 36", 0, 0},
        {"0 -2147483649 72 36", 0, 0},
        {"72 0 0 36", 0, 0},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        const juce::File eps((folder / "figure.eps").string());
        eps.replaceWithText(juce::String("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + c.box +
                            "\nshowpage\n");
        // A new document for each case, so nothing placed earlier can be found by GetGraphic.
        Document doc(L"doc");
        const UID frame = doc.CreateFrame(doc.CreateSpread(), doc.CreateLayer(L"L"), {0, 0, 10, 10},
                                          FrameContent::Unassigned);
        if (c.width == 0)
        {
            // Caught by hand instead of with EXPECT_THROW, because the message is checked as well
            // as the type.
            try
            {
                Links::PlaceFile(doc, frame, eps);
                ADD_FAILURE() << "placed";
            }
            catch (const HostError& e)
            {
                EXPECT_NE(std::string(e.what()).find("it is not a readable image"), std::string::npos)
                    << e.what();
            }
            continue;
        }
        Links::PlaceFile(doc, frame, eps);
        const UID graphic = Links::GetGraphic(doc, frame);
        ASSERT_NE(graphic, kInvalidUID);
        // The graphic has the size of the bounding box, not of the 10 by 10 frame that holds it.
        EXPECT_DOUBLE_EQ(doc.GetBounds(graphic).getWidth(), c.width);
        EXPECT_DOUBLE_EQ(doc.GetBounds(graphic).getHeight(), c.height);
    }
}
