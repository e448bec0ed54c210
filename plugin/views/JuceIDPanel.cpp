/*
 * Panels built on this base fill themselves with the look-and-feel's window background and by
 * default leave the keyboard focus where it is, even when clicked.
 */
#include "plugin/views/JuceIDPanel.h"

JuceIDPanel::JuceIDPanel()
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void JuceIDPanel::paint(juce::Graphics& g)
{
    // Colour 3 of the look-and-feel's scheme: the window background.
    if (auto* lookAndFeel = dynamic_cast<juce::LookAndFeel_V4*>(&getLookAndFeel()))
        g.fillAll(lookAndFeel->getCurrentColourScheme().getUIColour(
            juce::LookAndFeel_V4::ColourScheme::UIColour::windowBackground));
    else
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}
