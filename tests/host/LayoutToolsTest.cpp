// The host's tool and tracker machinery around the layout view: plug-in tools selected and
// deselected as the active tool changes, trackers run from mouse down to up or aborted, the
// pasteboard at the view's zoom and scroll, autoscroll at the edge, key handlers ahead of the
// view, held keys, cursor numbers, sprites on the overlay and the host clock.
#include "host/kernel/Session.h"
#include "host/ui/EventDispatcher.h"
#include "host/ui/HostCursors.h"
#include "host/ui/LayoutView.h"
#include "host/ui/SessionTools.h"
#include "host/ui/Sprite.h"
#include "host/ui/XDisplay.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host;

namespace
{
constexpr ToolClass kToolClass = 0x77001;
constexpr TrackerClass kTrackerClass = 0x77002;

// Writes to the list it is given, which the fixture also hands to the trackers, so one list shows
// the order of calls across both.
class RecordingTool : public CTool
{
public:
    explicit RecordingTool(std::vector<std::string>& log) : CTool(1, 0, 1), log_(log) {}
    // The tests never call this themselves. They read the name, the widget ID and the bounds from
    // the tool box after AddTool, so it must have been run by then.
    void Init() override
    {
        SetName("0x77000kDemoToolStringKey");
        InitWidget(0x77003, 0, 0x77000, {0, 0, 30, 24});
    }
    // The selected state that IsSelected reports belongs to the base class, so both overrides call
    // the base before they write to the log.
    void Select() override
    {
        CTool::Select();
        log_.push_back("select");
    }
    void Deselect() override
    {
        CTool::Deselect();
        log_.push_back("deselect");
    }

private:
    std::vector<std::string>& log_;
};

// Logs each call with its pasteboard point. The starts flag is what StartTracking answers, so a
// test can also have a tracker that declines the drag.
class RecordingTracker : public CTracker
{
public:
    explicit RecordingTracker(std::vector<std::string>& log, bool starts = true) : log_(log), starts_(starts)
    {
    }
    bool StartTracking(const TrackerEvent& event) override
    {
        // Has to come before GetAnchor, which gives the point that the event set.
        Initialize(event);
        log_.push_back(Text("start", GetAnchor()));
        return starts_;
    }
    void ContinueTracking(juce::Point<double> point, bool changed) override
    {
        // The view says whether the point differs from the last one: "move" if it does, "still" if
        // the mouse was dragged without leaving it.
        log_.push_back(Text(changed ? "move" : "still", point));
    }
    bool StopTracking(juce::Point<double> point) override
    {
        log_.push_back(Text("stop", point));
        return true;
    }
    void AbortTracking() override { log_.push_back("abort"); }

private:
    // Rounds to whole points, since a point passes through the view's float coordinates and back.
    // A 9.9999 is logged as 10, where a plain cast would give 9.
    static std::string Text(const char* what, juce::Point<double> p)
    {
        return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }
    std::vector<std::string>& log_;
    bool starts_;
};

class BoxSprite : public CSprite
{
public:
    // These bounds are also what the view is expected to record as invalid when the sprite is
    // shown.
    juce::Rectangle<double> GetSpriteBounds() override { return {10, 10, 20, 20}; }
    void DrawSpriteHandles(juce::Graphics& g, int) override
    {
        // Pasteboard points: the graphics maps them to the view.
        g.setColour(juce::Colours::red);
        // Covers 0 to 50 in both directions, so the pixel that the test samples at 25,25 is well
        // inside both this square and the sprite's bounds.
        g.fillRect(juce::Rectangle<float>(0, 0, 50, 50));
    }
};

// Logs its name with each key it sees. The takes flag is its answer: true uses the key up, so
// neither the handlers behind it nor the view get it.
class Handler : public CEventHandler
{
public:
    Handler(std::vector<std::string>& log, std::string name, bool takes)
        : log_(log), name_(std::move(name)), takes_(takes)
    {
    }
    bool KeyDown(const KeyEvent& event) override
    {
        log_.push_back(name_ + ":" + std::to_string(event.GetVirtualKey()));
        return takes_;
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool takes_;
};

// Members are built in the order they are declared: the session comes first, as the context,
// document, tools and view are all made from it, and the view comes after the document it is to
// show.
struct LayoutToolsTest : testing::Test
{
    Session session;
    ScopedExecutionContext context{session};
    Document& doc = session.GetApplication().NewDocument(L"Tools", 2, 200, 300);
    SessionTools& tools = SessionTools::Of(session);
    std::vector<std::string> log;
    LayoutView view{session};

    LayoutToolsTest()
    {
        // A fixed size and zoom make the distances in the tests predictable: at zoom 1.0 one
        // pasteboard point is one view point, and the bottom edge lies at 800.
        view.setSize(400, 800);
        view.SetZoom(1.0);
        tools.toolBox.AddTool(kToolClass, std::make_unique<RecordingTool>(log));
        // Registers a factory, not a tracker: each mouse down can get a new one, and all of them
        // write to the same log.
        tools.trackers.AddTrackerClass(kTrackerClass,
                                       [this] { return std::make_unique<RecordingTracker>(log); });
        // Ties the tracker to a pair, the layout widget and the tool, so it runs only while that
        // tool is active in the view.
        tools.trackers.InstallTracker(kLayoutWidgetClass, kToolClass, kTrackerClass);
    }

    // Makes a mouse event from a pasteboard point. The conversion uses the zoom and scroll at the
    // time of the call, so an event made before a scroll would point somewhere else after it.
    juce::MouseEvent Event(juce::Point<double> pasteboard)
    {
        const juce::Point<float> at = view.PasteboardToView(pasteboard);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0,
                                &view, &view, juce::Time(), at, juce::Time(), 1, false);
    }
};
} // namespace

TEST_F(LayoutToolsTest, PlugInToolsAreSelectedAndDeselectedAsTheActiveToolChanges)
{
    CTool* tool = tools.toolBox.FindTool(kToolClass);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetName(), "0x77000kDemoToolStringKey");
    EXPECT_EQ(tool->GetWidgetID(), 0x77003u);
    EXPECT_EQ(tool->GetWidgetBounds(), juce::Rectangle<int>(0, 0, 30, 24));
    // The name is found without its leading "0x77000" and with a small "d" for the "D" in the
    // tool's own name, so neither the prefix nor the case counts.
    EXPECT_EQ(tools.toolBox.FindToolByName("kdemoToolStringKey"), kToolClass);
    EXPECT_EQ(tools.toolBox.FindToolByName("kOtherToolStringKey"), 0u);

    SessionTools::ActivateTool(session, kToolClass);
    SessionTools::ActivateTool(session, kToolClass); // no change: nothing told
    SessionTools::ActivateTool(session, kTextToolClass);
    // Three activations give two entries, because activating the tool that is already active calls
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"select", "deselect"}));
    EXPECT_EQ(session.GetApplication().GetActiveTool(), kTextToolClass);
    EXPECT_FALSE(tool->IsSelected());
}

TEST_F(LayoutToolsTest, TheViewRunsTheActiveToolsTrackerFromMouseDownToUp)
{
    SessionTools::ActivateTool(session, kToolClass);
    // Activating the tool has logged "select", which is cleared so that the list holds only the
    // tracker's calls.
    log.clear();
    view.mouseDown(Event({10, 20}));
    EXPECT_TRUE(view.IsTracking());
    view.mouseDrag(Event({30, 40}));
    // The same point again, so the tracker is told that nothing changed and logs "still".
    view.mouseDrag(Event({30, 40}));
    view.mouseUp(Event({50, 60}));
    EXPECT_FALSE(view.IsTracking());
    EXPECT_EQ(log, (std::vector<std::string>{"start 10,20", "move 30,40", "still 30,40", "stop 50,60"}));

    // Escape ends a drag; so does the script's abort; later moves go nowhere.
    log.clear();
    view.mouseDown(Event({10, 20}));
    // True means that the view used the key. The drag and mouse up that follow find no tracker and
    // add nothing to the log.
    EXPECT_TRUE(view.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    view.mouseDrag(Event({30, 40}));
    view.mouseUp(Event({30, 40}));
    view.mouseDown(Event({10, 20}));
    view.AbortTracking();
    EXPECT_EQ(log, (std::vector<std::string>{"start 10,20", "abort", "start 10,20", "abort"}));
}

// The view in a window of its own beside another focusable component: a drag ends when the
// view loses the keyboard focus it took on mouse down, however that happens.
TEST_F(LayoutToolsTest, LosingTheFocusMidDragAbortsTheTracker)
{
    // Keyboard focus needs a real window on a display, so the test is skipped where there is none.
    if (!IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    struct Case
    {
        const char* how;
        std::function<void(juce::Component& window, juce::Component& other)> loseFocus;
    };
    // Three ways to lose the focus, each of which must end the drag by itself. The last works on
    // the view directly and so captures the fixture.
    const Case cases[] = {
        {"another component takes the focus",
         [](juce::Component&, juce::Component& other) { other.grabKeyboardFocus(); }},
        {"the window loses the focus",
         [](juce::Component& window, juce::Component&) { window.getPeer()->handleFocusLoss(); }},
        {"the view is hidden", [this](juce::Component&, juce::Component&) { view.setVisible(false); }},
    };
    SessionTools::ActivateTool(session, kToolClass);
    for (const Case& c : cases)
    {
        juce::Component window, other;
        // Without this JUCE would not give the component the focus, and the first case would have
        // nothing to take it away from the view.
        other.setWantsKeyboardFocus(true);
        window.setSize(500, 900);
        // One of the cases hides the view, so it is shown again at the start of every turn.
        view.setVisible(true);
        window.addAndMakeVisible(view);
        window.addAndMakeVisible(other);
        other.setBounds(400, 0, 100, 100);
        // Gives the window its native peer, which the second case calls and without which no child
        // can hold the focus.
        window.addToDesktop(0);
        window.setVisible(true);
        log.clear();
        view.mouseDown(Event({10, 20}));
        // The drag can only end by a loss of focus if mouse down took it, so the case stops here
        // if it did not.
        ASSERT_TRUE(view.hasKeyboardFocus(false)) << c.how;
        view.mouseDrag(Event({30, 40}));
        c.loseFocus(window, other);
        EXPECT_FALSE(view.IsTracking()) << c.how;
        view.mouseDrag(Event({50, 60}));
        view.mouseUp(Event({50, 60}));
        EXPECT_EQ(log, (std::vector<std::string>{"start 10,20", "move 30,40", "abort"})) << c.how;
        // The view belongs to the fixture and outlives this window. It is taken out so that the
        // next turn can put it into a new one.
        window.removeChildComponent(&view);
    }
}

TEST_F(LayoutToolsTest, ATrackerThatDoesNotStartSeesNoMoreAndHostToolsStillSelectItems)
{
    // Registering the same class again replaces the fixture's factory, so the tool now gets a
    // tracker that declines to start.
    tools.trackers.AddTrackerClass(kTrackerClass,
                                   [this] { return std::make_unique<RecordingTracker>(log, false); });
    SessionTools::ActivateTool(session, kToolClass);
    view.mouseDown(Event({10, 20}));
    view.mouseDrag(Event({30, 40}));
    view.mouseUp(Event({30, 40}));
    EXPECT_FALSE(view.IsTracking());
    // The start is still the last entry: after the refusal, neither the drag nor the mouse up
    // reached the tracker.
    EXPECT_EQ(log.back(), "start 10,20");

    // The pointer tool has no tracker: the click selects the frame under it.
    const UID spread = doc.GetSpreads().front();
    const UID frame =
        doc.CreateFrame(spread, doc.GetLayers().front(), {50, 50, 100, 100}, FrameContent::Unassigned);
    SessionTools::ActivateTool(session, kPointerToolClass);
    // The frame covers 50 to 150 in the spread's own coordinates, so 80,80 is inside it. The
    // spread's matrix turns that into the pasteboard point that Event expects.
    const juce::Point<double> inFrame = view.GetSpreadToPasteboard(spread).Transform({80, 80});
    view.mouseDown(Event(inFrame));
    EXPECT_EQ(session.GetApplication().GetSelection().uids, std::vector<UID>{frame});
}

TEST_F(LayoutToolsTest, ThePasteboardFollowsZoomAndScroll)
{
    const auto spreads = doc.GetSpreads();
    struct Case
    {
        double zoom;
        juce::Point<double> scroll;
    };
    // The last case mixes a zoom below 1 with a scroll of opposite signs, so an error in the order
    // of scaling and shifting would show.
    for (const Case& c : {Case{1.0, {0, 0}}, Case{2.0, {0, 0}}, Case{0.5, {15, -40}}})
    {
        SCOPED_TRACE(c.zoom);
        view.SetZoom(c.zoom);
        view.ScrollBy(c.scroll);
        const juce::Point<double> point(123.25, 456.5);
        const juce::Point<double> back = view.ViewToPasteboard(view.PasteboardToView(point));
        // The tolerance is wide because view points are floats, and the way there and back loses
        // some digits.
        EXPECT_NEAR(back.x, point.x, 1e-3);
        EXPECT_NEAR(back.y, point.y, 1e-3);
        const auto a = view.PasteboardToView({0, 0}), b = view.PasteboardToView({10, 0});
        // Ten pasteboard points measure 20 in the view at zoom 2.0 and 5 at zoom 0.5, whatever the
        // scroll.
        EXPECT_NEAR(b.x - a.x, 10 * c.zoom, 1e-4);
        // ScrollBy adds to the current scroll, so it is taken back here to let the next case start
        // from the same place.
        view.ScrollBy(-c.scroll);
    }
    // The spreads lie one under the other; the second starts below the first.
    const PMMatrix first = view.GetSpreadToPasteboard(spreads[0]);
    const PMMatrix second = view.GetSpreadToPasteboard(spreads[1]);
    // Each spread has coordinates of its own. Their tops can be compared only after each has gone
    // through its own matrix to the pasteboard.
    const auto top0 = first.Transform(view.GetSpreadBounds(spreads[0]).getTopLeft());
    const auto top1 = second.Transform(view.GetSpreadBounds(spreads[1]).getTopLeft());
    // The document was made with a height of 300, so the second spread must start more than that
    // below the first and leave a gap.
    EXPECT_GT(top1.y, top0.y + 300);
    EXPECT_EQ(view.GetSpreadAt(top0 + juce::Point<double>(5, 5)), spreads[0]);
    EXPECT_EQ(view.GetSpreadAt(top1 + juce::Point<double>(5, 5)), spreads[1]);
    const PMMatrix inverse = second.Inverted();
    EXPECT_NEAR(inverse.Transform(top1).y, view.GetSpreadBounds(spreads[1]).getY(), 1e-9);
    EXPECT_EQ(view.GetCurrentSpread(), spreads[0]);
    view.SetCurrentSpread(spreads[1]);
    EXPECT_EQ(view.GetCurrentSpread(), spreads[1]);
}

TEST_F(LayoutToolsTest, DraggingBeyondTheEdgeScrollsTheView)
{
    SessionTools::ActivateTool(session, kToolClass);
    view.mouseDown(Event({10, 20}));
    // The view is 800 high, so this is 830, which is 30 past the bottom edge. It is a view
    // position, so the event is built by hand instead of with Event, which takes pasteboard
    // points.
    const juce::Point<float> below(100.0f, static_cast<float>(view.getHeight() + 30));
    const juce::Point<double> before = view.ViewToPasteboard(below);
    view.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), below, {}, 1.0f, 0, 0,
                                    0, 0, &view, &view, juce::Time(), below, juce::Time(), 1, false));
    // The view scrolls by as much as the mouse is past the edge: 830 - 800 = 30.
    EXPECT_EQ(view.GetScroll(), juce::Point<double>(0, 30));
    // The tracker is moved to what lies under the mouse once scrolled.
    const juce::Point<double> after = view.ViewToPasteboard(below);
    EXPECT_NEAR(after.y - before.y, 30.0, 1e-6);
    // The view's x of 100 is logged as 80, as the pasteboard's origin lies 20 in from the left.
    // The y is taken after the scroll, so the tracker must not be given the point from before it.
    EXPECT_EQ(log.back(), "move 80," + std::to_string(static_cast<int>(std::lround(after.y))));
    view.mouseUp(Event({10, 20}));
}

TEST_F(LayoutToolsTest, KeyHandlersSeeKeysBeforeTheViewNewestInFrontFirst)
{
    Handler behind(log, "behind", false), front(log, "front", true);
    tools.events.Install(&behind, true);
    tools.events.Install(&front, true);
    // A second install neither moves the handler behind nor adds it twice: it still gets the next
    // key first, and one Remove is enough to take it out.
    tools.events.Install(&front, false); // already there
    // Backspace arrives as virtual key 8. The front handler takes it, so the other one logs
    // nothing for it.
    EXPECT_TRUE(view.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    tools.events.Remove(&front);
    // Now only the handler that declines is left. The key passes on to the view, which has no use
    // for "x" either, so the answer is false.
    EXPECT_FALSE(view.keyPressed(juce::KeyPress('x')));
    EXPECT_EQ(log, (std::vector<std::string>{"front:8", "behind:" + std::to_string('x')}));
    // Handlers are installed by address and these two are locals, so both must be removed before
    // the test returns.
    tools.events.Remove(&behind);
    EXPECT_FALSE(tools.events.IsInstalled(&behind));
}

TEST_F(LayoutToolsTest, HeldKeysAreSeenUntilReleased)
{
    struct Case
    {
        HeldKey key;
        bool (*pressed)();
    };
    // Each key is checked up, down and up again. The held state is not tied to a session, so a key
    // left down here would still be down for later code.
    for (const Case& c : {Case{HeldKey::Shift, IsShiftKeyPressed}, Case{HeldKey::Alt, IsOptionAltKeyPressed},
                          Case{HeldKey::Space, IsSpaceKeyPressed}})
    {
        EXPECT_FALSE(c.pressed());
        SetKeyHeld(c.key, true);
        EXPECT_TRUE(c.pressed());
        SetKeyHeld(c.key, false);
        EXPECT_FALSE(c.pressed());
    }
}

TEST(HostCursors, HostNumbersMapToJuceCursors)
{
    using C = juce::MouseCursor;
    // 5277 and 5280 give the same cursors as 277 and 280, but 5309 is a hand where 309 is a
    // crosshair, so the 5000 range cannot be mapped by subtracting 5000.
    const std::vector<std::pair<int, C::StandardCursorType>> table = {
        {277, C::UpDownResizeCursor},
        {278, C::LeftRightResizeCursor},
        {279, C::TopRightCornerResizeCursor},
        {280, C::TopLeftCornerResizeCursor},
        {309, C::CrosshairCursor},
        {5277, C::UpDownResizeCursor},
        {5280, C::TopLeftCornerResizeCursor},
        {5309, C::DraggingHandCursor},
        {1, C::NormalCursor},
    };
    for (const auto& [number, cursor] : table)
        EXPECT_EQ(CursorFor(number), cursor) << number;
}

TEST_F(LayoutToolsTest, CursorsAndInvalidationsAreRecorded)
{
    view.SetModalCursor(279);
    view.Invalidate({1, 2, 3, 4});
    EXPECT_EQ(view.GetCursors(), std::vector<int>{279});
    ASSERT_EQ(view.GetInvalidations().size(), 1u);
    EXPECT_EQ(view.GetInvalidations().front(), juce::Rectangle<double>(1, 2, 3, 4));
    // One call empties both lists, the cursors and the invalidations.
    view.ClearRecords();
    EXPECT_TRUE(view.GetCursors().empty());
    EXPECT_TRUE(view.GetInvalidations().empty());
}

TEST_F(LayoutToolsTest, ASpriteIsDrawnOnTheOverlayWhileShown)
{
    view.SetZoom(1.0);
    const juce::Point<float> origin = view.PasteboardToView({0, 0});
    // Draws the whole view anew on each call, so it sees the sprite as it is at that moment. At
    // zoom 1.0, 25 pixels from the origin is the pasteboard point 25,25.
    const auto pixelAt = [&]
    {
        const juce::Image image = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
        return image.getPixelAt(static_cast<int>(origin.x) + 25, static_cast<int>(origin.y) + 25);
    };
    const juce::Colour before = pixelAt();
    {
        // The sprite lives in a block of its own so that its destructor runs before the last two
        // checks.
        BoxSprite sprite;
        // Creating the sprite puts it in the view's list but does not show it yet; that takes a
        // call to Show.
        sprite.CreateSprite(view, {0, 0});
        EXPECT_EQ(view.GetSprites().size(), 1u);
        EXPECT_FALSE(sprite.IsShown());
        sprite.Show({0, 0}, 64);
        EXPECT_EQ(pixelAt(), juce::Colours::red);
        EXPECT_EQ(view.GetInvalidations().back(), juce::Rectangle<double>(10, 10, 20, 20));
        sprite.Hide(true);
        EXPECT_EQ(pixelAt(), before);
        // Shown once more, so that the sprite is still visible when it is destroyed and its pixels
        // have to go as well.
        sprite.Show({0, 0}, 64);
    }
    // A sprite destroyed with its object leaves the view.
    EXPECT_TRUE(view.GetSprites().empty());
    EXPECT_EQ(pixelAt(), before);
}

TEST(HostClock, TicksComeFromTheSourceTestsSet)
{
    uint32_t now = 1234;
    // The source refers to the local count, so changing that moves the clock: 1234 + 31 = 1265.
    SystemUtils::SetTickSource([&] { return now; });
    EXPECT_EQ(SystemUtils::TickCount(), 1234u);
    now += 31;
    EXPECT_EQ(SystemUtils::TickCount(), 1265u);
    // An empty source brings back the real clock. It also drops the reference to the local count
    // before that goes out of scope.
    SystemUtils::SetTickSource({});
    const uint32_t wall = SystemUtils::TickCount();
    // Two readings may fall within the same tick, so the second need only be no smaller than the
    // first.
    EXPECT_GE(SystemUtils::TickCount(), wall);
}
