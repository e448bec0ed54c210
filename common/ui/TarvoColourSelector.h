#pragma once
// The colour picker of the colour editors: JUCE's colour selector with a colour space and an
// alpha slider, above an OK and a Cancel button. It does not close itself; its listener (the
// editor that opened it) takes the colour and dismisses the pop-up that holds it.

#include "host/ui/LeakDetector.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class TarvoColourSelector final : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual void ColourSelected(juce::Colour colour) = 0;
        virtual void SelectionCancelled() = 0;

    protected:
        ~Listener() = default;
    };

    TarvoColourSelector();
    ~TarvoColourSelector() override;

    void SetCurrentColour(juce::Colour colour, juce::NotificationType notification);
    // Not owned; a listener already there or null is not added.
    void AddListener(Listener* listener);

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::ListenerList<Listener> listeners_;
    std::unique_ptr<juce::ColourSelector> selector_;
    std::unique_ptr<juce::TextButton> okButton_;
    std::unique_ptr<juce::TextButton> cancelButton_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoColourSelector)
};
