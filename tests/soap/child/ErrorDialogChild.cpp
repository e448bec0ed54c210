// tarvo-error-dialog-child PICTURE: the error dialog of a long message with long details in a
// window of the display, as the host shows it, unfolded with a click on its More Info button and
// its details scrolled to their end by their scroll bar. Then it prints where the dialog and its
// parts are on the screen, one line each,
//   area X Y W H          the user area of the display the window is on
//   window X Y W H        the window
//   button X Y W H TEXT   each button shown, and its text
//   message X Y W H       the message
//   details X Y W H TALL  the details box, and the height of their text
//   last X Y W H          the details' last character, where their scroll bar's end shows it
// writes the screen as shown (the window drawn where it stands) to the PNG file PICTURE, and closes
// the dialog with a click on OK. A step that does not come within a minute ends it with status 1.
#include "common/ui/NorlaModalDialogs.h"
#include "host/ui/XDisplay.h"
#include "soap/errors/TarvoErrorDialog.h"
#include "tests/support/ScopedTarvoLookAndFeel.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
void Print(const std::string& what, juce::Rectangle<int> bounds, const std::string& more = {})
{
    std::cout << what << ' ' << bounds.getX() << ' ' << bounds.getY() << ' ' << bounds.getWidth() << ' '
              << bounds.getHeight() << (more.empty() ? "" : " " + more) << std::endl;
}

// A press and a release of the mouse's first button at the component's centre, as its window
// gets them from the system.
void Click(const juce::Component& target)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;
    const auto at =
        peer->getComponent().getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    for (const auto buttons : {juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::noModifiers})
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(buttons), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
}

juce::Viewport* ViewportOf(const juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(child))
            return viewport;
    return nullptr;
}

// The dialog's steps, each taken once the one before has shown on the screen.
class Steps final : public juce::Timer
{
public:
    Steps(TarvoErrorDialog& dialog, juce::File picture) : dialog_(dialog), picture_(std::move(picture))
    {
        startTimer(10);
    }

    bool Done() const { return done_; }

    void timerCallback() override
    {
        if (juce::Time::getMillisecondCounter() > deadline_)
        {
            std::cout << "stuck: " << (unfolding_ ? "the details did not unfold" : "the dialog did not show")
                      << std::endl;
            std::_Exit(1);
        }
        juce::Component* window = dialog_.getTopLevelComponent();
        if (window == &dialog_ || !window->isOnDesktop() || !dialog_.isShowing())
            return;
        if (!unfolding_)
        {
            Click(dialog_.GetDetailsButton());
            unfolding_ = true;
            return;
        }
        // The window follows the dialog's size.
        if (!dialog_.GetDetailsBox().isVisible() || window->getHeight() != dialog_.getHeight())
            return;
        stopTimer();
        Report(*window);
        done_ = true;
        for (auto* child : dialog_.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child);
                button != nullptr && button->getName() == "btOk")
                Click(*button);
    }

private:
    void Report(juce::Component& window)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = displays.getDisplayForRect(window.getScreenBounds());
        if (display == nullptr)
            return;
        Print("area", display->userArea);
        Print("window", window.getScreenBounds());
        for (auto* child : dialog_.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->isVisible())
                Print("button", button->getScreenBounds(), button->getButtonText().toStdString());
        Print("message", dialog_.GetLabel().getScreenBounds());
        const juce::TextEditor& details = dialog_.GetDetailsBox();
        Print("details", details.getScreenBounds(), std::to_string(details.getTextHeight()));
        if (auto* viewport = ViewportOf(details))
        {
            auto& bar = viewport->getVerticalScrollBar();
            bar.setCurrentRangeStart(bar.getMaximumRangeLimit(), juce::sendNotificationSync);
        }
        Print("last",
              details.localAreaToGlobal(details.getCaretRectangleForCharIndex(details.getTotalNumChars())));

        juce::Image screen(juce::Image::RGB, display->totalArea.getWidth(), display->totalArea.getHeight(),
                           true);
        juce::Graphics g(screen);
        g.drawImageAt(window.createComponentSnapshot(window.getLocalBounds()),
                      window.getScreenX() - display->totalArea.getX(),
                      window.getScreenY() - display->totalArea.getY());
        picture_.deleteFile();
        juce::FileOutputStream out(picture_);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(screen, out))
            std::cout << "no picture: " << picture_.getFullPathName() << std::endl;
    }

    TarvoErrorDialog& dialog_;
    juce::File picture_;
    bool unfolding_ = false;
    bool done_ = false;
    juce::uint32 deadline_ = juce::Time::getMillisecondCounter() + 60000;
};
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tarvo-error-dialog-child PICTURE" << std::endl;
        return 2;
    }
    host::InstallTolerantXErrorHandler();
    host::InternWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    const ScopedTarvoLookAndFeel lookAndFeel;
    std::wstring message = L"The server's answer was refused.\n";
    for (int i = 1; i <= 40; ++i)
        message += L"A line of the fault's reason, number " + std::to_wstring(i) + L"\n";
    std::wstring detail;
    for (int i = 1; i <= 200; ++i)
        detail += L"Frame " + std::to_wstring(i) + L" of the server's call stack\n";
    detail += L"The last line of the details";
    TarvoErrorDialog dialog(7, message, {TarvoErrorInfo(1, detail)});
    Steps steps(dialog, juce::File(juce::String(argv[1])));
    RunDialog(dialog, L"Tarvo Error");
    return steps.Done() ? 0 : 1;
}
