/*
 * Passes a cell's mouse events to its listeners, paints its text and frame, and paints a separator
 * as a radial fade. The mouse handlers share Tell, which stops once a listener has deleted the
 * cell. The fade is built in resized and only drawn in paint, so Activate calls resized to take up
 * the colour set before it.
 */
#include "common/ui/ColouredTextComponent.h"

ColouredTextComponent::ColouredTextComponent(const juce::String& name) : juce::Component(name) {}

template <class Call>
void ColouredTextComponent::Tell(Call call)
{
    // A listener may change the set (or the calendar that owns this cell): iterate a copy.
    const std::set<ColouredTextComponentListener*> listeners = listeners_;
    juce::Component::BailOutChecker checker(this);
    for (ColouredTextComponentListener* listener : listeners)
    {
        call(*listener);
        // Another call would use *this after the cell is gone; the copied set is local and
        // outlives it.
        if (checker.shouldBailOut())
            return;
    }
}

void ColouredTextComponent::mouseEnter(const juce::MouseEvent& event)
{
    Tell([&](ColouredTextComponentListener& l) { l.colouredTextEntered(*this, event); });
}

void ColouredTextComponent::mouseExit(const juce::MouseEvent& event)
{
    Tell([&](ColouredTextComponentListener& l) { l.colouredTextExited(*this, event); });
}

void ColouredTextComponent::mouseDown(const juce::MouseEvent& event)
{
    Tell([&](ColouredTextComponentListener& l) { l.colouredTextClicked(*this, event); });
}

void ColouredTextComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    Tell([&](ColouredTextComponentListener& l) { l.colouredTextDoubleClicked(*this, event); });
}

void ColouredTextComponent::mouseWheelMove(const juce::MouseEvent& event,
                                           const juce::MouseWheelDetails& wheel)
{
    Tell([&](ColouredTextComponentListener& l) { l.colouredTextWheelMoved(*this, event, wheel); });
}

void ColouredTextComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
    g.setColour(textColour);
    g.setFont(font);
    // The minimum scale of 1 forbids squeezing, so text too wide for its single line ends in an
    // ellipsis.
    g.drawFittedText(text, getLocalBounds().reduced(3), juce::Justification::centred, 1, 1.0f);
    if (framed)
    {
        g.setColour(frameColour);
        // Half a pixel in, so the stroke fills whole pixels: a width of 40 runs from 0.5 to 39.5
        // and covers 0 to 40.
        const auto frame =
            juce::Rectangle<float>(0.5f, 0.5f, std::max(static_cast<float>(getWidth()) - 1.0f, 0.0f),
                                   std::max(static_cast<float>(getHeight()) - 1.0f, 0.0f));
        g.drawRoundedRectangle(frame, 3.0f, 1.0f);
    }
}

void ColouredTextComponent::resized()
{
    // Overrides the height the owner gave the font: a cell 20 high gets 14.
    font.setHeight(juce::jlimit(0.1f, 10000.0f, 0.7f * static_cast<float>(getHeight())));
}

void StaticGradientComponent::Activate()
{
    if (active_)
        return;
    active_ = true;
    resized();
    repaint();
}

void StaticGradientComponent::resized()
{
    const auto centre =
        juce::Point<float>(static_cast<float>(getWidth() / 2), static_cast<float>(getHeight() / 2));
    // The radius runs from the centre to the corner: about 100 for a separator of 200 by 2.
    gradient_ = juce::ColourGradient(colour_, centre, colour_.withAlpha(0.0f), {0.0f, 0.0f}, true);
}

void StaticGradientComponent::paint(juce::Graphics& g)
{
    g.setGradientFill(gradient_);
    g.fillAll();
}
