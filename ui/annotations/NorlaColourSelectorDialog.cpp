/*
 * Sets up a colour selector with two buttons beneath it and turns a click into a result code for
 * the dialog's owner. The code carries no colour: the choice stays in the selector, where
 * GetColour reads it, so the dialog must still exist when the caller asks.
 */
#include "ui/annotations/NorlaColourSelectorDialog.h"

#include "common/ui/Translated.h"

namespace
{
constexpr int kSelectorFlags = juce::ColourSelector::showAlphaChannel |
                               juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                               juce::ColourSelector::showColourspace;
constexpr int kEdgeGap = 4;
constexpr int kColourSpaceGap = 7;
} // namespace

NorlaColourSelectorDialog::NorlaColourSelectorDialog(juce::Colour colour)
    : NorlaJuceDialogComponent(0), selector_(kSelectorFlags, kEdgeGap, kColourSpaceGap)
{
    selector_.setComponentID("colourSelector");
    selector_.setCurrentColour(colour, juce::dontSendNotification);
    selector_.setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    ok_.setButtonText(Translated(L"Ok"));
    ok_.setComponentID("colourOk");
    cancel_.setButtonText(Translated(L"Cancel"));
    cancel_.setComponentID("colourCancel");
    ok_.addListener(this);
    cancel_.addListener(this);
    addAndMakeVisible(selector_);
    addAndMakeVisible(ok_);
    addAndMakeVisible(cancel_);
    setSize(300, 400);
}

void NorlaColourSelectorDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    // The bottom 44 pixels are left for the buttons. At 300 by 400 the selector is 356 high, Ok
    // spans x 40 to 150 and Cancel x 170 to 280.
    selector_.setBounds(0, 0, w, h - 44);
    ok_.setBounds(w - 260, h - 34, 110, 24);
    cancel_.setBounds(w - 130, h - 34, 110, 24);
}

void NorlaColourSelectorDialog::buttonClicked(juce::Button* button)
{
    // Without an owner nobody can take the result, so a click does nothing.
    if (GetOwner() == nullptr)
        return;
    if (button == &ok_)
        GetOwner()->OnDialogResult(kChosen);
    else if (button == &cancel_)
        GetOwner()->OnDialogResult(kCancelled);
}
