/*
 * Creates a JUCE panel on demand, places it in the palette's native subview and drops it again
 * when the window goes. Both a window change and a frame change can create the panel, through
 * EnsureComponent and the subclass's CreateComponent, but only WindowChanged attaches it and names
 * it to the drag source. After that SetFrame keeps its bounds in step, and size and drag questions
 * are passed on to it.
 */
#include "plugin/views/JuceView.h"

#include "plugin/NorlaFactoryList.h"
#include "plugin/SubsystemSeams.h"
#include "plugin/UILanguage.h"

NORLA_REGISTER_IMPLEMENTATION(JucePanelView, 0x186244)
NORLA_REGISTER_IMPLEMENTATION(NorlaIDCCDragDropSource, 0x186236)

juce::Rectangle<int> ScaledPanelBounds(juce::Rectangle<double> b, double scale)
{
    // View bounds of (10.5, 20, 301, 400) at scale 2 give (10, 20, 150, 200).
    return {static_cast<int>(b.getX()), static_cast<int>(b.getY()), static_cast<int>(b.getWidth() / scale),
            static_cast<int>(b.getHeight() / scale)};
}

bool NorlaIDCCDragDropSource::WillDrag(const juce::MouseEvent& event)
{
    return panel_ != nullptr && panel_->CanStartDrag(event);
}

bool NorlaIDCCDragDropSource::DoAddDragContent(host::DragDropController* controller)
{
    return panel_ != nullptr && panel_->AddDragContent(controller);
}

bool NorlaIDCCDragDropSource::DoMakeDragOutlineRegion(juce::Path& outline)
{
    // With no panel, or a panel that makes no outline, the host's own outline is used.
    if (panel_ != nullptr && panel_->MakeDragOutline(outline))
        return true;
    return host::CDragDropSource::DoMakeDragOutlineRegion(outline);
}

JuceView::JuceView(host::HostObject* boss) : host::DVControlView(boss) {}

// The drag source is made after the view and so destroyed before it.
JuceView::~JuceView() = default;

bool JuceView::EnsureComponent()
{
    // A subclass may return no component; nothing is stored then, so each later call asks it
    // again.
    if (!component_)
        component_ = CreateComponent();
    return component_ != nullptr;
}

void JuceView::WindowChanged()
{
    host::DVControlView::WindowChanged();
    juce::Component* window = GetWindow();
    if (window == nullptr)
    {
        component_.reset();
        attachedWindow_ = nullptr;
        return;
    }
    if (window == attachedWindow_)
        return;
    juce::Component* subview = host::GetFirstSubview(GetPaletteNativeView());
    // attachedWindow_ is not updated on this path, so a missing subview or component is tried
    // again at the next window change.
    if (subview == nullptr || !EnsureComponent())
        return;
    // addChildComponent does not make its child visible, so that has to be done here when the view
    // is showing.
    if (IsVisible())
        component_->setVisible(true);
    const float scale = GetUIScaleFactor();
    // This factor is desktop-wide in JUCE, so it reaches beyond this one panel.
    juce::Desktop::getInstance().setGlobalScaleFactor(scale);
    component_->setBounds(ScaledPanelBounds(host::GetViewBounds(subview), scale));
    subview->addChildComponent(*component_);
    attachedWindow_ = window;
    if (auto* source = GetBoss()->Query<NorlaIDCCDragDropSource>(host::kDragDropSourceIID))
        source->SetPanel(component_.get());
}

void JuceView::SetFrame(const host::PMRect& frame, bool invalidate)
{
    EnsureComponent();
    host::DVControlView::SetFrame(frame, invalidate);
    // A component made before the window exists has no parent to measure and gets its first bounds
    // in WindowChanged.
    if (component_ && component_->getParentComponent() != nullptr)
        component_->setBounds(
            ScaledPanelBounds(host::GetViewBounds(host::GetSuperview(component_.get())), GetUIScaleFactor()));
}

host::PMPoint JuceView::ConstrainDimensions(const host::PMPoint& proposed)
{
    if (!component_)
        return proposed;
    const auto size = component_->ConstrainSize({static_cast<int>(proposed.x), static_cast<int>(proposed.y)});
    return {static_cast<double>(size.x), static_cast<double>(size.y)};
}

JucePanelView::JucePanelView(host::HostObject* boss) : host::PalettePanelView(boss)
{
    // The first panel made takes the colour scheme from the host's brightness.
    static bool followed = false;
    if (!followed)
    {
        // Set before the call, so a panel made while it runs would not start it a second time.
        followed = true;
        Seams().followHostBrightness();
    }
}

host::PMPoint JucePanelView::ConstrainDimensions(const host::PMPoint& proposed)
{
    const auto children = GetChildViews();
    if (children.empty())
        return proposed;
    auto* child = children.front()->Query<host::DVControlView>(host::kControlViewIID);
    return child != nullptr ? child->ConstrainDimensions(proposed) : proposed;
}
