#pragma once
// A palette made from a plug-in's resource file: its content holder (the native view, whose
// first child is the area the plug-in's view fills), the panel view and the palette view as
// host objects, and the host's calls into them: window changed on every move, show and hide,
// the frame on every resize, and the size constraint.

#include "host/ui/ControlView.h"
#include "host/ui/Palette.h"

#include <memory>

namespace host
{
class ImplementationRegistry;
class DragDropRegistry;

struct PaletteResource
{
    std::wstring name;
    std::wstring title;
    ImplementationID panel = 0;
    ImplementationID view = 0;
    ImplementationID dragSource = 0; // 0 for none
    int width = 260;
    int height = 360;
};

class TARVO_HOST_API PaletteViews : public PaletteAttachment, private juce::ComponentListener
{
public:
    // With a drag source and drag bindings, a mouse drag in the palette asks the source
    // whether it starts a drag.
    PaletteViews(Palette& palette, ImplementationRegistry& registry, const PaletteResource& resource,
                 DragDropRegistry* dragDrop = nullptr);
    ~PaletteViews() override;

    void PlacementChanged() override;
    PalettePanelView* GetPanel();
    DVControlView* GetView();
    HostObject& GetViewObject() { return view_; }
    // The component the plug-in's view placed in the palette's view area; null before it has.
    juce::Component* GetPluginPanel();
    // The host proposes a size; the panel answers what it accepts.
    PMPoint Constrain(PMPoint proposed);

private:
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    void SendFrame();
    class DragWatcher;

    Palette& palette_;
    HostObject panel_;
    HostObject view_;
    bool everShown_ = false;
    std::unique_ptr<DragWatcher> dragWatcher_;
};

// Makes the palette, hidden, with its views; replaces one of the same name.
TARVO_HOST_API Palette& CreatePalette(PaletteManager& palettes, ImplementationRegistry& registry,
                                      const PaletteResource& resource, DragDropRegistry* dragDrop = nullptr);
} // namespace host
