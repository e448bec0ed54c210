// Dialogs of a plug-in's resource file: their views placed in the dialog's content holder once it
// is shown, the controller asked at OK and told last, before the views lose their window.
#include "host/kernel/HostError.h"
#include "host/kernel/ImplementationRegistry.h"
#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/HostDialogs.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// One log shared by the controller, the views and the tests. The tests compare it as a whole, so
// both the order and the absence of further calls count.
std::vector<std::string> calls;
// What the controller answers at OK: 0 lets the dialog end, a widget's ID keeps it open.
WidgetID invalidField = 0;
FactoryNode* factoryList = nullptr;

class RecordingController : public CDialogController
{
public:
    using CDialogController::CDialogController;
    WidgetID ValidateDialogFields() override
    {
        calls.push_back("validate");
        return invalidField;
    }
    // Finds the view as a plug-in would, through the panel data on its own boss object, and
    // records whether it has a window at this moment. Any missing link on the way is recorded as
    // "gone" and not dereferenced.
    void DialogClosing() override
    {
        // The view still has its window now.
        auto* data = GetBoss()->Query<PanelControlData>(kPanelControlDataIID);
        HostObject* widget = data != nullptr ? data->FindWidget(7, 9999) : nullptr;
        auto* view = widget != nullptr ? widget->Query<DVControlView>(kControlViewIID) : nullptr;
        calls.push_back(std::string("closing, view ") +
                        (view != nullptr && view->GetWindow() ? "placed" : "gone"));
    }
};

class RecordingView : public DVControlView
{
public:
    using DVControlView::DVControlView;
    // Records the end of the view's life, which lets a test show that it comes after the
    // controller's last call.
    ~RecordingView() override { calls.push_back("view destroyed"); }
    // Called for gaining and for losing a window; GetWindow already gives the new state.
    void WindowChanged() override { calls.push_back(GetWindow() != nullptr ? "window" : "no window"); }
    void SetFrame(const PMRect& frame, bool invalidate) override
    {
        // The base class has to store the frame, or GetFrame would not follow the dialog's size.
        DVControlView::SetFrame(frame, invalidate);
        calls.push_back("frame");
    }
};

FactoryRegistration<RecordingController> controllerRegistration(factoryList, 0x300);
FactoryRegistration<RecordingView> viewRegistration(factoryList, 0x301);

// The implementation IDs must match the two registrations above, and 7 is the widget ID that
// DialogClosing looks for.
DialogResource Resource()
{
    DialogResource resource;
    resource.name = L"Test";
    resource.title = L"Test Dialog";
    resource.controller = 0x300;
    resource.widgets = {{7, 0x301}};
    resource.width = 320;
    resource.height = 200;
    return resource;
}

class HostDialogTest : public testing::Test
{
protected:
    // The log and the invalid field are globals that outlive a test, so each test has to start by
    // resetting them.
    HostDialogTest()
    {
        registry_.RegisterList(0x300, factoryList);
        calls.clear();
        invalidField = 0;
    }

    ImplementationRegistry registry_;
};
} // namespace

TEST_F(HostDialogTest, ItsViewsArePlacedInTheContentHolderWhenShownAndLoseTheirWindowAfterTheLastCall)
{
    {
        // Lives in an inner scope so that the record of its destruction can be checked after the
        // closing brace.
        HostDialog dialog(registry_, Resource());
        auto* view = dynamic_cast<RecordingView*>(dialog.GetWidgetView(7));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dialog.GetWidgetView(8), nullptr);
        EXPECT_EQ(view->GetWindow(), nullptr) << "not shown yet";
        EXPECT_TRUE(calls.empty());

        juce::Component window;
        window.setSize(500, 500);
        // Adding the content to a visible parent is what places the views. Before this they exist
        // without a window and nothing has been logged.
        window.addAndMakeVisible(dialog.GetContent());
        EXPECT_EQ(view->GetWindow(), &window);
        EXPECT_TRUE(view->IsVisible());
        juce::Component* area = GetFirstSubview(view->GetPaletteNativeView());
        ASSERT_NE(area, nullptr);
        // The panel's area over the host's buttons, at the resource's size.
        EXPECT_EQ(area->getBounds(), juce::Rectangle<int>(0, 0, 320, 200));
        EXPECT_DOUBLE_EQ(view->GetFrame().right, 320);
        EXPECT_DOUBLE_EQ(view->GetFrame().bottom, 200);
        EXPECT_EQ(calls, (std::vector<std::string>{"window", "frame"}));

        // The panel gets the full width and the height less the 44 of the button row: 344 - 44 =
        // 300.
        dialog.GetContent().setSize(420, 344);
        EXPECT_DOUBLE_EQ(view->GetFrame().right, 420);
        EXPECT_DOUBLE_EQ(view->GetFrame().bottom, 300);

        calls.clear();
        dialog.Close();
        // A second close must do nothing: the log below holds one closing call and one loss of the
        // window.
        dialog.Close();
        EXPECT_EQ(calls, (std::vector<std::string>{"closing, view placed", "no window"}));
        EXPECT_EQ(dialog.GetContent().getParentComponent(), nullptr);
        // Cleared so that only what the destructor does is left to compare.
        calls.clear();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"view destroyed"}));
}

TEST_F(HostDialogTest, WidgetsAreFoundInNestedPanelsDownToTheDepthAsked)
{
    HostObject outer("outer"), inner("inner"), deepest("deepest");
    PanelControlData outerData, innerData;
    // Makes inner a panel itself, which lets a search that starts at outerData go on into
    // innerData.
    inner.AttachInterface(kPanelControlDataIID, &innerData);
    outerData.AddWidget(1, inner);
    innerData.AddWidget(2, deepest);
    EXPECT_EQ(outerData.FindWidget(1, 1), &inner);
    // Depth 1 covers the direct children only. Widget 2 lies inside inner, so it takes a depth of
    // 2 or more.
    EXPECT_EQ(outerData.FindWidget(2, 1), nullptr);
    EXPECT_EQ(outerData.FindWidget(2, 2), &deepest);
    EXPECT_EQ(outerData.FindWidget(2, 9999), &deepest);
    EXPECT_EQ(outerData.FindWidget(3, 9999), nullptr);
    EXPECT_EQ(outerData.GetChildViews(), std::vector<HostObject*>{&inner});
    // Locals are destroyed in reverse order, so innerData goes before inner. Detaching it first
    // keeps inner from holding a pointer to a destroyed object.
    inner.RemoveInterface(kPanelControlDataIID);
}

TEST_F(HostDialogTest, AQueuedAnswerEndsTheDialogUnshownAndStillTellsTheController)
{
    Session session;
    ScopedExecutionContext context(session);
    auto scripted = std::make_unique<ScriptedFrontEnd>();
    // Ownership moves to the user interface below; this pointer stays usable as long as the
    // session keeps that front end.
    ScriptedFrontEnd* frontEnd = scripted.get();
    session.GetUserInterface().SetFrontEnd(std::move(scripted));
    DialogManager dialogs;
    dialogs.Add(Resource());
    // Queued before Open, which then returns the answer without showing the dialog or waiting for
    // a press.
    frontEnd->QueueDialogAnswer(1);
    EXPECT_EQ(dialogs.Open(L"Test", registry_, session.GetUserInterface()), 1);
    // Never shown: no window, so the views were never placed.
    EXPECT_EQ(calls, (std::vector<std::string>{"closing, view gone", "no window", "view destroyed"}));
    ASSERT_EQ(frontEnd->GetRecorded("dialog").size(), 1u);
    EXPECT_EQ(frontEnd->GetRecorded("dialog").front().title, L"Test Dialog");
    EXPECT_THROW(dialogs.Open(L"Other", registry_, session.GetUserInterface()), HostError);
    dialogs.Remove(L"Test");
    EXPECT_EQ(dialogs.Find(L"Test"), nullptr);
}

TEST_F(HostDialogTest, OKWaitsForValidFieldsAndCancelEndsAtOnce)
{
    // The dialog is really shown here, which needs a display; without one the test is skipped, not
    // failed.
    if (!IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    Session session;
    ScopedExecutionContext context(session);
    auto scripted = std::make_unique<ScriptedFrontEnd>();
    ScriptedFrontEnd* frontEnd = scripted.get();
    session.GetUserInterface().SetFrontEnd(std::move(scripted));
    ComponentDriver driver(session.GetPalettes());
    DialogManager dialogs;
    dialogs.Add(Resource());

    struct Case
    {
        std::vector<std::string> presses;
        int result;
        int validations;
    };
    // OK with valid fields ends with 1 after one validation. Cancel ends with 0 and validates
    // nothing. In the last case the first OK is refused and the second accepted, which makes two
    // validations.
    const Case cases[] = {{{"ok"}, 1, 1}, {{"cancel"}, 0, 0}, {{"ok", "ok"}, 1, 2}};
    for (const Case& c : cases)
    {
        calls.clear();
        // Only the case with two presses starts with an invalid field.
        invalidField = c.presses.size() > 1 ? 7 : 0;
        int stillOpen = 0;
        // Pressed from inside the modal loop, as a script's next lines are.
        juce::Timer::callAfterDelay(1,
                                    [&]
                                    {
                                        for (const std::string& button : c.presses)
                                        {
                                            driver.Press(button);
                                            stillOpen += frontEnd->CountLiveDialogs();
                                            // The field becomes valid after the first press. For
                                            // two presses, the first leaves one dialog live and
                                            // the second none, so stillOpen ends at 1, one less
                                            // than the number of presses.
                                            invalidField = 0;
                                        }
                                    });
        ScriptedFrontEnd::LiveDialogScope live(frontEnd);
        // Runs the modal loop in which the delayed presses arrive, so the locals they capture by
        // reference are still alive.
        EXPECT_EQ(dialogs.Open(L"Test", registry_, session.GetUserInterface()), c.result);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "validate"), c.validations);
        EXPECT_EQ(stillOpen, static_cast<int>(c.presses.size()) - 1) << "an invalid field keeps it open";
        // Unlike the queued answer, the dialog was shown, so the first entry is the views getting
        // their window.
        EXPECT_EQ(calls.front(), "window");
        EXPECT_NE(std::find(calls.begin(), calls.end(), "closing, view placed"), calls.end());
    }
}

TEST(PlugInResources, ReadsDialogsWithTheirWidgets)
{
    const PlugInResources resources = PlugInResources::Parse(R"(<PlugInResources name="x" id="0x1">
  <Dialog name="D" title="A Dialog" controller="0x2" width="200" height="100">
    <Widget id="0x186217" view="0x3"/>
  </Dialog>
  <Dialog name="E" controller="4"/>
</PlugInResources>)");
    ASSERT_EQ(resources.dialogs.size(), 2u);
    const DialogResource& d = resources.dialogs[0];
    EXPECT_EQ(d.name, L"D");
    EXPECT_EQ(d.title, L"A Dialog");
    // Numbers may be hexadecimal with 0x, as here, or plain decimal, as in the second dialog's
    // controller.
    EXPECT_EQ(d.controller, 2u);
    EXPECT_EQ(d.width, 200);
    EXPECT_EQ(d.height, 100);
    ASSERT_EQ(d.widgets.size(), 1u);
    EXPECT_EQ(d.widgets[0].id, 0x186217u);
    EXPECT_EQ(d.widgets[0].view, 3u);
    EXPECT_TRUE(resources.dialogs[1].widgets.empty());
    // The second dialog states no width and gets the default of 400.
    EXPECT_EQ(resources.dialogs[1].width, 400);

    // Refused in turn: a dialog without a name, one without a controller, one with an unknown
    // child element, and a widget without a view.
    for (
        const char* bad :
        {R"(<PlugInResources id="0x1"><Dialog controller="1"/></PlugInResources>)",
         R"(<PlugInResources id="0x1"><Dialog name="D"/></PlugInResources>)",
         R"(<PlugInResources id="0x1"><Dialog name="D" controller="1"><Other/></Dialog></PlugInResources>)",
         R"(<PlugInResources id="0x1"><Dialog name="D" controller="1"><Widget id="1"/></Dialog></PlugInResources>)"})
        EXPECT_THROW(PlugInResources::Parse(bad), HostError) << bad;
}
