// Keys of a user in a real modal dialog: the dialog's window takes the focus and each widget of
// a form is focused in turn. Return comes through the X server, as a keyboard sends it (the OK
// button's shortcut reads the key state the server reports): from a single-line editor, a
// toggle, a list and a combo box it presses OK. Keys for the focused widget itself come as the
// window's peer receives them (without a window manager the server does not route them to the
// widget): a multi-line editor keeps Return for its new line; Space flips the toggle and opens
// the combo box's menu.
#include "tests/common/ui/UiTestSupport.h"

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/TarvoBasicWidgets.h"

#include "host/ui/InteractiveFrontEnd.h"

#include <gtest/gtest.h>

namespace
{
class ThreeRows : public juce::ListBoxModel
{
public:
    int getNumRows() override { return 3; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
};

// One widget of each kind in a dialog with OK and Cancel.
class FormDialog : public NorlaJuceDialogComponent
{
public:
    FormDialog() : NorlaJuceDialogComponent(3)
    {
        setSize(320, 300);
        multi.setMultiLine(true);
        multi.setReturnKeyStartsNewLine(true);
        combo.addItem("One", 1);
        combo.addItem("Two", 2);
        combo.setSelectedId(1, juce::dontSendNotification);
        int y = 10;
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{&single, &multi, &toggle, &list, &combo})
        {
            addAndMakeVisible(c);
            c->setBounds(10, y, 200, c == &multi || c == &list ? 50 : 24);
            y += c->getHeight() + 6;
        }
    }
    bool Validate() override
    {
        ++validations;
        return true;
    }
    using NorlaJuceDialogComponent::GetCancelButton;

    TarvoTextEditor single{"single"};
    TarvoTextEditor multi{"multi"};
    TarvoToggle toggle{"toggle"};
    ThreeRows rows;
    TarvoListBox list{"list", &rows};
    TarvoComboBox combo{"combo"};
    int validations = 0;
};

// Once the dialog is on screen, gives its window the focus (no window manager hands it over
// here), focuses the widget and runs the action when the widget has kept the focus for a few
// turns of the modal loop (the window hands its focus to its first field as it opens); a widget
// that never keeps the focus fails the test and cancels the dialog.
void WhenFocused(FormDialog& dialog, juce::Component& widget, std::function<void()> action, int tries = 500,
                 int held = 0)
{
    juce::Component::SafePointer<FormDialog> safeDialog(&dialog);
    juce::Component::SafePointer<juce::Component> safeWidget(&widget);
    juce::Timer::callAfterDelay(10,
                                [safeDialog, safeWidget, action, tries, held, pending = PendingWork()]
                                {
                                    // A test that ended without the widget's turn leaves nothing to look at.
                                    if (safeDialog == nullptr || safeWidget == nullptr)
                                        return;
                                    FormDialog& dialog = *safeDialog;
                                    juce::Component& widget = *safeWidget;
                                    const bool focused = dialog.isShowing() && widget.hasKeyboardFocus(true);
                                    if (focused && held >= 5)
                                    {
                                        action();
                                        return;
                                    }
                                    if (tries == 0)
                                    {
                                        ADD_FAILURE() << widget.getName() << " never kept the focus";
                                        dialog.GetCancelButton()->triggerClick();
                                        return;
                                    }
                                    if (dialog.isShowing() && !focused)
                                    {
                                        if (tries % 50 == 0)
                                            FocusWindowThroughX(dialog);
                                        if (auto* peer = dialog.getPeer();
                                            peer != nullptr && !peer->isFocused())
                                            peer->grabFocus();
                                        widget.grabKeyboardFocus();
                                    }
                                    WhenFocused(dialog, widget, action, tries - 1, focused ? held + 1 : 0);
                                });
}

// A key as the window's peer receives it from the system: down, pressed, up.
void PressThroughPeer(juce::Component& component, int keyCode, juce::juce_wchar character = 0)
{
    if (auto* peer = component.getPeer())
    {
        peer->handleKeyUpOrDown(true);
        peer->handleKeyPress(juce::KeyPress(keyCode, juce::ModifierKeys(), character));
        peer->handleKeyUpOrDown(false);
    }
}

// Runs the action once the condition holds (or after about five seconds), pumped by the modal
// loop that is running.
void WhenTrue(std::function<bool()> condition, std::function<void()> action, int tries = 500)
{
    juce::Timer::callAfterDelay(10,
                                [condition, action, tries, pending = PendingWork()]
                                {
                                    if (condition() || tries == 0)
                                        action();
                                    else
                                        WhenTrue(condition, action, tries - 1);
                                });
}

// A dialog a key should have closed is cancelled after about five seconds, failing the test
// rather than leaving its modal loop running.
void CancelIfStillOpen(FormDialog& dialog, const char* failure)
{
    juce::Component::SafePointer<FormDialog> open(&dialog);
    WhenTrue([open] { return open == nullptr || !open->isShowing(); },
             [open, failure]
             {
                 if (open == nullptr || !open->isShowing())
                     return;
                 ADD_FAILURE() << failure;
                 open->GetCancelButton()->triggerClick();
             });
}

class RunDialogKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!host::IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
        session_.Get().GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    }

    CurrentSession session_;
};
} // namespace

TEST_F(RunDialogKeys, ReturnFromASingleLineFieldATogglesAListOrAComboPressesOk)
{
    const std::vector<std::function<juce::Component&(FormDialog&)>> fields = {
        [](FormDialog& d) -> juce::Component& { return d.single; },
        [](FormDialog& d) -> juce::Component& { return d.toggle; },
        [](FormDialog& d) -> juce::Component& { return d.list; },
        [](FormDialog& d) -> juce::Component& { return d.combo; }};
    for (const auto& field : fields)
    {
        FormDialog dialog;
        juce::Component& focused = field(dialog);
        SCOPED_TRACE(focused.getName());
        WhenFocused(dialog, focused,
                    [&]
                    {
                        SendKeyThroughX(dialog, kXReturn);
                        CancelIfStillOpen(dialog, "Return did not close the dialog");
                    });
        EXPECT_EQ(RunDialog(dialog, L"Return"), 1);
        EXPECT_EQ(dialog.validations, 1);
        EXPECT_FALSE(dialog.toggle.getToggleState());
        EXPECT_FALSE(dialog.combo.isPopupActive());
    }
}

TEST_F(RunDialogKeys, AMultiLineFieldKeepsReturnForItsNewLine)
{
    FormDialog dialog;
    bool stayedOpen = false;
    WhenFocused(dialog, dialog.multi,
                [&]
                {
                    dialog.multi.setText("a", false);
                    dialog.multi.moveCaretToEnd();
                    PressThroughPeer(dialog, juce::KeyPress::returnKey, '\r');
                    WhenTrue([&] { return dialog.multi.getText() != "a"; },
                             [&]
                             {
                                 stayedOpen = dialog.isShowing();
                                 dialog.GetCancelButton()->triggerClick();
                             });
                });
    EXPECT_EQ(RunDialog(dialog, L"New line"), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.multi.getText(), "a\n");
    EXPECT_EQ(dialog.validations, 0);
}

TEST_F(RunDialogKeys, SpaceFlipsTheToggleAndOpensTheComboBoxsMenu)
{
    FormDialog dialog;
    bool flipped = false, popup = false;
    WhenFocused(dialog, dialog.toggle,
                [&]
                {
                    PressThroughPeer(dialog, juce::KeyPress::spaceKey, ' ');
                    WhenTrue([&] { return dialog.toggle.getToggleState(); },
                             [&]
                             {
                                 flipped = dialog.toggle.getToggleState();
                                 WhenFocused(dialog, dialog.combo,
                                             [&]
                                             {
                                                 PressThroughPeer(dialog, juce::KeyPress::spaceKey, ' ');
                                                 WhenTrue([&] { return dialog.combo.isPopupActive(); },
                                                          [&]
                                                          {
                                                              popup = dialog.combo.isPopupActive();
                                                              dialog.combo.hidePopup();
                                                              dialog.GetCancelButton()->triggerClick();
                                                          });
                                             });
                             });
                });
    EXPECT_EQ(RunDialog(dialog, L"Space"), 0);
    EXPECT_TRUE(flipped);
    EXPECT_TRUE(popup);
    EXPECT_EQ(dialog.validations, 0);
}
