#pragma once
// The graphics context of drag feedback: it maps the pasteboard to the view's pixels at the
// view's zoom and scroll and never marks the document; made afresh for every feedback step.

#include <juce_graphics/juce_graphics.h>

namespace host
{
class LayoutView;
}

class NonMarkingAGMGraphicsContext
{
public:
    explicit NonMarkingAGMGraphicsContext(host::LayoutView& view) : view_(view) {}

    host::LayoutView& GetView() const { return view_; }
    // A pasteboard rectangle (left, top, right, bottom) in the view's pixels.
    juce::Rectangle<double> PasteboardToWindow(double left, double top, double right, double bottom) const;

private:
    host::LayoutView& view_;
};
