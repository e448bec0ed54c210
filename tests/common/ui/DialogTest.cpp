// The dialog base, the dialog runner and the modal alerts: geometry and buttons of every mode,
// real modal windows under Xvfb, and scripted answers with every text recorded.
#include "common/DisplayTextLimit.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/NorlaModalDialogs.h"

#include "host/kernel/Session.h"
#include "host/ui/AlertIcons.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"
#include "tests/support/ScopedTarvoLookAndFeel.h"
#include "tests/support/Snapshot.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// A dialog whose validation the test decides.
class TestDialog : public NorlaJuceDialogComponent
{
public:
    // The default size of 300 by 200 is what the rectangles in the mode test are worked out from;
    // changing it changes all of those numbers.
    explicit TestDialog(int mode, int width = 300, int height = 200) : NorlaJuceDialogComponent(mode)
    {
        setSize(width, height);
    }
    // Counts refused calls as well as accepted ones, so a test can tell a click that was refused
    // from one that never asked.
    bool Validate() override
    {
        ++validations;
        return accept;
    }
    using NorlaJuceDialogComponent::GetCancelButton;
    using NorlaJuceDialogComponent::GetOkButton;

    bool accept = true;
    int validations = 0;
};

// Keeps the results in the order they are reported and closes nothing, so one dialog can be
// clicked several times in a row.
class RecordingOwner : public NorlaDialogManager
{
public:
    void OnDialogResult(int result) override { results.push_back(result); }
    std::vector<int> results;
};

// The two pointers serve twice: they say which buttons must exist and, from that, which results
// the clicks must report.
struct ModeCase
{
    int mode;
    const char* okText;     // null: no OK button
    const char* cancelText; // null: no Cancel button
};

class DialogModeTest : public testing::TestWithParam<ModeCase>
{
};

// Found by googletest through the argument's namespace, so it has to stay in the same namespace as
// ModeCase; a failure then names the mode instead of dumping bytes.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << "mode " << c.mode;
}

// A host session with a scripted front end, current for the test.
class ScriptedSession
{
public:
    // The cast is to a reference, so it throws std::bad_cast once a test has put an
    // InteractiveFrontEnd in place. Such tests reach the session through Session() instead.
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    host::Session& Session() { return session_; }

private:
    // Declared before scope_, which is built from it: members are destroyed in reverse order, so
    // the scope ends while the session still exists.
    host::Session session_;
    host::ScopedExecutionContext scope_{session_};
};

// Runs the action on the message thread once the component is on screen.
void WhenShowing(juce::Component& component, std::function<void()> action)
{
    // The message may run after the component has been deleted; the safe pointer is null by then
    // and the action is dropped.
    juce::Component::SafePointer<juce::Component> safe(&component);
    // Has to be called before the blocking run of the dialog: the posted message waits in the
    // queue until the modal loop dispatches it.
    juce::MessageManager::callAsync(
        [safe, action]
        {
            if (safe == nullptr)
                return;
            if (!safe->isShowing())
            {
                // Posts itself again instead of waiting here, since the window can only come up
                // when this callback returns to the message loop.
                WhenShowing(*safe, action);
                return;
            }
            action();
        });
}

// A key as the window's peer receives it from the system.
void PressKey(juce::Component& component, int keyCode)
{
    // A component that is on no window has no peer, and the key is then dropped silently. Just the
    // press is delivered, with no key-down or key-up notice around it.
    if (auto* peer = component.getPeer())
        peer->handleKeyPress(juce::KeyPress(keyCode));
}
} // namespace

TEST_P(DialogModeTest, ButtonsTextsAndPlaces)
{
    // Takes one mode through its layout first and its clicks second. The clicks call buttonClicked
    // directly, so neither a window nor a message loop is needed.
    const ModeCase& c = GetParam();
    TestDialog dialog(c.mode);
    // Setting the size has already laid the dialog out; a second layout at the same size must
    // leave everything in the same place.
    dialog.resized();
    // These two assertions make the blocks below sound: a button that exists is sure to have an
    // expected text, so no comparison meets a null one.
    ASSERT_EQ(dialog.GetOkButton() != nullptr, c.okText != nullptr);
    ASSERT_EQ(dialog.GetCancelButton() != nullptr, c.cancelText != nullptr);
    // With a margin of 10 and buttons of 80 by 24, the top is 200 - 10 - 24 = 166, the right-hand
    // place starts at 300 - 10 - 80 = 210 and the one beside it at 210 - 10 - 80 = 120.
    if (auto* ok = dialog.GetOkButton())
    {
        EXPECT_EQ(ok->getName(), "btOk");
        EXPECT_EQ(ok->getButtonText(), c.okText);
        EXPECT_TRUE(ok->isVisible());
        // Beside Cancel when there is one, else in the corner.
        EXPECT_EQ(ok->getBounds(), juce::Rectangle<int>(c.cancelText != nullptr ? 120 : 210, 166, 80, 24));
    }
    if (auto* cancel = dialog.GetCancelButton())
    {
        EXPECT_EQ(cancel->getName(), "btCancel");
        EXPECT_EQ(cancel->getButtonText(), c.cancelText);
        EXPECT_EQ(cancel->getBounds(), juce::Rectangle<int>(210, 166, 80, 24));
    }
    // Only mode 0 leaves out the button strip (a mode without buttons beyond 4 keeps it).
    const bool strip = c.mode != 0;
    // The width is 300 - 2 * 10 = 280. With the strip the height ends 10 px above it, 166 - 10 -
    // 10 = 146; without it the content runs to the bottom margin, 200 - 2 * 10 = 180.
    EXPECT_EQ(dialog.GetContentBounds(), juce::Rectangle<int>(10, 10, 280, strip ? 146 : 180));
    EXPECT_EQ(dialog.GetButtonAreaBounds(),
              strip ? juce::Rectangle<int>(10, 166, 280, 24) : juce::Rectangle<int>());

    RecordingOwner owner;
    dialog.SetOwner(&owner);
    // Only the OK block sets this back to true. In mode 2 it is still false when Cancel is
    // clicked, and 0 must be reported all the same: Cancel does not depend on validation.
    dialog.accept = false;
    if (auto* ok = dialog.GetOkButton())
    {
        dialog.buttonClicked(ok); // refused: nothing reported
        dialog.accept = true;
        dialog.buttonClicked(ok);
    }
    if (auto* cancel = dialog.GetCancelButton())
        dialog.buttonClicked(cancel);
    // Built in the order of the clicks above. Mode 3 gives {1, 0}: the refused OK adds nothing,
    // the accepted one adds 1 and Cancel adds 0, with two validations, both from OK.
    std::vector<int> expected;
    if (c.okText != nullptr)
        expected.push_back(1);
    if (c.cancelText != nullptr)
        expected.push_back(0);
    EXPECT_EQ(owner.results, expected);
    EXPECT_EQ(dialog.validations, c.okText != nullptr ? 2 : 0);
}

// Mode 7 stands for the modes beyond 4. It has no buttons, like mode 0, but differs from it in
// geometry, so both cases are needed.
INSTANTIATE_TEST_SUITE_P(Modes, DialogModeTest,
                         testing::Values(ModeCase{0, nullptr, nullptr}, ModeCase{1, "Ok", nullptr},
                                         ModeCase{2, nullptr, "Cancel"}, ModeCase{3, "Ok", "Cancel"},
                                         ModeCase{4, "Yes", "No"}, ModeCase{7, nullptr, nullptr}));

TEST(DialogBase, LowDialogsAndButtonsThatAreNotTheBases)
{
    // The strip starts at 50 - 10 - 24 = 16, which would leave the content 16 - 10 - 10 = -4 px;
    // the height stops at 0.
    TestDialog low(3, 300, 50);
    EXPECT_EQ(low.GetContentBounds().getHeight(), 0);
    // Between the margins just 30 - 2 * 10 = 10 px are left, less than the strip's 24, so the
    // strip shrinks to those 10 and starts at the top margin.
    TestDialog lower(3, 300, 30);
    EXPECT_EQ(lower.GetButtonAreaBounds(), juce::Rectangle<int>(10, 10, 280, 10));
    // Here the margins alone exceed the height, 10 - 2 * 10 = -10, and the content height is again
    // 0 rather than negative.
    TestDialog bare(0, 300, 10);
    EXPECT_EQ(bare.GetContentBounds(), juce::Rectangle<int>(10, 10, 280, 0));

    // Without an owner a click does nothing; a button of a derived dialog is ignored.
    TestDialog dialog(3);
    // Validation accepts by default, so this click gets as far as reporting its result and must
    // cope with there being no owner.
    dialog.buttonClicked(dialog.GetOkButton());
    RecordingOwner owner;
    dialog.SetOwner(&owner);
    juce::TextButton extra("extra");
    dialog.buttonClicked(&extra);
    dialog.buttonClicked(nullptr);
    EXPECT_TRUE(owner.results.empty());
    // Each button answers to its own key; were OK registered for Escape too, one key would both
    // accept and cancel.
    EXPECT_TRUE(dialog.GetOkButton()->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(dialog.GetCancelButton()->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.GetOkButton()->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::escapeKey)));
}

TEST(RunDialog, ScriptedAnswersPressButtonsAndOnlyAnAcceptedOkGivesOne)
{
    ScriptedSession session;
    TestDialog dialog(3);
    dialog.accept = false;
    // The queued function stands in for the user while RunDialog runs. It returns 0 in both runs,
    // so the 1 of the second run can only come from the OK click reported to the run's receiver.
    session.UI().QueueDialogAnswer(
        [&](juce::Component&)
        {
            dialog.buttonClicked(dialog.GetOkButton());
            return 0;
        });
    EXPECT_EQ(RunDialog(dialog, L"Filter name"), 0);
    dialog.accept = true;
    session.UI().QueueDialogAnswer(
        [&](juce::Component&)
        {
            dialog.buttonClicked(dialog.GetOkButton());
            return 0;
        });
    EXPECT_EQ(RunDialog(dialog, L"Filter name"), 1);
    EXPECT_EQ(dialog.GetOwner(), nullptr); // the run's receiver is gone with the run
    // Nothing is queued for this run: it gives 0 although validation would accept, and it is still
    // recorded, which makes three entries below.
    EXPECT_EQ(RunDialog(dialog, L"Unanswered"), 0);
    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].title, L"Filter name");
}

TEST(RunDialog, RealModalWindowInEveryModeReturnsOneOnlyWhenValidationAccepts)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    ScriptedSession session;
    // Replaces the scripted front end, so from here on UI() of this session must not be called.
    session.Session().GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());

    // The modes with an OK button. The callbacks capture locals by reference, which holds because
    // RunDialog does not return before the dialog has closed.
    for (int mode : {1, 3, 4})
    {
        SCOPED_TRACE(mode);
        TestDialog dialog(mode);
        dialog.accept = false;
        bool stayedOpen = false;
        WhenShowing(dialog,
                    [&]
                    {
                        // triggerClick posts the click instead of performing it. The message
                        // posted next therefore runs after the click was handled, and sees whether
                        // the refusal kept the window open.
                        dialog.GetOkButton()->triggerClick(); // refused
                        juce::MessageManager::callAsync(
                            [&]
                            {
                                stayedOpen = dialog.isShowing();
                                // Allows the second attempt, made with Return this time: one
                                // refused and one accepted attempt give the two validations
                                // expected below.
                                dialog.accept = true;
                                PressKey(dialog, juce::KeyPress::returnKey);
                            });
                    });
        EXPECT_EQ(RunDialog(dialog, L"Validated"), 1);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(dialog.validations, 2);
    }
    // The modes with a Cancel button. Validation would accept here, so a count of 0 shows that
    // Escape does not ask for it.
    for (int mode : {2, 3, 4})
    {
        SCOPED_TRACE(mode);
        TestDialog dialog(mode);
        WhenShowing(dialog, [&] { PressKey(dialog, juce::KeyPress::escapeKey); });
        EXPECT_EQ(RunDialog(dialog, L"Cancelled"), 0);
        EXPECT_EQ(dialog.validations, 0);
    }
    // Neither mode has a Cancel button, so closing the window is the way out without accepting.
    for (int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        // Closed by its window: 0.
        TestDialog dialog(mode);
        WhenShowing(dialog,
                    [&]
                    {
                        // The dialog is itself just the content; the window that RunDialog put
                        // around it is looked up among its parents.
                        if (auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>())
                            window->closeButtonPressed();
                    });
        EXPECT_EQ(RunDialog(dialog, L"Closed"), 0);
    }
}

// The first argument selects the icon: 1 question, 2 warning, 3 information. The values 0, 4 and
// -1 used here lie outside that range and give no icon. Answers count the buttons from 1, so 2 is
// "No" or the second caption.
TEST(Alerts, ScriptedAlertsRecordTextsButtonsAndIcons)
{
    ScriptedSession session;
    ShowMessage(3, "Tarvo", "Checked in.");
    session.UI().QueueAlertAnswer(2);
    EXPECT_EQ(AskYesNo(1, "Tarvo", "Merge the newer version?"), 2);
    session.UI().QueueAlertAnswer(1);
    EXPECT_EQ(AskTwoButtons(2, "Tarvo", "Keep which?", "Mine", "Theirs"), 1);
    ShowMessageWithDetail(0, "Tarvo", "Failed.", "disk full");
    session.UI().QueueAlertAnswer(2);
    EXPECT_EQ(AskYesNoWithDetail(4, "Tarvo", "Retry?", "timeout"), 2);
    ShowMessage(-1, "T", "m");

    const auto alerts = session.UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 6u);
    EXPECT_EQ(alerts[0].text, L"Checked in.");
    // The captions differ by function: "Ok" here, "OK" for the alert with a detail further down.
    // Both spellings are pinned.
    EXPECT_EQ(alerts[0].buttons, std::vector<std::wstring>{L"Ok"});
    EXPECT_EQ(alerts[0].icon, host::AlertIcon::Information);
    EXPECT_EQ(alerts[1].buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
    EXPECT_EQ(alerts[1].icon, host::AlertIcon::Question);
    EXPECT_EQ(alerts[2].buttons, (std::vector<std::wstring>{L"Mine", L"Theirs"}));
    EXPECT_EQ(alerts[2].icon, host::AlertIcon::Warning);
    // The detail follows the text after one blank line; these two line breaks also count towards
    // the length limit in the next test.
    EXPECT_EQ(alerts[3].text, L"Failed.\n\ndisk full");
    EXPECT_EQ(alerts[3].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(alerts[3].icon, host::AlertIcon::None);
    EXPECT_EQ(alerts[4].icon, host::AlertIcon::None);
    EXPECT_EQ(alerts[5].icon, host::AlertIcon::None);
    EXPECT_EQ(alerts[4].title, L"Tarvo");
}

TEST(Alerts, ALongTextIsShownCappedWithWhatWasLeftOut)
{
    ScriptedSession session;
    // Exceeds the limit by 1234 characters, the number the first alert has to name.
    const std::wstring longText(kDisplayTextLimit + 1234, L'x');
    ShowMessage(2, "Tarvo", juce::String(longText.c_str()));
    ShowMessageWithDetail(2, "Tarvo", "Failed.", juce::String(longText.c_str()));
    ShowMessage(2, "Tarvo", juce::String(longText.substr(0, kDisplayTextLimit).c_str()));

    const auto alerts = session.UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].text, longText.substr(0, kDisplayTextLimit) + L"\n… 1234 more characters");
    // The cap applies to the joined text: "Failed." and two line breaks add 7 + 2 = 9 characters,
    // so 1234 + 9 = 1243 are left out.
    EXPECT_EQ(alerts[1].text,
              (L"Failed.\n\n" + longText).substr(0, kDisplayTextLimit) + L"\n… 1243 more characters");
    EXPECT_EQ(alerts[2].text, longText.substr(0, kDisplayTextLimit)); // at the limit: as it is
}

TEST(Alerts, AskTextGivesBackWhatTheFieldHeld)
{
    ScriptedSession session;
    // Queues one scripted user for the next AskText: a null typed leaves the field as it was, and
    // ok chooses the button. The inner function copies both values because it runs later, after
    // this one has returned.
    auto answer = [&](const wchar_t* typed, bool ok)
    {
        session.UI().QueueDialogAnswer(
            [typed, ok](juce::Component& component)
            {
                juce::TextEditor* field = nullptr;
                // The front end hands over the dialog itself here, so a look at its direct
                // children is enough; the test with a real window has to search deeper.
                for (auto* child : component.getChildren())
                    if (child->getName() == "text")
                        field = dynamic_cast<juce::TextEditor*>(child);
                // Without the field nothing is clicked, and -1 keeps this case apart from the 0
                // returned after a click.
                if (field == nullptr)
                    return -1;
                if (typed != nullptr)
                    field->setText(typed);
                // Calls the handler directly, since a click posted with triggerClick would need a
                // message loop to arrive.
                auto& dialog = dynamic_cast<NorlaJuceDialogComponent&>(component);
                for (auto* child : component.getChildren())
                    if (child->getName() == (ok ? "btOk" : "btCancel"))
                        dialog.buttonClicked(dynamic_cast<juce::Button*>(child));
                return 0;
            });
    };

    std::wstring text = L"Filter 1";
    answer(L"Weekly pages", true);
    EXPECT_EQ(AskText(1, "Save filter", "Name of the filter:", text), 1);
    EXPECT_EQ(text, L"Weekly pages");

    answer(L"half typed", false);
    // Cancel is 2 here, not the 0 that RunDialog gives, and the typed text comes back even so. A
    // caller that wants to keep the old text on Cancel has to look at the result.
    EXPECT_EQ(AskText(1, "Save filter", "Name of the filter:", text), 2);
    EXPECT_EQ(text, L"half typed");

    text.clear();
    // Nothing is typed, and OK on an empty field is accepted and gives back an empty text.
    answer(nullptr, true);
    EXPECT_EQ(AskText(1, "Save filter", "Name:", text), 1);
    EXPECT_EQ(text, L"");

    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].title, L"Save filter");
    // The record joins the prompt and the field's content. It holds "Filter 1", not "Weekly
    // pages", so it was taken before the scripted typing.
    EXPECT_EQ(dialogs[0].text, L"Name of the filter:\nFilter 1");
}

TEST(Alerts, FocusGoesBackUnlessTheComponentWentAway)
{
    ScriptedSession session;
    auto focused = std::make_unique<juce::TextEditor>("focused");
    session.UI().QueueAlertAnswer(1);
    ShowMessage(3, "Tarvo", "Done.");
    // Deleted during the run: nothing is restored and nothing fails.
    session.UI().QueueDialogAnswer(
        [&](juce::Component&)
        {
            focused.reset();
            return 0;
        });
    TestDialog dialog(1);
    // The script clicks no button, so the run ends with 0 although the dialog has an OK button.
    EXPECT_EQ(RunDialog(dialog, L"Gone"), 0);
    EXPECT_EQ(focused, nullptr);
}

TEST(Alerts, RealAskTextWindowTakesTypedTextAndReturn)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    ScriptedSession session;
    session.Session().GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    // A named std::function, so that it can post itself again. It is captured by reference and has
    // to outlive the run, which it does because AskText blocks until Return has closed the dialog.
    std::function<void()> type = [&]
    {
        // AskText creates its dialog internally and hands out no pointer, so the dialog is reached
        // as the current modal component.
        auto* modal = juce::Component::getCurrentlyModalComponent();
        juce::TextEditor* field = nullptr;
        // The modal component may be the window around the dialog, with the field several levels
        // down, hence the search through the whole tree.
        std::function<void(juce::Component&)> find = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (child->getName() == "text")
                    field = dynamic_cast<juce::TextEditor*>(child);
                find(*child);
            }
        };
        if (modal != nullptr)
            find(*modal);
        // Covers both waits: before the dialog has opened and before its field is on screen. Each
        // time the function returns to the loop and tries again.
        if (field == nullptr || !field->isShowing())
        {
            juce::MessageManager::callAsync(type);
            return;
        }
        field->grabKeyboardFocus();
        field->setText("Proofs");
        PressKey(*field, juce::KeyPress::returnKey);
    };
    // Posted before the call, because AskText does not return until the dialog has closed.
    juce::MessageManager::callAsync(type);
    std::wstring text = L"Draft";
    EXPECT_EQ(AskText(2, "Rename", "New name:", text), 1);
    EXPECT_EQ(text, L"Proofs");
}

namespace
{
// What a real alert showed: where the pixels of its icon's tint lie, and where its buttons are.
struct AlertPicture
{
    // In the alert's own coordinates, like the buttons, so the two can be compared directly.
    juce::Rectangle<int> icon; // the box around the icon's pixels; empty when none
    juce::Rectangle<int> buttons;
    int width = 0;
};

// A pixel of the icon's colour over the alert's background: the warning's red, or the teal of
// the question and the information (as much green as blue); text and background are greys.
bool OfTheIcon(juce::Colour pixel, host::AlertIcon icon)
{
    const int r = pixel.getRed();
    const int g = pixel.getGreen();
    const int b = pixel.getBlue();
    // Red must lead both other channels by more than 40: (200, 40, 40) leads by 160 and counts, a
    // grey leads by 0 and does not. Faintly blended edge pixels fall below the threshold, so the
    // box can be slightly smaller than the drawing.
    if (icon == host::AlertIcon::Warning || icon == host::AlertIcon::Error)
        return r - std::max(g, b) > 40;
    // For (20, 140, 150) the lead over red is 120 and green and blue differ by 10, so it counts. A
    // blue such as (30, 90, 200) leads red by 60 but is refused, as green and blue differ by 110.
    return std::min(g, b) - r > 40 && std::abs(g - b) < 20;
}

// Shows the alert through the host's interactive front end and, once it is up, takes its
// picture into the gallery, looks at it and closes it.
AlertPicture ShowAndLook(const host::AlertRequest& request, const std::string& picture)
{
    AlertPicture seen;
    // Runs inside the modal loop that Alert starts below and writes to the locals by reference;
    // they stay alive until the alert has been closed.
    std::function<void()> look = [&]
    {
        // The cast gives null both when nothing is modal yet and when the modal component is not
        // an alert; either way it looks again on the next turn.
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr || !alert->isShowing())
        {
            juce::MessageManager::callAsync(look);
            return;
        }
        SnapshotToGallery(*alert, picture);
        std::vector<juce::Rectangle<int>> buttons;
        for (auto* child : alert->getChildren())
            if (dynamic_cast<juce::Button*>(child) != nullptr)
            {
                // One pixel wider on each side, so that blended pixels at a button's edge are not
                // taken for the icon. The box kept for the result uses the exact bounds.
                buttons.push_back(child->getBounds().expanded(1));
                seen.buttons =
                    seen.buttons.isEmpty() ? child->getBounds() : seen.buttons.getUnion(child->getBounds());
            }
        // The buttons' own colours (the plug-in's are blue) are no part of the icon: an icon drawn
        // under them shows around them.
        const juce::Image image = alert->createComponentSnapshot(alert->getLocalBounds());
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        const auto onAButton = [&](int x, int y) {
            return std::any_of(buttons.begin(), buttons.end(),
                               [&](const auto& b) { return b.contains(x, y); });
        };
        // Grows the box by one pixel square at a time. Its right and bottom edges lie just past
        // the last pixel: icon pixels from x = 20 to x = 59 give a right edge of 60.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (!onAButton(x, y) && OfTheIcon(pixels.getPixelColour(x, y), request.icon))
                    seen.icon = seen.icon.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                                    : seen.icon.getUnion({x, y, 1, 1});
        seen.width = alert->getWidth();
        // Ends the modal loop, which lets Alert return; it has to come last, after everything has
        // been read from the window.
        alert->exitModalState(1);
    };
    juce::MessageManager::callAsync(look);
    host::InteractiveFrontEnd frontEnd;
    frontEnd.Alert(request);
    return seen;
}
} // namespace

// Every alert draws its icon in the column its layout keeps for it left of the title and the
// text, above the buttons, no smaller than a title line: nothing it shows is under the icon. In
// the plug-in's look and in JUCE's own, for each icon, short and long texts, one to three buttons;
// the pictures are in the gallery (alerts/).
TEST(Alerts, TheIconStandsBesideTheTextAndAboveTheButtons)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const std::wstring longText =
        L"The page could not be checked in: the server refused the content of entity 3007 because "
        L"the element list changed while it was open. Check the entity out again, then check in the "
        L"page once more; what you changed since stays in the document until then.";
    const std::vector<std::pair<std::string, host::AlertRequest>> alerts = {
        {"save-question",
         {L"Tarvo host",
          L"Save changes to the document \"Nota\" before closing?",
          {L"Save", L"Don't Save", L"Cancel"},
          1,
          host::AlertIcon::Warning}},
        {"error-long", {L"Tarvo", longText, {L"Ok"}, 1, host::AlertIcon::Error}},
        {"warning-short",
         {L"Tarvo", L"You must select a document to import.", {L"Ok"}, 1, host::AlertIcon::Warning}},
        {"warning-title-only", {L"Indications Layer", L"", {L"Ok"}, 1, host::AlertIcon::Warning}},
        {"question", {L"Tarvo", L"Merge the newer version?", {L"Yes", L"No"}, 1, host::AlertIcon::Question}},
        {"information-long",
         {L"Tarvo", longText, {L"Mine", L"Theirs", L"Cancel"}, 1, host::AlertIcon::Information}},
    };
    for (const bool plugInLook : {true, false})
    {
        // Lives for one pass of the loop: the plug-in's look is taken away again before the second
        // pass, which then draws in JUCE's own.
        std::optional<ScopedTarvoLookAndFeel> look;
        if (plugInLook)
            look.emplace();
        for (const auto& [name, request] : alerts)
        {
            const std::string picture = std::string("alerts/") + (plugInLook ? "plugin-" : "juce-") + name;
            SCOPED_TRACE(picture);
            const AlertPicture seen = ShowAndLook(request, picture);
            // Has to stop the test: an empty box at the origin would pass the checks of the right
            // and bottom edges below without any icon being there.
            ASSERT_FALSE(seen.icon.isEmpty()) << "no icon";
            ASSERT_FALSE(seen.buttons.isEmpty());
            // The edge lies past the last pixel, so equality still means inside the column. One
            // pixel of the tint anywhere in the text would stretch the box and fail this too.
            EXPECT_LE(seen.icon.getRight(), host::kAlertIconColumn) << seen.icon.toString();
            EXPECT_GE(seen.icon.getX(), 0);
            // Touching is allowed: an icon whose last row is directly above the topmost button
            // passes.
            EXPECT_LE(seen.icon.getBottom(), seen.buttons.getY()) << seen.icon.toString();
            EXPECT_GE(seen.icon.getHeight(), 20) << seen.icon.toString();
        }
    }
}
