#pragma once
// The strip under the content palette: which EI the text caret is in, and two buttons that jump
// to the previous and the next insertion point of the document's text. The palette listens to
// it and does the jumping.

#include "common/ui/TarvoButtonIcon.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TarvoInsertionPointsMainComp final : public juce::Component, public juce::Button::Listener
{
public:
    class TarvoInsertionPointsMainCompListener
    {
    public:
        virtual ~TarvoInsertionPointsMainCompListener() = default;
        virtual void NextInsertionPoint() = 0;
        virtual void PreviousInsertionPoint() = 0;
    };

    TarvoInsertionPointsMainComp();
    ~TarvoInsertionPointsMainComp() override;

    void EnableNext(bool enabled) { next_->setEnabled(enabled); }
    void EnablePrevious(bool enabled) { previous_->setEnabled(enabled); }
    // An empty text shows "EI none".
    void SetLabel(const juce::String& text);
    void AddListener(TarvoInsertionPointsMainCompListener* listener) { listeners_.add(listener); }
    void RemoveListener(TarvoInsertionPointsMainCompListener* listener) { listeners_.remove(listener); }

    juce::Label& GetLabel() { return *label_; }
    TarvoButtonIcon& GetPreviousButton() { return *previous_; }
    TarvoButtonIcon& GetNextButton() { return *next_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::Label> label_;
    std::unique_ptr<TarvoButtonIcon> previous_;
    std::unique_ptr<TarvoButtonIcon> next_;
    juce::ListenerList<TarvoInsertionPointsMainCompListener> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoInsertionPointsMainComp)
};
