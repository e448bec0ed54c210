// Drawing a layout through the plug-ins' hooks: the draw events around spreads, pages, layers
// and items in order and by priority, a "draw" message that takes an object over, the print
// flags of output, the text runs and the adornments they are handed, the graphics port, the
// layout view's click, and commands by ID with their interceptors.
#include "host/output/LayoutDrawing.h"
#include "host/kernel/Commands.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/ui/LayoutView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;
namespace msg = draw_message;

namespace
{
// The attribute key that ties a stretch of text to the adornment registered for it.
constexpr uint32_t kTag = 0xC1A09;
const juce::Colour kMark = juce::Colours::red;

// Records every event; paints a red square at the end of each page; can take a message over.
class RecordingHandler : public IDrwEvtHandler
{
public:
    // The log is held by reference, so several handlers can share one and show the order among
    // them. It must outlive the handler.
    explicit RecordingHandler(std::vector<std::string>& log, std::string name = "h") : log_(log), name_(name)
    {
    }
    // Left empty: the tests register the handler themselves, for the messages and priorities they
    // need.
    void Register(DrawEventDispatcher&) override {}
    void Unregister(DrawEventDispatcher&) override {}
    bool HandleDrawEvent(DrawMessageID message, DrawEventData* data) override
    {
        // Only the offset from 0x2900 is logged, in decimal: kEndPage, 0x290F, is logged as 15.
        log_.push_back(name_ + ":" + std::to_string(message - 0x2900));
        lastFlags = data->flags;
        lastOutput = data->output;
        // Thrown after logging, so the log shows that the handler was called.
        if (throws)
            throw std::runtime_error("broken");
        // Without graphics the event is only recorded.
        if (message == msg::kEndPage && data->graphics != nullptr)
        {
            data->graphics->port->SetRGBColour(1, 0, 0);
            const auto b = data->document->GetBounds(data->object);
            data->graphics->port->FillRectangle(b.getX(), b.getY(), b.getX() + 20, b.getY() + 20);
        }
        // True takes the object over. The initial 0 matches no message the tests register for.
        return message == takeOver;
    }
    DrawMessageID takeOver = 0;
    bool throws = false;
    uint32_t lastFlags = 0;
    DrawOutput lastOutput = DrawOutput::Screen;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Notes the first index and the length of each run it is handed, and draws a red bar 3 units wide
// and as high as the line at the run's start, so a test can check both the calls and the pixels.
class RecordingAdornment : public ITextAdornment
{
public:
    explicit RecordingAdornment(uint32_t priority) : priority_(priority) {}
    uint32_t GetDrawPriority() override { return priority_; }
    void AdornmentChanged() override {}
    int32_t GetInkBoundsExtent() override { return 0; }
    void Draw(const TextDrawArgs& args, const TextRunDrawData* run) override
    {
        runs.push_back({run->firstIndex, run->characterCount});
        args.graphics->port->SetRGBColour(1, 0, 0);
        args.graphics->port->FillRectangle(run->originX, run->line->top, run->originX + 3, run->line->bottom);
    }
    std::vector<std::pair<int, int>> runs;

private:
    uint32_t priority_;
};

// An adornment for every run, whatever its attributes, unless AppliesTo turns the text down; a
// test does that through the applies flag.
class RecordingGlobal : public IGlobalTextAdornment
{
public:
    uint32_t GetDrawPriority() override { return 0xC0000000; }
    int32_t IsActiveForScreen() override { return 1; }
    bool AppliesTo(const UIDRef&) override { return applies; }
    int32_t GetInkBoundsExtent() override { return 0; }
    int32_t DrawsOverSelection() override { return 0; }
    int32_t NeedsGlyphOutlines() override { return 0; }
    void AdornmentChanged() override {}
    void Draw(const TextDrawArgs&, const TextRunDrawData* run) override { runs.push_back(run->firstIndex); }
    void BeginDrawing() override {}
    void EndDrawing() override {}
    bool applies = true;
    std::vector<int> runs;
};

// The limits let slightly blended edge pixels count as red, while white, with its full green and
// blue, does not.
int CountRed(const juce::Image& image)
{
    int red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            red += c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60 ? 1 : 0;
        }
    return red;
}

// A document with one page of 200 by 300 and an execution context for its session. The members
// depend on those above them, so their order has to stay.
struct LayoutDrawingTest : testing::Test
{
    Session session;
    ScopedExecutionContext context{session};
    Document& doc = session.GetApplication().NewDocument(L"Hooks", 1, 200, 300);
    UID spread = doc.GetSpreads().front();
    UID page = doc.GetPages(spread).front();
    UID layer = doc.GetLayers().front();
    std::vector<std::string> log;

    juce::Image Draw(const LayoutDrawContext& drawContext)
    {
        // As large as the page and cleared to transparent: a pixel with alpha 0 afterwards was not
        // drawn at all.
        juce::Image image(juce::Image::ARGB, 200, 300, true);
        juce::Graphics g(image);
        LayoutDrawing::DrawSpread(g, doc, spread, drawContext);
        return image;
    }
    // Passes the session's own registries, so whatever a test registers there takes part in the
    // drawing.
    LayoutDrawContext Hooks(uint32_t flags = 0)
    {
        return {&SessionHooks::Of(session).drawEvents, &SessionHooks::Of(session).textAdornments, flags,
                DrawOutput::Screen};
    }
};
} // namespace

TEST_F(LayoutDrawingTest, EventsComeAroundEachObjectInDrawingOrder)
{
    const UID frame = doc.CreateFrame(spread, layer, {10, 10, 50, 50}, FrameContent::Unassigned);
    const UID a = doc.CreateFrame(spread, layer, {70, 10, 20, 20}, FrameContent::Unassigned);
    const UID b = doc.CreateFrame(spread, layer, {100, 10, 20, 20}, FrameContent::Unassigned);
    doc.CreateGroup({a, b});
    RecordingHandler handler(log);
    // Walks the numeric range of the messages. Not every number in it has to occur: 19 to 21 do
    // not come up in this drawing.
    for (DrawMessageID m = msg::kDrawSpread; m <= msg::kEndMasterSpread; ++m)
        SessionHooks::Of(session).drawEvents.RegisterHandler(m, &handler, 1);
    Draw(Hooks());
    (void)frame;
    // The page's 13, 14 and 15 are over before the first item. The single frame gives 22, 23 and
    // 24; the group gives 16 and 17, then 22 to 24 for each of its two frames, and 18 at its end.
    const std::vector<std::string> expected{"h:4",  "h:5",  "h:7",  "h:8",  "h:13", "h:14", "h:15", "h:9",
                                            "h:10", "h:11", "h:22", "h:23", "h:24", "h:16", "h:17", "h:22",
                                            "h:23", "h:24", "h:22", "h:23", "h:24", "h:18", "h:12", "h:6"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(handler.lastOutput, DrawOutput::Screen);
}

TEST_F(LayoutDrawingTest, HigherPrioritiesComeFirstAndATakeOverStopsTheRest)
{
    RecordingHandler low(log, "low"), high(log, "high"), same(log, "same");
    auto& events = SessionHooks::Of(session).drawEvents;
    events.RegisterHandler(msg::kEndPage, &low, 1);
    events.RegisterHandler(msg::kEndPage, &high, 5);
    events.RegisterHandler(msg::kEndPage, &same, 1);
    events.RegisterHandler(msg::kEndPage, &low, 9); // already there: keeps its place
    Draw(Hooks());
    // The higher priority comes first and equal ones keep the order they were registered in. Had
    // the second registration of "low" counted, its 9 would have put it ahead of the 5.
    EXPECT_EQ(log, (std::vector<std::string>{"high:15", "low:15", "same:15"}));

    log.clear();
    high.takeOver = msg::kEndPage;
    Draw(Hooks());
    // The first handler answers true, so the two after it never hear the message.
    EXPECT_EQ(log, (std::vector<std::string>{"high:15"}));

    log.clear();
    high.takeOver = 0;
    high.throws = true; // logged; the others still run
    Draw(Hooks());
    // A handler that throws counts as one that did not take over.
    EXPECT_EQ(log, (std::vector<std::string>{"high:15", "low:15", "same:15"}));

    log.clear();
    events.UnregisterHandler(msg::kEndPage, &high);
    events.UnregisterHandler(msg::kEndPage, &same);
    Draw(Hooks());
    EXPECT_EQ(log, (std::vector<std::string>{"low:15"}));
}

TEST_F(LayoutDrawingTest, ADrawMessageAnsweredTrueTakesTheObjectsDrawingOver)
{
    RecordingHandler handler(log);
    SessionHooks::Of(session).drawEvents.RegisterHandler(msg::kDrawPage, &handler, 1);
    SessionHooks::Of(session).drawEvents.RegisterHandler(msg::kEndPage, &handler, 1);
    const juce::Image drawn = Draw(Hooks());
    EXPECT_EQ(drawn.getPixelAt(100, 150), juce::Colours::white) << "the page sheet";
    // The square covers 20 by 20, that is 400 pixels; the lower limit leaves room for its edges.
    EXPECT_GT(CountRed(drawn), 300) << "the handler's square at the page's end";

    handler.takeOver = msg::kDrawPage;
    log.clear();
    const juce::Image skipped = Draw(Hooks());
    // The image starts out transparent, so alpha 0 means that the white sheet was not painted
    // either.
    EXPECT_EQ(skipped.getPixelAt(100, 150).getAlpha(), 0) << "no sheet";
    EXPECT_EQ(CountRed(skipped), 0) << "no end message either";
    EXPECT_EQ(log, (std::vector<std::string>{"h:13"}));
}

TEST_F(LayoutDrawingTest, OutputRunsTheHooksAsPrintIntoARecordingPort)
{
    RecordingHandler handler(log);
    SessionHooks::Of(session).drawEvents.RegisterHandler(msg::kEndPage, &handler, 1);
    // No image is involved: the handler paints into a port that records, and each operation comes
    // back with its path and colour.
    const auto painted =
        LayoutDrawing::RunOutputHooks(doc, page, LayoutDrawContext::ForOutput(DrawOutput::Pdf));
    EXPECT_EQ(log, (std::vector<std::string>{"h:15"}));
    EXPECT_EQ(handler.lastFlags & kDrawFlagPrint, kDrawFlagPrint);
    EXPECT_EQ(handler.lastOutput, DrawOutput::Pdf);
    ASSERT_EQ(painted.size(), 1u) << "a handler that draws in print is recorded";
    EXPECT_TRUE(painted.front().fill);
    EXPECT_EQ(painted.front().colour, juce::Colour(255, 0, 0));
    // The square starts at the corner of the page's bounds, here the origin.
    EXPECT_EQ(painted.front().path.getBounds(), juce::Rectangle<float>(0, 0, 20, 20));
}

TEST_F(LayoutDrawingTest, TextRunsSplitWhereAttributesChangeAndAdornmentsGetOnlyTheirRuns)
{
    const UID frame =
        TextStories::CreateTextFrame(doc, spread, layer, {10, 10, 180, 100}, u"alpha beta gamma");
    const UID story = TextStories::GetStory(doc, frame);
    // Characters 6 to 9 are "beta", so the line falls into three runs: "alpha " from 0, "beta"
    // from 6 and " gamma" from 10.
    CustomTextAttributes::Apply(doc, story, 6, 4, kTag, AttributeValue::Int32(3));
    RecordingAdornment tagged(0xBFFF8000);
    // The same priority as the other one but registered below for a key that no text carries, so
    // it must never be called.
    RecordingAdornment other(0xBFFF8000);
    RecordingGlobal global;
    auto& adornments = SessionHooks::Of(session).textAdornments;
    adornments.Add(kTag, &tagged);
    adornments.Add(0x1234, &other);
    adornments.AddGlobal(&global);

    const juce::Image image = Draw(Hooks());
    EXPECT_EQ(tagged.runs, (std::vector<std::pair<int, int>>{{6, 4}}));
    EXPECT_TRUE(other.runs.empty());
    EXPECT_EQ(global.runs, (std::vector<int>{0, 6, 10})) << "every run of the line";
    EXPECT_GT(CountRed(image), 10) << "drawn through the port";

    // The text fits on one line, which gives a single operation to split into runs.
    const auto ops = PageContent::OfItem(doc, frame);
    ASSERT_EQ(ops.size(), 1u);
    const TextAttributeStrand strand(doc, story);
    const auto runs = TextRuns::OfLine(doc, ops.front(), strand);
    ASSERT_EQ(runs.size(), 3u);
    // The frame's left edge is at 10, and the first run starts right there.
    EXPECT_DOUBLE_EQ(runs[0].originX, 10.0);
    // Each run starts where the one before it ends, so the widths have to add up without a gap.
    EXPECT_NEAR(runs[1].originX, 10.0 + runs[0].glyphs.widthFromFirst, 1e-9);
    // Y grows downwards, so the top of the glyphs is the smaller value.
    EXPECT_LT(runs[0].glyphs.top, ops.front().baseline);
    EXPECT_GT(runs[0].glyphs.bottom, ops.front().baseline);

    global.applies = false;
    // Emptied first, or the 0, 6 and 10 of the first drawing would still be in it.
    global.runs.clear();
    Draw(Hooks(kDrawFlagPrint));
    EXPECT_TRUE(global.runs.empty()) << "a text it does not apply to";
    // The session knows the adornments by address, and they are locals, so they are taken out
    // before they go. One Remove serves both kinds.
    adornments.Remove(&tagged);
    adornments.Remove(&other);
    adornments.Remove(&global);
    EXPECT_TRUE(adornments.IsEmpty());
}

TEST_F(LayoutDrawingTest, PortRectanglesReachEitherWayAndStateIsRestored)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    JuceGraphicsPort port(g);
    EXPECT_EQ(port.GetGraphics(), &g);
    port.SetRGBColour(1, 0, 0);
    // The colour is part of the saved state: after the restore the port paints red again, not
    // blue.
    port.SaveState();
    port.SetRGBColour(0, 0, 1);
    port.RestoreState();
    port.RectanglePath(10, 30, 10, -20); // a negative height reaches up from the corner
    port.Fill();
    // From y 30 with height -20 the rectangle covers 10 to 30, so y 20 is inside. Reaching down
    // instead, it would cover y 35, which is checked next.
    EXPECT_EQ(image.getPixelAt(15, 20), juce::Colour(255, 0, 0));
    EXPECT_EQ(image.getPixelAt(15, 35).getAlpha(), 0);
    port.RestoreState(); // unbalanced: nothing changes
    port.Fill();         // the path went with the last fill
    // 10 by 20 whole pixels, with no blended edges.
    EXPECT_EQ(CountRed(image), 200);
}

namespace
{
// A tag mark as the plug-in draws one: a bar with serifs, the serifs open lines.
juce::Path MarkPath(float x, float top, float bottom)
{
    juce::Path path;
    path.startNewSubPath(x, top);
    path.lineTo(x + 2, top);
    path.lineTo(x + 2, bottom);
    path.lineTo(x, bottom);
    path.lineTo(x, top);
    path.startNewSubPath(x + 2, top);
    path.lineTo(x + 7, top);
    path.startNewSubPath(x + 2, bottom);
    path.lineTo(x + 7, bottom);
    // Closes only the last serif, which thus runs to its end and back. The bar returns to its
    // start by a line, without being closed.
    path.closeSubPath();
    return path;
}

// Hands a path to the port element by element. Curves are passed over, so the shapes may consist
// of straight lines only.
void Replay(IGraphicsPort& port, const juce::Path& path)
{
    port.NewPath();
    for (juce::Path::Iterator it(path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            port.MoveTo(it.x1, it.y1);
        else if (it.elementType == juce::Path::Iterator::lineTo)
            port.LineTo(it.x1, it.y1);
        else if (it.elementType == juce::Path::Iterator::closePath)
            port.ClosePath();
    }
}

struct PortPaintCase
{
    const char* name;
    juce::AffineTransform transform;
    juce::Rectangle<int> clip; // in the port's coordinates; empty for none
    float lineWidth;
    int tolerance; // the most a colour component may differ, at the shapes' anti-aliased edges
};

// The first point has to start the sub-path; the others are joined to it by lines.
juce::Path Polyline(std::initializer_list<juce::Point<float>> points, bool closed)
{
    juce::Path path;
    bool first = true;
    for (const auto& p : points)
    {
        first ? path.startNewSubPath(p) : path.lineTo(p);
        first = false;
    }
    if (closed)
        path.closeSubPath();
    return path;
}
} // namespace

// Rectangles and straight lines are painted as rectangles, everything else as JUCE paints a
// path: the same pixels, only the anti-aliasing of some edge pixels may differ (JUCE adds the
// coverage of a stroke's outline where it overlaps itself at a corner; turned, it fills each
// rectangle as a path of its own).
TEST_F(LayoutDrawingTest, PortPaintsThePixelsJuceGraphicsPaints)
{
    // The cases vary what can upset painting by rectangles: offsets between pixels, scaling down
    // and up, lines wider than a side is long, rotation and a clip. The rotated case may differ
    // more, because every edge is slanted there.
    const PortPaintCase cases[] = {
        {"plain", {}, {}, 1.0f, 64},
        {"half scale, off the pixel grid",
         juce::AffineTransform::scale(0.5f).translated(0.3f, 0.7f),
         {},
         1.0f,
         64},
        {"thick lines", juce::AffineTransform::translation(0.4f, 0.6f), {}, 6.0f, 64},
        {"enlarged, a wide line", juce::AffineTransform::scale(1.5f), {}, 15.0f, 64},
        {"turned", juce::AffineTransform::rotation(0.3f, 40, 40), {}, 2.0f, 80},
        {"cut by the clip", juce::AffineTransform::scale(0.5f), {0, 0, 41, 63}, 1.0f, 64},
        {"small", juce::AffineTransform::scale(0.1f).translated(0.45f, 0.55f), {}, 1.0f, 64},
    };
    // Most coordinates are fractions, so edges fall inside pixels. Triangles cannot be painted as
    // rectangles, while the open and closed lines test corners, ends and a line that doubles back
    // on itself.
    const std::vector<juce::Path> shapes = {
        MarkPath(10.3f, 20.1f, 36.9f),
        MarkPath(60.5f, 70.25f, 81.75f),
        []
        {
            juce::Path p;
            p.addTriangle(5, 95, 45.5f, 55.2f, 90, 99.9f);
            p.addRectangle(30.2f, 5.6f, 20.5f, 8.25f);
            return p;
        }(),
        Polyline({{70.1f, 5.3f}, {100.4f, 5.3f}, {100.4f, 40.7f}, {85.2f, 40.7f}, {85.2f, 60.1f}},
                 false),                                               // steps
        Polyline({{5, 60}, {25.5f, 60}, {25.5f, 80}, {5, 80}}, true),  // a box
        Polyline({{40, 100}, {60, 100}, {60, 110}, {60, 104}}, false), // turns back on itself
        Polyline({{90, 100}, {110, 100}, {110, 103}}, false),          // a side shorter than some lines
    };
    for (const PortPaintCase& c : cases)
    {
        juce::Image viaPort(juce::Image::RGB, 120, 120, true), direct(juce::Image::RGB, 120, 120, true);
        {
            // Both contexts end with this block, before the pixels are read, so a renderer that
            // holds drawing back has finished by then.
            juce::Graphics portGraphics(viaPort), g(direct);
            for (juce::Graphics* each : {&portGraphics, &g})
            {
                each->addTransform(c.transform);
                // Set after the transform and so subject to it: at half scale 41 by 63 ends at
                // 20.5 and 31.5, in the middle of a pixel.
                if (!c.clip.isEmpty())
                    each->reduceClipRegion(c.clip);
            }
            JuceGraphicsPort port(portGraphics);
            port.SetLineWidth(c.lineWidth);
            for (const juce::Path& shape : shapes)
            {
                port.SetRGBColour(1, 0, 0);
                Replay(port, shape);
                port.Fill();
                port.SetRGBColour(0, 0, 1);
                // Fill uses the path up, so the shape is replayed for the stroke.
                Replay(port, shape);
                port.Stroke();
                g.setColour(juce::Colour(255, 0, 0));
                g.fillPath(shape);
                g.setColour(juce::Colour(0, 0, 255));
                // Mitered corners, with JUCE's default butt ends, are what the port's strokes are
                // measured against.
                g.strokePath(shape, juce::PathStrokeType(c.lineWidth, juce::PathStrokeType::mitered));
            }
        }
        int painted = 0, differing = 0, most = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const juce::Colour a = viaPort.getPixelAt(x, y), b = direct.getPixelAt(x, y);
                // Counts what the direct drawing left on the black image, so that two empty images
                // cannot pass as equal.
                painted += b != juce::Colours::black ? 1 : 0;
                // The largest difference among the three components decides, so a shift in one
                // colour is not averaged away.
                const int d =
                    std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
                differing += d > c.tolerance ? 1 : 0;
                // Also follows differences within the tolerance, for the message to tell how far
                // off the worst pixel is.
                most = std::max(most, d);
            }
        EXPECT_GT(painted, 0) << c.name;
        EXPECT_EQ(differing, 0) << c.name << ": a component differs by up to " << most;
    }
}

TEST_F(LayoutDrawingTest, AClickInTheViewSelectsTheItemUnderIt)
{
    const UID frame = doc.CreateFrame(spread, layer, {50, 50, 100, 100}, FrameContent::Unassigned);
    LayoutView view(session);
    view.setSize(240, 340);
    const auto transform = view.GetSpreadTransforms(doc).front();
    // The middle of the frame in spread coordinates. transformPoint changes both values in place
    // into the view's coordinates, which the click needs.
    float x = 100, y = 100;
    transform.transformPoint(x, y);
    auto& app = session.GetApplication();
    juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {}, 1.0f, 0, 0, 0, 0,
                           &view, &view, juce::Time(), {x, y}, juce::Time(), 1, false);
    view.mouseDown(click);
    EXPECT_EQ(app.GetSelection().uids, std::vector<UID>{frame});
    // On the page but below the frame, which ends at 150, so the click hits nothing and clears the
    // selection.
    float ex = 10, ey = 280;
    transform.transformPoint(ex, ey);
    view.mouseDown(click.withNewPosition(juce::Point<float>(ex, ey)));
    EXPECT_TRUE(app.GetSelection().empty());

    // Makes the view paint itself once. Only the existence of the image is checked, not its
    // content.
    const juce::Image snapshot = view.createComponentSnapshot(view.getLocalBounds());
    EXPECT_TRUE(snapshot.isValid());
}

namespace
{
// Watches commands pass. Only the process hook can take one over, through takeOver; the other
// hooks answer 0. The installs count goes up and down, so it ends at 0 when the calls are
// balanced.
class CountingInterceptor : public ICommandInterceptor
{
public:
    int32_t InterceptProcessCommand(Command* c) override { return Seen(c); }
    int32_t InterceptScheduleCommand(Command*) override { return 0; }
    int32_t InterceptExecuteDynamic(Command*) override { return 0; }
    void InstallSelf() override { ++installs; }
    void DeinstallSelf() override { --installs; }
    int32_t InterceptExecuteImmediate(Command*) override { return 0; }
    int32_t InterceptDo(Command*) override { return 0; }
    int32_t InterceptUndo(Command*) override { return 0; }
    int32_t InterceptRedo(Command*) override { return 0; }
    // Counts first and then answers 0, by way of the comma operator.
    int32_t InterceptCommandDone(Command*) override { return ++done, 0; }
    int32_t Seen(Command* c)
    {
        ids.push_back(c->id);
        return takeOver;
    }
    std::vector<CommandClassID> ids;
    int32_t takeOver = kInterceptNotHandled;
    int installs = 0, done = 0;
};
} // namespace

TEST_F(LayoutDrawingTest, CommandsRunByIdAsOneUndoStepPastTheirInterceptors)
{
    const UID frame = doc.CreateFrame(spread, layer, {50, 50, 100, 100}, FrameContent::Unassigned);
    auto& commands = SessionHooks::Of(session).commands;
    CountingInterceptor interceptor;
    commands.Install(&interceptor);
    // Installing the same interceptor again has no effect: it is listed once and its InstallSelf
    // is called once.
    commands.Install(&interceptor);
    EXPECT_EQ(commands.GetInterceptorCount(), 1u);
    EXPECT_EQ(interceptor.installs, 1);

    const int levels = doc.CountUndoLevels();
    // The parameters are text: the item's UID in decimal, then the new name.
    Command rename{command_id::kSetItemName, &doc, {std::to_wstring(frame), L"Title"}};
    EXPECT_TRUE(commands.Process(rename));
    EXPECT_EQ(doc.GetObjectName(frame), L"Title");
    EXPECT_EQ(doc.CountUndoLevels(), levels + 1);
    EXPECT_EQ(interceptor.ids, std::vector<CommandClassID>{command_id::kSetItemName});
    EXPECT_EQ(interceptor.done, 1);

    interceptor.takeOver = kInterceptHandled;
    Command again{command_id::kSetItemName, &doc, {std::to_wstring(frame), L"Other"}};
    // False tells the caller that the host did not carry the command out itself.
    EXPECT_FALSE(commands.Process(again));
    EXPECT_EQ(doc.GetObjectName(frame), L"Title") << "taken over: the host did not run it";

    interceptor.takeOver = kInterceptNotHandled;
    // No item has this UID, so the command fails while it runs. The undo levels must stay at the
    // one that the first rename added.
    Command broken{command_id::kSetItemName, &doc, {L"99999", L"X"}};
    EXPECT_THROW(commands.Process(broken), std::exception);
    EXPECT_EQ(doc.CountUndoLevels(), levels + 1) << "nothing left of the failed command";
    Command unknown{0x7777, &doc, {}};
    EXPECT_THROW(commands.Process(unknown), std::exception);
    // A known command, but with no document to run on: it is refused with an exception, like the
    // unknown ID above.
    Command noDocument{command_id::kSetItemName, nullptr, {}};
    EXPECT_THROW(commands.Process(noDocument), std::exception);

    // Deinstalling calls DeinstallSelf, which brings the count from 1 back to 0. It has to happen
    // before the local interceptor is destroyed.
    commands.Deinstall(&interceptor);
    EXPECT_EQ(interceptor.installs, 0);
    EXPECT_EQ(commands.GetInterceptorCount(), 0u);
}
