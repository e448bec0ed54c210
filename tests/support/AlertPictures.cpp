/*
 * Replays a recorded alert in a real window: a callback posted before the alert is shown finds the
 * window, draws it, collects its button texts and clicks one. The callback works on the function's
 * locals by reference.
 */
#include "tests/support/AlertPictures.h"

#include "tests/support/Snapshot.h"

#include "host/ui/InteractiveFrontEnd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

std::vector<std::string> DrawRecordedAlert(const host::RecordedUI& alert, const std::string& name)
{
    std::vector<std::string> buttons;
    // The recorded answer counts from 1: with the buttons Yes and No, 2 gives No. A number outside
    // the buttons gives an empty text.
    const juce::String answer =
        alert.answer >= 1 && alert.answer <= static_cast<int>(alert.buttons.size())
            ? juce::String(alert.buttons[static_cast<size_t>(alert.answer - 1)].c_str())
            : juce::String();
    // Once the window is up: its picture, then the recorded answer (or whatever closes it).
    std::function<void()> whenUp = [&]
    {
        auto* window = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (window == nullptr)
        {
            juce::MessageManager::callAsync(whenUp);
            return;
        }
        SnapshotToGallery(*window, name);
        juce::Button* chosen = nullptr;
        for (juce::Component* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
            {
                buttons.push_back(button->getButtonText().toStdString());
                // The first button is kept until one with the answer's text is found, so a window
                // with buttons gets a click even when no text matches.
                if (chosen == nullptr || button->getButtonText() == answer)
                    chosen = button;
            }
        if (chosen != nullptr)
            chosen->triggerClick();
        else
            window->exitModalState(0);
    };
    juce::MessageManager::callAsync(whenUp);
    host::InteractiveFrontEnd frontEnd;
    frontEnd.Alert({alert.title, alert.text, alert.buttons, 1, alert.icon});
    return buttons;
}
