/*
 * Draws a button as the look-and-feel's background with a vector outline scaled into the area
 * inside its margin. The outline and margin are fetched once, at construction.
 */
#include "common/ui/TarvoButtonIcon.h"

#include "common/ui/ButtonIcons.h"

TarvoButtonIcon::TarvoButtonIcon(int iconType, const juce::String& name) : juce::Button(name)
{
    ButtonIcon icon = MakeButtonIcon(iconType);
    icon_ = std::move(icon.outline);
    margin_ = icon.margin;
}

juce::Rectangle<int> TarvoButtonIcon::GetIconArea() const
{
    const int m = margin_;
    // With a margin of 4, a width of 24 leaves 16; a width of 6 would give -2 and is held at 0.
    return {m, m, std::max(getWidth() - 2 * m, 0), std::max(getHeight() - 2 * m, 0)};
}

void TarvoButtonIcon::clicked(const juce::ModifierKeys& modifiers)
{
    // Stored before JUCE notifies the button's listeners, so they already read the modifiers of
    // the current click.
    lastClickModifiers_ = modifiers;
    juce::Button::clicked();
}

void TarvoButtonIcon::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const juce::Colour background =
        findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground(g, *this, background, highlighted, down);

    const juce::Rectangle<int> area = GetIconArea();
    // With no outline or no room, the button shows just its background.
    if (icon_.isEmpty() || area.isEmpty())
        return;
    const juce::Colour colour =
        findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f);
    g.setColour(colour);
    // The true argument keeps the icon's proportions when the area is not square.
    g.fillPath(icon_, icon_.getTransformToScaleToFit(area.toFloat(), true));
}
