// The query selector strip: layout, listener calls and the refresh click's modifier keys; what a
// listener's work throws is shown and goes no further.
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/queries/QuerySelectorComp.h"

#include "host/ui/ComponentDriver.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace
{
using query_selector = QueriesFixture;

// Keeps the calls in order, so that a test can check both how many came and what they carried.
class Recorder : public QuerySelectorCompListener
{
public:
    void QuerySelected(int id) override { selected.push_back(id); }
    void RefreshRequested(const juce::ModifierKeys& modifiers) override { refreshes.push_back(modifiers); }
    std::vector<int> selected;
    std::vector<juce::ModifierKeys> refreshes;
};

TEST_F(query_selector, lays_out_informs_its_listeners_and_passes_the_clicks_modifiers)
{
    QuerySelectorComp selector;
    selector.setBounds(20, 20, 300, 24);
    // The width of 300 splits into 272 for the box, a gap of 4 and a square button of 24 that
    // starts at 276.
    EXPECT_EQ(selector.GetComboBox().getBounds(), juce::Rectangle<int>(0, 0, 272, 24));
    EXPECT_EQ(selector.GetRefreshButton().getBounds(), juce::Rectangle<int>(276, 0, 24, 24));
    // The ids 1 and 12 differ from the positions 0 and 1, so mixing up id and index would show.
    selector.GetComboBox().addItem("Uno", 1);
    selector.GetComboBox().addItem("Doce", 12);

    Recorder recorder;
    selector.AddListener(&recorder);
    // Added twice on purpose: the selection below must still reach the recorder once.
    selector.AddListener(&recorder);
    // A selection made by code moves the box but does not tell the listeners.
    selector.SetSelectedQueryId(12);
    EXPECT_EQ(selector.GetSelectedQueryId(), 12);
    EXPECT_EQ(selector.GetComboBox().getSelectedId(), 12);
    EXPECT_TRUE(recorder.selected.empty());

    selector.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    selector.setVisible(true);
    host::ComponentDriver driver(session_.GetPalettes());
    driver.AddWindow("selector", &selector);
    // This stands for the user's choice and does inform them, with the id 1 and not the text.
    driver.Set("Queries", "Uno");
    EXPECT_EQ(recorder.selected, std::vector<int>{1}) << "once per listener";
    // In a combo box id 0 means that nothing is selected. The box sends its change, yet the
    // listeners are not called, so the count stays at 1.
    selector.GetComboBox().setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(selector.GetSelectedQueryId(), 0);
    EXPECT_EQ(recorder.selected.size(), 1u);

    driver.Press("Refresh");
    ASSERT_EQ(recorder.refreshes.size(), 1u);
    EXPECT_FALSE(recorder.refreshes[0].isShiftDown());
    // A click with shift held, as the mouse delivers it.
    auto& button = selector.GetRefreshButton();
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    // juce::Button makes its mouse methods protected. They can be called through the base class,
    // where they are public.
    juce::Component& target = button;
    const juce::Point<float> centre = button.getLocalBounds().getCentre().toFloat();
    // While the button is down, the event carries both shift and the left button. The release
    // further down carries shift alone, since the mouse button is already up.
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier |
                                   juce::ModifierKeys::leftButtonModifier);
    const auto time = juce::Time::getCurrentTime();
    target.mouseDown(juce::MouseEvent(source, centre, shift, 1.0f, 0, 0, 0, 0, &button, &button, time, centre,
                                      time, 1, false));
    // The release lies at the centre, inside the button, so it completes the click.
    target.mouseUp(juce::MouseEvent(source, centre, juce::ModifierKeys(juce::ModifierKeys::shiftModifier),
                                    1.0f, 0, 0, 0, 0, &button, &button, time, centre, time, 1, false));
    host::ComponentDriver::DeliverPendingMessages();
    ASSERT_EQ(recorder.refreshes.size(), 2u);
    EXPECT_TRUE(recorder.refreshes[1].isShiftDown());
    driver.RemoveWindow(&selector);
    selector.removeFromDesktop();
}

// The work a selection or a refresh starts (a query run, its list made from a huge answer) may
// throw anything: it is shown as the plug-in's other failures are, and the click returns.
TEST_F(query_selector, what_its_listeners_work_throws_is_shown_and_goes_no_further)
{
    // The function is swapped for each case, so one registration serves them all. Both callbacks
    // throw the same thing.
    struct Thrower : QuerySelectorCompListener
    {
        void QuerySelected(int) override { thrower(); }
        void RefreshRequested(const juce::ModifierKeys&) override { thrower(); }
        std::function<void()> thrower;
    };
    struct Case
    {
        const char* what;
        std::function<void()> thrower;
        std::wstring shown;
    };
    // Three ways to fail: an exception with a wording of its own, one whose what() text is shown,
    // and a thrown value that is no std::exception and so has no text to show.
    const std::vector<Case> cases = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, L"out of memory"},
        {"a runtime_error", [] { throw std::runtime_error("the list broke"); }, L"the list broke"},
        {"an int", [] { throw 7; }, L"an error of unknown kind"},
    };
    QuerySelectorComp selector;
    selector.setBounds(20, 20, 300, 24);
    selector.GetComboBox().addItem("Uno", 1);
    selector.GetComboBox().addItem("Doce", 12);
    Thrower listener;
    selector.AddListener(&listener);
    selector.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    selector.setVisible(true);
    host::ComponentDriver driver(session_.GetPalettes());
    driver.AddWindow("selector", &selector);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        listener.thrower = c.thrower;
        // Drops the dialogs of the case before, so the count below belongs to this case.
        ui_->ClearRecorded();
        // One dialog is due from the refresh and one from the selection. Reaching the second call
        // already shows that the first exception did not get out.
        driver.Press("Refresh");
        driver.Set("Queries", "Uno");
        const auto dialogs = ui_->GetRecorded("dialog");
        ASSERT_EQ(dialogs.size(), 2u);
        const std::wstring shown =
            L"36 Internal error\nWhat you asked for was stopped by an error: " + c.shown + L".";
        // rfind from position 0 tests only the start of the text, so a dialog may say more after
        // this sentence.
        for (const auto& dialog : dialogs)
            EXPECT_EQ(dialog.text.rfind(shown, 0), 0u) << juce::String(dialog.text.c_str());
        // The box must leave "Uno", or choosing it in the next round would be no change and call
        // nobody. No notification is sent, as that could run the throwing listener outside the
        // checks.
        selector.GetComboBox().setSelectedId(0, juce::dontSendNotification);
    }
    driver.RemoveWindow(&selector);
    selector.removeFromDesktop();
}
} // namespace
