#include "host/ui/PaletteViews.h"

#include "host/kernel/ImplementationRegistry.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LeakDetector.h"

namespace host
{
// The palette's native view: its one child is the area the plug-in's view is placed in.
class PaletteContentHolder final : public juce::Component
{
public:
    PaletteContentHolder() { addAndMakeVisible(area_); }
    void resized() override { area_.setBounds(getLocalBounds()); }

private:
    juce::Component area_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PaletteContentHolder)
};

// Hears every mouse drag inside the palette: past a few pixels, once per press, the view's drag
// source is asked whether a drag starts here.
class PaletteViews::DragWatcher : public juce::MouseListener
{
public:
    DragWatcher(juce::Component& content, HostObject& view, DragDropRegistry& dragDrop)
        : content_(content), view_(view), dragDrop_(dragDrop)
    {
        content_.addMouseListener(this, true);
    }
    ~DragWatcher() override { content_.removeMouseListener(this); }

    void mouseDown(const juce::MouseEvent&) override { asked_ = false; }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (asked_ || event.getDistanceFromDragStart() < kThreshold)
            return;
        asked_ = true;
        auto* source = view_.Query<CDragDropSource>(kDragDropSourceIID);
        if (source != nullptr && source->WillDrag(event))
            dragDrop_.StartDrag(*source, event);
    }

private:
    static constexpr int kThreshold = 4;
    juce::Component& content_;
    HostObject& view_;
    DragDropRegistry& dragDrop_;
    bool asked_ = false;
};

PaletteViews::PaletteViews(Palette& palette, ImplementationRegistry& registry,
                           const PaletteResource& resource, DragDropRegistry* dragDrop)
    : palette_(palette), panel_("palette panel", &registry), view_("palette view", &registry)
{
    panel_.AddImplementation(kControlViewIID, resource.panel);
    view_.AddImplementation(kControlViewIID, resource.view);
    if (resource.dragSource != 0)
        view_.AddImplementation(kDragDropSourceIID, resource.dragSource);
    if (auto* panel = GetPanel())
        panel->SetChildViews({&view_});
    palette_.GetContent().addComponentListener(this);
    if (resource.dragSource != 0 && dragDrop != nullptr)
        dragWatcher_ = std::make_unique<DragWatcher>(palette_.GetContent(), view_, *dragDrop);
}

PaletteViews::~PaletteViews()
{
    palette_.GetContent().removeComponentListener(this);
    dragWatcher_.reset();
    // The view goes first: it may still reach its panel while it is destroyed.
    view_.DestroyImplementations();
    panel_.DestroyImplementations();
}

PalettePanelView* PaletteViews::GetPanel()
{
    return panel_.Query<PalettePanelView>(kControlViewIID);
}

DVControlView* PaletteViews::GetView()
{
    return view_.Query<DVControlView>(kControlViewIID);
}

void PaletteViews::PlacementChanged()
{
    // A palette gets its window the first time it is shown, and keeps one from then on.
    const bool visible = palette_.IsShown();
    everShown_ = everShown_ || visible;
    juce::Component* holder = everShown_ ? palette_.GetHolder() : nullptr;
    for (DVControlView* view : {static_cast<DVControlView*>(GetPanel()), GetView()})
        if (view != nullptr)
            view->SetPlacement(holder, &palette_.GetContent(), visible);
    if (auto* view = GetView())
        view->WindowChanged();
    SendFrame();
}

void PaletteViews::SendFrame()
{
    // A palette never shown has no frame to lay its view out in yet.
    if (!everShown_)
        return;
    const auto b = palette_.GetContent().getLocalBounds().toDouble();
    if (auto* view = GetView())
        view->SetFrame({b.getX(), b.getY(), b.getRight(), b.getBottom()}, true);
}

juce::Component* PaletteViews::GetPluginPanel()
{
    return GetFirstSubview(GetFirstSubview(&palette_.GetContent()));
}

PMPoint PaletteViews::Constrain(PMPoint proposed)
{
    auto* panel = GetPanel();
    return panel != nullptr ? panel->ConstrainDimensions(proposed) : proposed;
}

void PaletteViews::componentMovedOrResized(juce::Component&, bool, bool resized)
{
    if (resized)
        SendFrame();
}

Palette& CreatePalette(PaletteManager& palettes, ImplementationRegistry& registry,
                       const PaletteResource& resource, DragDropRegistry* dragDrop)
{
    auto holder = std::make_unique<PaletteContentHolder>();
    holder->setSize(resource.width, resource.height);
    Palette& palette = palettes.Create(resource.name, std::move(holder));
    palette.SetTitle(resource.title.empty() ? resource.name : resource.title);
    palette.SetAttachment(std::make_unique<PaletteViews>(palette, registry, resource, dragDrop));
    return palette;
}
} // namespace host
