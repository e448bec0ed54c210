#pragma once
// The host views that hold the plug-in's JUCE panels: JuceView places a JuceIDPanel inside its
// palette's native view when its window changes and follows the frame; JucePanelView is the
// palette's panel, whose size constraint is its first child view's; NorlaIDCCDragDropSource
// hands the host's drag questions to the panel attached last.

#include "host/ui/ControlView.h"
#include "plugin/views/JuceIDPanel.h"

#include <memory>

class NorlaIDCCDragDropSource : public host::CDragDropSource
{
public:
    explicit NorlaIDCCDragDropSource(host::HostObject* boss) : boss_(boss) {}
    void SetPanel(NorlaIDJuceDragDropSourceInterface* panel) { panel_ = panel; }
    NorlaIDJuceDragDropSourceInterface* GetPanel() const { return panel_; }

    bool WillDrag(const juce::MouseEvent& event) override;
    bool DoAddDragContent(host::DragDropController* controller) override;
    bool DoMakeDragOutlineRegion(juce::Path& outline) override;

private:
    host::HostObject* boss_;
    NorlaIDJuceDragDropSourceInterface* panel_ = nullptr;
};

class JuceView : public host::DVControlView
{
public:
    explicit JuceView(host::HostObject* boss);
    ~JuceView() override;

    void SetFrame(const host::PMRect& frame, bool invalidate) override;
    host::PMPoint ConstrainDimensions(const host::PMPoint& proposed) override;
    void WindowChanged() override;

    JuceIDPanel* GetComponent() const { return component_.get(); }

protected:
    virtual std::unique_ptr<JuceIDPanel> CreateComponent() = 0;

private:
    bool EnsureComponent();

    std::unique_ptr<JuceIDPanel> component_;
    juce::Component* attachedWindow_ = nullptr;
};

class JucePanelView : public host::PalettePanelView
{
public:
    explicit JucePanelView(host::HostObject* boss);
    host::PMPoint ConstrainDimensions(const host::PMPoint& proposed) override;
};

// (x, y, width / scale, height / scale), each truncated toward zero: the position is not
// scaled, the size is.
juce::Rectangle<int> ScaledPanelBounds(juce::Rectangle<double> viewBounds, double scale);
