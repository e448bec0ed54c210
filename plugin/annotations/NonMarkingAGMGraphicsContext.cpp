/*
 * Maps two opposite corners through the view and spans a rectangle between them, so corners given
 * in reverse order still yield a positive size.
 */
#include "plugin/annotations/NonMarkingAGMGraphicsContext.h"

#include "host/ui/LayoutView.h"

juce::Rectangle<double> NonMarkingAGMGraphicsContext::PasteboardToWindow(double left, double top,
                                                                         double right, double bottom) const
{
    const auto a = view_.PasteboardToView({left, top}).toDouble();
    const auto b = view_.PasteboardToView({right, bottom}).toDouble();
    return juce::Rectangle<double>(a, b);
}
