#pragma once
// The colour dialog of the annotation palette: a colour selector with alpha, the current colour
// at the top, sliders and the colour space, and "Ok" and "Cancel". Ok reports kChosen, Cancel
// kCancelled; a window closed otherwise reports the runner's 0, which counts as Cancel.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_extra/juce_gui_extra.h>

class NorlaColourSelectorDialog final : public NorlaJuceDialogComponent
{
public:
    static constexpr int kChosen = 2;
    static constexpr int kCancelled = 1;

    explicit NorlaColourSelectorDialog(juce::Colour colour);

    // The selector's colour as ARGB.
    uint32_t GetColour() const { return selector_.getCurrentColour().getARGB(); }
    void SetColour(juce::Colour colour) { selector_.setCurrentColour(colour, juce::dontSendNotification); }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::ColourSelector selector_;
    juce::TextButton ok_;
    juce::TextButton cancel_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaColourSelectorDialog)
};
