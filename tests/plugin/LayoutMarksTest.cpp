// The layout's marks as the plug-in draws them through the host's hooks, on real documents: the
// red frame of checked-out pages and the annotations seam (draw events), tag marks, insertion-
// point pins and the untagged-text highlight (text adornments), none of them in print or PDF
// output; and the command interceptor, which changes nothing of what an edit saves.
#include "tests/plugin/PluginFixture.h"
#include "tests/support/PdfTestTools.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "plugin/drawing/KivraDrawEvtHandler.h"
#include "plugin/drawing/KivraTextAdornments.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Commands.h"
#include "host/kernel/SessionHooks.h"
#include "host/output/LayoutDrawing.h"
#include "host/output/PdfExport.h"
#include "host/output/Renderer.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include <fstream>
#include <iterator>

namespace
{
namespace msg = host::draw_message;
using tarvo::session::kInsPointAttributeClass;
using tarvo::session::kTagAttributeClass;
// Its bytes are 0x33, 0x66 and 0xCC, the colour the highlight test expects back. With a red part
// of 51 it can't pass IsRed, so highlighted text never adds to the red counts.
constexpr int32_t kUserColour = 0x3366CC;

// Builds a tag's attribute value, a list of four. The tests vary the third, `index`, to tell their
// tags apart; an index of 0 counts as untagged for the highlight.
host::AttributeValue Tag(int32_t index, int32_t objectId = 900)
{
    return host::AttributeValue::List({host::AttributeValue::Int32(6), host::AttributeValue::Int32(objectId),
                                       host::AttributeValue::Int32(index), host::AttributeValue::Text(L"T")});
}

// The limits accept slightly blended red but not the page itself: white fails on green and blue,
// black on red. An edge pixel half red and half white, about (255, 128, 128), isn't counted
// either, so the counts are lower than the painted area.
bool IsRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80;
}

int CountRed(const juce::Image& image)
{
    int red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            red += IsRed(image.getPixelAt(x, y)) ? 1 : 0;
    return red;
}

// Runs the plug-in, logged in, on a server session with the highlight on. The tests draw spreads
// into images and look for red, or hand a drawing class a recording port and check the painted
// paths.
class LayoutMarks : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The colour and the highlight flag go into the settings before the session is made from
        // them, and the session has to exist before the plug-in is loaded into it.
        auto settings = Settings(SessionMode::Server);
        settings.globalTextColour = kUserColour;
        settings.untaggedHighlight = 1;
        MakeSession(settings);
        LoadPluginLoggedIn();
    }

    host::Application& App() { return session_->GetApplication(); }

    // A server layout document of two 200 x 300 pages: the first page's EI 5 is checked out,
    // the second page's EI 6 is not.
    host::Document& ServerDocument(int32_t kind = kKivraDocLayout)
    {
        // Each page is tied to its EI by the id in its page data, and the EI's entry in the
        // document record carries the check-out state. The entries for 5 and 6 differ, besides
        // their ids, in the last two flags alone, so a red frame on one page and not the other
        // comes from those flags. `kind` lets a test ask for a styles document with the same
        // record.
        host::Document& doc = App().NewDocument(L"Marks", 2, 200, 300);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(40);
        handle.SetDocKind(kind);
        handle.SetEIInfo(5, 5, 0, true, true);
        handle.SetEIInfo(6, 6, 0, false, false);
        handle.SaveRecord();
        NorlaVrellPageData(handle.GetPageByIndex(0)).SetEIId(5);
        NorlaVrellPageData(handle.GetPageByIndex(1)).SetEIId(6);
        return doc;
    }

    // Draws one spread at one pixel per point into an image the size of a page, so pixel (x, y) is
    // page point (x, y). `flags` reach the draw context as they are: 0 is plain screen drawing,
    // and kDrawFlagPrint on the same context stands for printing.
    juce::Image DrawSpread(host::Document& doc, std::size_t index, uint32_t flags = 0)
    {
        juce::Image image(juce::Image::RGB, 200, 300, true);
        juce::Graphics g(image);
        auto context = host::LayoutDrawContext::ForScreen();
        context.flags = flags;
        host::LayoutDrawing::DrawSpread(g, doc, doc.GetSpreads().at(index), context);
        return image;
    }

    ITarvoDisplaySettings& Display() { return tarvo_->DisplaySettings(); }
};

// One row of the page-frame test: the spread, the page-frames switch and the draw flags go in,
// `red` is what the band must show, and `what` names the row in a failure message.
struct FrameCase
{
    const char* what;
    std::size_t spread;
    bool frames;
    uint32_t flags;
    bool red;
};

} // namespace

TEST_F(LayoutMarks, TheHandlerListensToTheTwentyOneDrawMessagesAndNeverTakesOneOver)
{
    // The loop covers the 32 ids from 0x2900 up to but not including 0x2920 and adds up their
    // handlers. A message registered twice would raise the sum just as an extra message would, and
    // 0x2913 is checked on its own to have none.
    auto& events = host::SessionHooks::Of(*session_).drawEvents;
    int registered = 0;
    for (host::DrawMessageID m = 0x2900; m < 0x2920; ++m)
        registered += static_cast<int>(events.GetHandlers(m).size());
    EXPECT_EQ(registered, 21);
    EXPECT_TRUE(events.GetHandlers(0x2913).empty());
    auto* handler = dynamic_cast<KivraDrawEvtHandler*>(events.GetHandlers(msg::kEndPage).front());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetMessages().front().second, L"kDrawSpreadMessage");
    EXPECT_EQ(handler->GetMessages().back().second, L"kEndMasterSpreadMessage");

    host::Document& doc = ServerDocument();
    // The port records what is painted, so the handler can be called directly without an image.
    // All four messages carry the checked-out first page.
    host::RecordingGraphicsPort port;
    host::GraphicsData graphics{&port};
    for (host::DrawMessageID m :
         {msg::kDrawSpread, msg::kEndPage, msg::kDrawShape, host::DrawMessageID{0x2913}})
    {
        // Each message must return false, which leaves the host's own drawing going, even where
        // the handler paints. Of the four, kEndPage is the one that adds the frame, so one painted
        // path is left at the end; the call with null data below must return false and add
        // nothing.
        host::DrawEventData data{m, &doc, doc.GetAllPages().front(), &graphics, 0, host::DrawOutput::Screen};
        EXPECT_FALSE(handler->HandleDrawEvent(m, &data));
    }
    EXPECT_FALSE(handler->HandleDrawEvent(msg::kEndPage, nullptr));
    EXPECT_EQ(port.GetPainted().size(), 1u) << "only the page frame of the checked-out page";
}

TEST_F(LayoutMarks, ACheckedOutPageGetsARedFivePointFrameOnScreenOnly)
{
    host::Document& doc = ServerDocument();
    // The first row is the one that draws; each other row changes one condition from it, so a
    // failing row names the condition that was ignored.
    const FrameCase cases[] = {
        {"checked out", 0, true, 0, true},
        {"not checked out", 1, true, 0, false},
        {"page frames off", 0, false, 0, false},
        {"printing", 0, true, host::kDrawFlagPrint, false},
    };
    for (const FrameCase& c : cases)
    {
        Display().SetShowsPageFrames(c.frames);
        const juce::Image image = DrawSpread(doc, c.spread, c.flags);
        // The three points lie in the left band, the top band and the bottom right corner. On a
        // 200 x 300 page a 5-point band covers x from 195 and y from 295, so (197, 297) is inside
        // it, while x = 7 on the left is already past it.
        EXPECT_EQ(IsRed(image.getPixelAt(2, 150)), c.red) << c.what;
        EXPECT_EQ(IsRed(image.getPixelAt(100, 2)), c.red) << c.what;
        EXPECT_EQ(IsRed(image.getPixelAt(197, 297)), c.red) << c.what;
        EXPECT_FALSE(IsRed(image.getPixelAt(7, 150)))
            << c.what << ": the band is 5 points wide inside the edge";
        EXPECT_FALSE(IsRed(image.getPixelAt(100, 150))) << c.what;
    }
    // A document without server record gets no frame.
    host::Document& local = App().NewDocument(L"Local", 1, 200, 300);
    // Page frames are switched on explicitly, so the missing server record is the one reason for
    // no red.
    Display().SetShowsPageFrames(true);
    EXPECT_EQ(CountRed(DrawSpread(local, 0)), 0);
}

TEST_F(LayoutMarks, AnnotationsAreDrawnPerSpreadInTheSpreadsCoordinates)
{
    host::Document& doc = ServerDocument();
    Display().SetShowsPageFrames(false);
    std::vector<int> spreads;
    // The seam stands in for the annotations' drawing: it notes the spread index it was called
    // with and paints a 10-point red square at (50, 50) in spread coordinates. With page frames
    // off, this square is the red the test looks for.
    seams_->drawAnnotations = [&](juce::Graphics& g, host::Document& drawn, int index)
    {
        EXPECT_EQ(&drawn, &doc);
        spreads.push_back(index);
        g.setColour(juce::Colours::red);
        g.fillRect(juce::Rectangle<float>(50, 50, 10, 10));
    };
    Display().SetShowsAnnotations(false);
    EXPECT_EQ(CountRed(DrawSpread(doc, 1)), 0);
    EXPECT_TRUE(spreads.empty());

    Display().SetShowsAnnotations(true);
    juce::Image image(juce::Image::RGB, 100, 150, true);
    {
        // Half scale maps the square from 50..60 to pixels 25..30, so pixel 27 is red and pixel
        // 35, spread point 70, is not. A seam called without the host's transform would paint at
        // pixel 50 and leave 27 unpainted. The block ends the Graphics before the pixels are read.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(0.5f));
        host::LayoutDrawing::DrawSpread(g, doc, doc.GetSpreads().at(1), host::LayoutDrawContext::ForScreen());
    }
    EXPECT_EQ(spreads, std::vector<int>{1});
    EXPECT_TRUE(IsRed(image.getPixelAt(27, 27))) << "spread point (55, 55) at half size";
    EXPECT_FALSE(IsRed(image.getPixelAt(35, 35)));
    EXPECT_EQ(CountRed(DrawSpread(doc, 1, host::kDrawFlagPrint)), 0);
    EXPECT_EQ(spreads.size(), 1u) << "no annotations in print";
}

namespace
{
// A frame and its story, with a way to ask for the tag range at a given run without drawing it.
// The document is held by reference and must outlive this.
struct TaggedText
{
    host::Document& doc;
    host::UID frame;
    host::UID story;

    // The run's range flags as the tag marks decide them.
    KivraTaggedRange At(int lineIndex, int runIndex) const
    {
        // Only the frame's text operations count as lines, so lineIndex 0 is the first line of
        // text whatever else the frame draws.
        std::vector<host::DrawOp> lines;
        for (const auto& op : host::PageContent::OfItem(doc, frame))
            if (op.kind == host::DrawOp::Kind::Text)
                lines.push_back(op);
        const host::DrawOp& line = lines.at(static_cast<std::size_t>(lineIndex));
        const host::TextAttributeStrand strand(doc, story);
        // A line is split into runs where its character attributes change: "alpha [beta] gamma"
        // gives "alpha ", "beta" and " gamma", so the tagged word is run 1. An index past the last
        // line or run throws from at() and fails the test.
        const auto runs = host::TextRuns::OfLine(doc, line, strand);
        const auto& layout = runs.at(static_cast<std::size_t>(runIndex));
        const host::WaxLineBounds wax{0, 10};
        // The run is put together from the line's layout as drawing would pass it. It points at
        // locals of this method, so it must not be kept; the range is returned by value.
        const host::TextRunDrawData run{&doc,
                                        story,
                                        layout.firstIndex,
                                        layout.characterCount,
                                        layout.originX,
                                        line.baseline,
                                        &wax,
                                        &layout.glyphs,
                                        false,
                                        &strand};
        return KivraTaggedRange::AtRun(run);
    }
};
} // namespace

TEST_F(LayoutMarks, TagMarksStartAndEndTaggedRangesAcrossLinesAndFormatting)
{
    host::Document& doc = ServerDocument();
    const auto spread = doc.GetSpreads().front();
    const auto layer = doc.GetLayers().front();
    // One line: "alpha [beta] gamma"; wrapped: "one [two | three] four" over two lines.
    const host::UID oneLine =
        host::TextStories::CreateTextFrame(doc, spread, layer, {10, 10, 180, 30}, u"alpha beta gamma");
    const host::UID wrapped =
        host::TextStories::CreateTextFrame(doc, spread, layer, {10, 60, 60, 60}, u"one two three four");
    const host::UID toEnd =
        host::TextStories::CreateTextFrame(doc, spread, layer, {10, 150, 180, 30}, u"first last");
    const TaggedText a{doc, oneLine, host::TextStories::GetStory(doc, oneLine)};
    const TaggedText b{doc, wrapped, host::TextStories::GetStory(doc, wrapped)};
    const TaggedText c{doc, toEnd, host::TextStories::GetStory(doc, toEnd)};
    // Characters 6 to 9 are "beta". The range's end is exclusive, which is why 10 is expected
    // below.
    host::CustomTextAttributes::Apply(doc, a.story, 6, 4, kTagAttributeClass, Tag(1));
    // Nine characters from 4 are "two three". The frame is 60 points wide, so the line breaks
    // inside the tag, after "two ".
    host::CustomTextAttributes::Apply(doc, b.story, 4, 9, kTagAttributeClass, Tag(2));
    // The length is asked of the story and not counted from the text, so the tag reaches the
    // story's very end, including anything it holds after the last word.
    const int cLength = host::TextStories::GetLength(doc, c.story);
    host::CustomTextAttributes::Apply(doc, c.story, 6, cLength - 6, kTagAttributeClass, Tag(3));

    // Inside one line: both marks on its one run.
    const auto inLine = a.At(0, 1);
    EXPECT_TRUE(inLine.startsHere);
    EXPECT_TRUE(inLine.endsHere);
    EXPECT_EQ(inLine.start, 6);
    EXPECT_EQ(inLine.end, 10);
    // Wrapped over the line break: the start on the first line, the end on the second.
    const auto first = b.At(0, 1), second = b.At(1, 0);
    // The first line's run 1 is "two ", behind the untagged "one "; the second line opens with
    // "three", so there the tagged run is run 0.
    EXPECT_TRUE(first.startsHere);
    EXPECT_FALSE(first.endsHere) << "no mark at the line break";
    EXPECT_FALSE(second.startsHere) << "no mark at the line break";
    EXPECT_TRUE(second.endsHere);
    // Running to the story's end: the end mark at the last run.
    const auto last = c.At(0, 1);
    EXPECT_TRUE(last.startsHere);
    EXPECT_TRUE(last.endsHere);

    // The same tag over two formatting runs is one range with one pair of marks.
    host::TextStrands::SetAttributes(doc, a.story, host::Strand::Character, 8, 2,
                                     {{0x1B03, host::AttributeValue::Real(12.5)}});
    // Characters 8 and 9 now carry an attribute of their own, so "beta" is laid out as "be" and
    // "ta", runs 1 and 2. The range has to be followed through the tag, not through the run: taken
    // per run, there would be a pair of marks around each half.
    const auto left = a.At(0, 1), right = a.At(0, 2);
    EXPECT_TRUE(left.startsHere);
    EXPECT_FALSE(left.endsHere);
    EXPECT_FALSE(right.startsHere);
    EXPECT_TRUE(right.endsHere);

    // On screen the marks are red; with the tag marks off nothing is drawn; without the tag
    // interface (where the flag lives) they are drawn.
    Display().SetShowsPageFrames(false);
    // With page frames and the highlight off, the tag marks are the one thing left to count on
    // this spread.
    tarvo_->DisplaySettings().SetUntaggedHighlight(0);
    EXPECT_GT(CountRed(DrawSpread(doc, 0)), 40);
    tarvo_->TagUtils().SetTagMarksShown(false);
    EXPECT_EQ(CountRed(DrawSpread(doc, 0)), 0);
    // The flag was just set to false, so marks coming back here show that a missing interface
    // means "shown", not the last value set. The interface is gone from the session afterwards, so
    // this has to follow the checks that use it.
    session_->GetWorkspace().RemoveInterface(tarvo::session::kTagUtilsIID);
    EXPECT_GT(CountRed(DrawSpread(doc, 0)), 40);
    EXPECT_EQ(CountRed(DrawSpread(doc, 0, host::kDrawFlagPrint)), 0);
    // Draw flag 0x1000 on its own suppresses the marks just as the print flag does, so more than
    // one flag has to be tested for.
    EXPECT_EQ(CountRed(DrawSpread(doc, 0, 0x1000)), 0);
}

TEST_F(LayoutMarks, ThePinOfATwelvePointGlyphBoxHasADiamondThreeHighAndThreeWide)
{
    host::Document& doc = ServerDocument();
    TarvoInsPointAdornment pin(nullptr);
    host::RecordingGraphicsPort port;
    host::GraphicsData graphics{&port};
    // One glyph of no width in a box from 100 to 112, 12 points high. Its position is the run's
    // origin plus the first position, 50 + 1 = 51. The run belongs to no story, so the pin is
    // drawn from the glyph box alone.
    host::TextRunGlyphs glyphs;
    glyphs.ids = {0x200B};
    glyphs.fixedWidths = {0};
    glyphs.firstPosition = 1.0;
    glyphs.top = 100.0;
    glyphs.bottom = 112.0;
    const host::TextRunDrawData run{&doc,  host::kInvalidUID, 0,       1,     50.0,
                                    110.0, nullptr,           &glyphs, false, nullptr};
    pin.Draw({&graphics, 0, host::DrawOutput::Screen}, &run);
    // One pin is two paints of a shape, the stroke below the fill. Filled first, the 2-point
    // stroke would cover part of the fill.
    ASSERT_EQ(port.GetPainted().size(), 2u);
    EXPECT_FALSE(port.GetPainted()[0].fill) << "stroked first";
    EXPECT_TRUE(port.GetPainted()[1].fill);
    EXPECT_EQ(port.GetPainted()[0].lineWidth, 2.0f);
    EXPECT_EQ(port.GetPainted()[0].colour, juce::Colour(255, 0, 0));
    // The fill is centred on the glyph: 51 less half of the width of 3 gives 49.5. It spans the
    // whole box, from 100 down 12 points.
    EXPECT_EQ(port.GetPainted()[1].path.getBounds(), juce::Rectangle<float>(49.5f, 100.0f, 3.0f, 12.0f));

    Display().SetShowsInsertionPoints(false);
    pin.Draw({&graphics, 0, host::DrawOutput::Screen}, &run);
    // Switched on again before the next two calls, so that the print flag and then the missing run
    // are what stop the drawing, not the setting.
    Display().SetShowsInsertionPoints(true);
    pin.Draw({&graphics, host::kDrawFlagPrint, host::DrawOutput::Pdf}, &run);
    pin.Draw({&graphics, 0, host::DrawOutput::Screen}, nullptr);
    EXPECT_EQ(port.GetPainted().size(), 2u) << "off, in print, without a run";
    // The opposite of the tag marks, which are drawn when the interface holding their flag is
    // missing: without its settings the pin is not drawn.
    session_->GetWorkspace().RemoveInterface(tarvo::session::kDisplayDefaultsIID);
    pin.Draw({&graphics, 0, host::DrawOutput::Screen}, &run);
    EXPECT_EQ(port.GetPainted().size(), 2u) << "without the settings nothing is drawn";
}

TEST_F(LayoutMarks, UntaggedTextOfLayoutDocumentsIsPaintedInTheUsersColour)
{
    host::Document& doc = ServerDocument();
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {10, 10, 180, 30}, u"free tagged zero");
    const host::UID story = host::TextStories::GetStory(doc, frame);
    // "tagged" is characters 5 to 10 and "zero" is 12 to 15. The space between them, character 11,
    // stays untagged and forms a run of its own.
    host::CustomTextAttributes::Apply(doc, story, 5, 6, kTagAttributeClass, Tag(4));
    host::CustomTextAttributes::Apply(doc, story, 12, 4, kTagAttributeClass, Tag(0));
    TarvoGlobalTextAdornment highlight(nullptr);
    EXPECT_TRUE(highlight.AppliesTo({&doc, story}));
    // Any value other than 1 switches the highlight off, so the flag can't be treated as a plain
    // non-zero test. It is set back to 1 so that the documents below are refused for what they
    // are.
    Display().SetUntaggedHighlight(2);
    EXPECT_FALSE(highlight.AppliesTo({&doc, story})) << "the flag must be exactly 1";
    Display().SetUntaggedHighlight(1);
    host::Document& styles = ServerDocument(kKivraDocStyles);
    EXPECT_FALSE(highlight.AppliesTo({&styles, host::Database::kRootUID})) << "a styles document";
    host::Document& local = App().NewDocument(L"Local", 1);
    EXPECT_FALSE(highlight.AppliesTo({&local, host::Database::kRootUID})) << "no server record";

    host::RecordingGraphicsPort port;
    host::GraphicsData graphics{&port};
    // A registry of the test's own holds just this adornment, so nothing else the plug-in has
    // registered gets into the recorded paints.
    host::TextAdornmentRegistry registry;
    registry.AddGlobal(&highlight);
    const host::DrawOp line = host::PageContent::OfItem(doc, frame).front();
    registry.DrawLine({&graphics, 0, host::DrawOutput::Screen}, doc, line,
                      host::TextAdornmentRegistry::Layer::BehindText);
    registry.DrawLine({&graphics, host::kDrawFlagPrint, host::DrawOutput::Print}, doc, line,
                      host::TextAdornmentRegistry::Layer::BehindText);
    registry.Remove(&highlight);
    // The screen pass paints three runs and the print pass none. The two neighbours " " and "zero"
    // are painted separately because the paint goes run by run and their attributes differ.
    ASSERT_EQ(port.GetPainted().size(), 3u)
        << "\"free \", \" \" and the tag of value 0; not the tagged run, nor anything in print";
    for (const auto& painted : port.GetPainted())
    {
        EXPECT_EQ(painted.colour, juce::Colour(0x33, 0x66, 0xCC));
        EXPECT_TRUE(painted.fill);
        // The height follows the line's point size and not the glyphs: text of 12 points gives a
        // band of 14.4.
        EXPECT_NEAR(painted.path.getBounds().getHeight(), line.pointSize * 1.2, 0.01) << "covers the line";
    }
    // The first paint starts at the frame's left edge, x = 10, where "free " begins.
    EXPECT_NEAR(port.GetPainted()[0].path.getBounds().getX(), 10.0, 0.01);
}

TEST_F(LayoutMarks, AnExportedPageHasNoRedWhileTheScreenShowsItsMarks)
{
    host::Document& doc = ServerDocument();
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {20, 20, 160, 40}, u"alpha beta");
    const host::UID story = host::TextStories::GetStory(doc, frame);
    // The tag covers "alpha", and the insertion point sits on one character, the "b" of "beta".
    // With the page frame on, every kind of red mark is on this page.
    host::CustomTextAttributes::Apply(doc, story, 0, 5, kTagAttributeClass, Tag(1));
    host::CustomTextAttributes::Apply(doc, story, 6, 1, kInsPointAttributeClass,
                                      host::AttributeValue::Int32(5));
    Display().SetShowsPageFrames(true);
    // The frame alone gives far more than this: a 5-point band inside 200 x 300 covers 2 x 1000 +
    // 2 x 1450 = 4900 pixels. This shows that the marks were there to be left out of the export.
    EXPECT_GT(CountRed(DrawSpread(doc, 0)), 1000) << "the frame, the marks and the pin on screen";

    const auto pdf = folder_.Path() / "page.pdf";
    host::PdfExport::ExportPage(doc, doc.GetAllPages().front(), host::PdfPreset{}, juce::File(pdf.string()));
    const auto prefix = folder_.Path() / "page";
    // At 72 dots per inch a pixel is a point, so the 200-point page comes out about 200 pixels
    // wide.
    RunCommand("pdftoppm -r 72 -png '" + pdf.string() + "' '" + prefix.string() + "'");
    juce::File png;
    // pdftoppm adds the page number and the extension to the prefix itself, so the image is found
    // by its extension. Without one `png` stays empty, and the validity check below fails.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        if (entry.path().extension() == ".png")
            png = juce::File(entry.path().string());
    const juce::Image page = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(page.isValid()) << "pdftoppm wrote no page image";
    EXPECT_GT(page.getWidth(), 150);
    EXPECT_EQ(CountRed(page), 0);
    // An empty page would have no red either; finding the text in the PDF shows that the content
    // was exported.
    EXPECT_NE(ReadWithMuPdf(pdf.string()).text.find("alpha"), std::string::npos);
}

TEST_F(LayoutMarks, AnEditSavesTheSameBytesWithAndWithoutTheInterceptor)
{
    // The session's watch on the user's edits and the plug-in's interceptor.
    ASSERT_EQ(host::SessionHooks::Of(*session_).commands.GetInterceptorCount(), 2u);
    // Makes the same document and the same edits on each call and returns the saved file's bytes.
    // The one difference between the two calls is whether the plug-in is loaded.
    const auto edit = [this](const std::string& name)
    {
        host::Document& doc = App().NewDocument(L"Edit", 2, 200, 300);
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads().front(), doc.GetLayers().front(), {10, 10, 100, 40}, u"text");
        for (const wchar_t* title : {L"Title", L"Headline", L"Caption"})
        {
            // The renames go through the command processor, where interceptors are called; setting
            // the names directly would bypass what is tested. The frame's UID is passed as decimal
            // text, before the new name.
            host::Command rename{host::command_id::kSetItemName, &doc, {std::to_wstring(frame), title}};
            EXPECT_TRUE(host::SessionHooks::Of(*session_).commands.Process(rename));
        }
        const auto file = folder_.Path() / name;
        App().SaveDocumentAs(doc, juce::File(file.string()));
        App().CloseDocument(doc);
        // Read in binary mode, so no line-end translation can hide or add a difference.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string with = edit("with.tdoc");
    // Unloading has to take the plug-in's interceptor out of the same session. The count going
    // from 2 to 1 shows it did; otherwise the second edit would be a repeat of the first.
    UnloadPlugin();
    ASSERT_EQ(host::SessionHooks::Of(*session_).commands.GetInterceptorCount(), 1u) << "the session's alone";
    const std::string without = edit("without.tdoc");
    // Two files that could not be read would both be empty and compare equal, so a real size is
    // required first.
    EXPECT_GT(with.size(), 1000u);
    // Compared inside EXPECT_TRUE, a failure prints the short message and not two binary files.
    EXPECT_TRUE(with == without) << "the files differ";
}
