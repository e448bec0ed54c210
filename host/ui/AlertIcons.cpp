/*
 * Builds outline and mark as one path and fills it once, so the background shows through the mark.
 */
#include "host/ui/AlertIcons.h"

namespace host
{
void DrawAlertIcon(juce::Graphics& g, AlertIcon icon, juce::Rectangle<float> box,
                   std::optional<juce::Colour> colour)
{
    if (icon == AlertIcon::None || box.isEmpty())
        return;
    // A square in the box, so the shape keeps its proportions.
    const float side = std::min(box.getWidth(), box.getHeight());
    // An 80 by 40 box gives a square of side 40, starting 20 from the left.
    const juce::Rectangle<float> square = box.withSizeKeepingCentre(side, side);
    const bool warning = icon == AlertIcon::Warning || icon == AlertIcon::Error;
    juce::Path shape;
    if (warning)
    {
        shape.addTriangle(square.getCentreX(), square.getY(), square.getRight(), square.getBottom(),
                          square.getX(), square.getBottom());
        // Rounded before the glyph joins the path, so the mark keeps its own corners.
        shape = shape.createPathWithRoundedCorners(side / 16.0f);
    }
    else
    {
        shape.addEllipse(square);
    }
    // The mark is cut out of the shape.
    const char* mark = warning ? "!" : icon == AlertIcon::Question ? "?" : "i";
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(juce::Font(side * 0.9f, juce::Font::bold), mark, square.getX(), square.getY(),
                         square.getWidth(), square.getHeight(), juce::Justification::centred, false);
    glyphs.createPath(shape);
    // Even-odd filling leaves points inside both outline and glyph unpainted.
    shape.setUsingNonZeroWinding(false);
    // Both defaults are equally translucent: alpha 0x66 is 102 of 255, or 0.4. A given colour
    // keeps its own alpha.
    const juce::Colour juces = warning ? juce::Colour(0x66ff2a00) : juce::Colour(0xff00b0b9).withAlpha(0.4f);
    g.setColour(colour.value_or(juces));
    g.fillPath(shape);
}
} // namespace host
