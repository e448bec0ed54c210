/*
 * Stores the frame and placement that a control view is given, and wraps JUCE's component tree in
 * helpers that accept null.
 */
#include "host/ui/ControlView.h"

namespace host
{
void DVControlView::SetFrame(const PMRect& frame, bool)
{
    frame_ = frame;
}

// Only records the placement; WindowChanged is not called from here.
void DVControlView::SetPlacement(juce::Component* window, juce::Component* nativeView, bool visible)
{
    window_ = window;
    nativeView_ = nativeView;
    visible_ = visible;
}

juce::Component* GetFirstSubview(juce::Component* view)
{
    return view != nullptr && view->getNumChildComponents() != 0 ? view->getChildComponent(0) : nullptr;
}

juce::Rectangle<double> GetViewBounds(juce::Component* view)
{
    // The position is relative to the parent component, not to the screen.
    return view == nullptr ? juce::Rectangle<double>() : view->getBounds().toDouble();
}

juce::Component* GetSuperview(juce::Component* view)
{
    return view != nullptr ? view->getParentComponent() : nullptr;
}
} // namespace host
