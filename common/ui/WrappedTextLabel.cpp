/*
 * Lays the label's text out in one place, Lines(), for both measuring and painting. TextHeight()
 * and paint() each take the border off first, so a label given the measured height shows the same
 * lines that were counted.
 */
#include "common/ui/WrappedTextLabel.h"

#include <cmath>

juce::GlyphArrangement WrappedTextLabel::Lines(juce::Rectangle<int> area) const
{
    juce::GlyphArrangement lines;
    // The y passed is the baseline of the first line, so the ascent is added to the top.
    lines.addJustifiedText(getFont(), getText(), static_cast<float>(area.getX()),
                           static_cast<float>(area.getY()) + getFont().getAscent(),
                           static_cast<float>(area.getWidth()), juce::Justification::topLeft);
    return lines;
}

int WrappedTextLabel::TextHeight(int width) const
{
    const juce::BorderSize<int> border = getBorderSize();
    const juce::GlyphArrangement lines = Lines({0, 0, std::max(width - border.getLeftAndRight(), 1), 0});
    // Empty text has no glyphs and takes the border's height alone.
    const float bottom = lines.getNumGlyphs() > 0 ? lines.getBoundingBox(0, -1, true).getBottom() : 0.0f;
    return static_cast<int>(std::ceil(bottom)) + border.getTopAndBottom();
}

void WrappedTextLabel::paint(juce::Graphics& g)
{
    const auto area = getBorderSize().subtractedFrom(getLocalBounds());
    g.setColour(findColour(juce::Label::textColourId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    g.reduceClipRegion(area);
    Lines(area).draw(g);
}
