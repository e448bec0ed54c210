#pragma once
// The base of every palette's main component. The host view asks it which size it accepts
// and, through the drag-source interface mixed in, whether and what it drags; PostInit is the
// palette's set-up once the plug-in's UI exists.

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
class CDragDropSource;
class DragDropController;
} // namespace host

class NorlaIDJuceDragDropSourceInterface
{
public:
    virtual ~NorlaIDJuceDragDropSourceInterface() = default;
    virtual bool CanStartDrag(const juce::MouseEvent& event) = 0;
    virtual bool AddDragContent(host::DragDropController* controller) = 0;
    virtual bool MakeDragOutline(juce::Path& outline) = 0;
};

class JuceIDPanel : public juce::Component, public NorlaIDJuceDragDropSourceInterface
{
public:
    JuceIDPanel();

    virtual juce::Point<int> ConstrainSize(juce::Point<int> proposed) { return proposed; }
    bool CanStartDrag(const juce::MouseEvent&) override { return false; }
    bool AddDragContent(host::DragDropController*) override { return false; }
    bool MakeDragOutline(juce::Path&) override { return false; }
    virtual void PostInit() {}

    void paint(juce::Graphics& g) override;
};
