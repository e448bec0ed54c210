#pragma once
// The host's views that a plug-in implements: a control view placed in a palette (or a
// dialog), told when its window changes, when its frame is set and asked which size it
// accepts; the palette's panel view above it; and a drag source. Here the "native view" of a
// palette is its content holder, a JUCE component whose first child is the area a plug-in's
// view fills; the "window" is whatever holds the palette now (its own window, the main
// window's dock, or the holder itself when the palette is off-screen), compared by identity.
// A view in a dialog is placed the same way in the dialog's content holder (host/ui/HostDialogs.h).

#include "host/kernel/HostObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace host
{
class DragDropController;

inline constexpr InterfaceID kControlViewIID = 0x601;
inline constexpr InterfaceID kPanelControlDataIID = 0x607;
inline constexpr InterfaceID kDragDropSourceIID = 0x7502;

struct PMPoint
{
    double x = 0;
    double y = 0;
};

struct PMRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

class TARVO_HOST_API DVControlView : public IPMUnknown
{
public:
    explicit DVControlView(HostObject* boss) : boss_(boss) {}
    HostObject* GetBoss() const { return boss_; }

    // The host's own reaction; an override runs it first.
    virtual void WindowChanged() {}
    virtual void SetFrame(const PMRect& frame, bool invalidate);
    virtual PMPoint ConstrainDimensions(const PMPoint& proposed) { return proposed; }

    const PMRect& GetFrame() const { return frame_; }
    // The window the view is in now; null when it has none.
    juce::Component* GetWindow() const { return window_; }
    bool IsVisible() const { return visible_; }
    // The native view of the palette (or dialog) that contains this view; null outside one.
    juce::Component* GetPaletteNativeView() const { return nativeView_; }

    // The host's bookkeeping, called by the palette that holds the view.
    void SetPlacement(juce::Component* window, juce::Component* nativeView, bool visible);

private:
    HostObject* boss_;
    PMRect frame_;
    juce::Component* window_ = nullptr;
    juce::Component* nativeView_ = nullptr;
    bool visible_ = false;
};

// The palette's panel: its child views (the plug-in's palette view).
class TARVO_HOST_API PalettePanelView : public DVControlView
{
public:
    using DVControlView::DVControlView;
    std::vector<HostObject*> GetChildViews() const { return children_; }
    void SetChildViews(std::vector<HostObject*> children) { children_ = std::move(children); }

private:
    std::vector<HostObject*> children_;
};

// Native-view helpers in place of the platform's view calls.
TARVO_HOST_API juce::Component* GetFirstSubview(juce::Component* view);
// (x, y, width, height); all zeros for no view.
TARVO_HOST_API juce::Rectangle<double> GetViewBounds(juce::Component* view);
TARVO_HOST_API juce::Component* GetSuperview(juce::Component* view);

// A drag source the host asks before a drag starts from a view.
class TARVO_HOST_API CDragDropSource : public IPMUnknown
{
public:
    virtual bool WillDrag(const juce::MouseEvent& event) { return false; }
    virtual bool DoAddDragContent(DragDropController* controller) { return false; }
    // The outline of the dragged thing; the host's default is the view's bounds.
    virtual bool DoMakeDragOutlineRegion(juce::Path& outline) { return false; }
};
} // namespace host
