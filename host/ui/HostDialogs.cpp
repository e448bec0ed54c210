/*
 * Builds a dialog from its resource as host objects, runs it modally and takes it down in a fixed
 * order. Content is the native side: the holder for the widgets' views above the two buttons. When
 * it gets a parent or a new size it calls back into HostDialog, which passes the window, the
 * native view and the frame on to the widgets' views. OK and Cancel only end the modal run; Close,
 * which Run calls afterwards, does the rest.
 */
#include "host/ui/HostDialogs.h"

#include "host/kernel/HostError.h"
#include "host/kernel/ImplementationRegistry.h"
#include "host/ui/LeakDetector.h"
#include "host/ui/UserInterface.h"

#include <fmt/format.h>

namespace host
{
namespace
{
// The dialog's native view: its one child is the area the widgets' views fill.
class DialogContentHolder final : public juce::Component
{
public:
    DialogContentHolder() { addAndMakeVisible(area_); }
    void resized() override { area_.setBounds(getLocalBounds()); }

private:
    juce::Component area_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogContentHolder)
};
} // namespace

class HostDialog::Content final : public juce::Component
{
public:
    Content(HostDialog& owner, int width, int height) : owner_(owner)
    {
        ok_.setComponentID("ok");
        cancel_.setComponentID("cancel");
        ok_.onClick = [this]
        {
            // Without a controller there is nothing to ask, and OK ends the run at once.
            if (auto* controller = owner_.dialog_.Query<CDialogController>(kDialogControllerIID);
                controller != nullptr && controller->ValidateDialogFields() != 0)
                return;
            owner_.End(1);
        };
        cancel_.onClick = [this] { owner_.End(0); };
        addAndMakeVisible(holder_);
        addAndMakeVisible(ok_);
        addAndMakeVisible(cancel_);
        // The resource's size is that of the panel alone, so 400 by 300 gives a content of 400 by
        // 344. This calls resized while the owner's content_ is still null, which SendFrame checks
        // for.
        setSize(width, height + kButtonRow);
    }

    juce::Component& GetNativeView() { return holder_; }

    void resized() override
    {
        auto area = getLocalBounds();
        // Laid out from the right: at 400 by 344 the row is 380 by 24 at (10, 310), Cancel spans x
        // 310 to 390, OK spans 220 to 300, and the holder keeps the 400 by 300 above.
        auto buttons = area.removeFromBottom(kButtonRow).reduced(kMargin);
        cancel_.setBounds(buttons.removeFromRight(kButtonWidth));
        buttons.removeFromRight(kMargin);
        ok_.setBounds(buttons.removeFromRight(kButtonWidth));
        holder_.setBounds(area);
        owner_.SendFrame();
    }

    // A window's background under the buttons, as the user sees the dialog.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
    }

    void parentHierarchyChanged() override
    {
        // The window goes only when the dialog closes, after the controller's last call.
        if (getParentComponent() != nullptr)
            owner_.Placed(getParentComponent());
    }

private:
    static constexpr int kButtonRow = 44;
    static constexpr int kMargin = 10;
    static constexpr int kButtonWidth = 80;

    HostDialog& owner_;
    DialogContentHolder holder_;
    juce::TextButton ok_{"OK"};
    juce::TextButton cancel_{"Cancel"};

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

std::vector<HostObject*> PanelControlData::GetChildViews() const
{
    std::vector<HostObject*> views;
    for (const auto& [id, widget] : widgets_)
        views.push_back(widget);
    return views;
}

// This panel's own widgets are all compared before any nested panel is entered, so a widget here
// wins over a nested one with the same ID. Each level passes on depth - 1: with depth 2 the
// widgets of a nested panel are still compared, but panels inside it are called with 0 and give
// null.
HostObject* PanelControlData::FindWidget(WidgetID id, int depth) const
{
    if (depth < 1)
        return nullptr;
    for (const auto& [widgetID, widget] : widgets_)
        if (widgetID == id)
            return widget;
    for (const auto& [widgetID, widget] : widgets_)
        if (auto* nested = widget->Query<PanelControlData>(kPanelControlDataIID))
            if (HostObject* found = nested->FindWidget(id, depth - 1))
                return found;
    return nullptr;
}

// The controller and the panel interfaces are on the dialog's object before any widget is made,
// and the content comes last. A resource without a title shows its name instead.
HostDialog::HostDialog(ImplementationRegistry& registry, const DialogResource& resource)
    : dialog_("dialog " + juce::String(resource.name.c_str()).toStdString(), &registry),
      title_(resource.title.empty() ? resource.name : resource.title)
{
    dialog_.AddImplementation(kDialogControllerIID, resource.controller);
    dialog_.AttachInterface(kControlViewIID, &panelView_);
    dialog_.AttachInterface(kPanelControlDataIID, &panelData_);
    for (const DialogResource::Widget& widget : resource.widgets)
    {
        auto boss = std::make_unique<HostObject>(fmt::format("dialog widget 0x{:X}", widget.id), &registry);
        boss->AddImplementation(kControlViewIID, widget.view);
        panelData_.AddWidget(widget.id, *boss);
        widgets_.push_back(std::move(boss));
    }
    content_ = std::make_unique<Content>(*this, resource.width, resource.height);
}

HostDialog::~HostDialog()
{
    // The views may still reach the dialog while they are destroyed; the controller goes last.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        (*it)->DestroyImplementations();
    // These two interfaces are members of this class, not implementations made through the
    // registry, so they are detached before the object destroys its own.
    dialog_.RemoveInterface(kControlViewIID);
    dialog_.RemoveInterface(kPanelControlDataIID);
    dialog_.DestroyImplementations();
}

juce::Component& HostDialog::GetContent()
{
    return *content_;
}

HostObject* HostDialog::FindWidget(WidgetID id)
{
    return panelData_.FindWidget(id, 1);
}

DVControlView* HostDialog::GetWidgetView(WidgetID id)
{
    HostObject* widget = FindWidget(id);
    return widget != nullptr ? widget->Query<DVControlView>(kControlViewIID) : nullptr;
}

int HostDialog::Run(UserInterface& ui)
{
    // A guard rather than a plain call after RunModal, so that the dialog is also closed when the
    // front end throws. The result is already taken when the guard runs.
    struct Closer
    {
        HostDialog& dialog;
        ~Closer() { dialog.Close(); }
    } closer{*this};
    return ui.RunModal(*content_, title_);
}

void HostDialog::Close()
{
    if (closed_)
        return;
    // Set before the controller is called: from here on Placed and SendFrame do nothing, and a
    // second Close, even one made from DialogClosing, returns at once.
    closed_ = true;
    if (auto* controller = dialog_.Query<CDialogController>(kDialogControllerIID))
        controller->DialogClosing();
    for (const auto& widget : widgets_)
        if (auto* view = widget->Query<DVControlView>(kControlViewIID))
        {
            // The controller has had its last call by now, so it could still use the views in
            // their window. Each view loses its placement before the content leaves its parent.
            view->SetPlacement(nullptr, nullptr, false);
            view->WindowChanged();
        }
    if (auto* parent = content_->getParentComponent())
        parent->removeChildComponent(content_.get());
}

void HostDialog::Placed(juce::Component* window)
{
    if (closed_)
        return;
    for (const auto& widget : widgets_)
        if (auto* view = widget->Query<DVControlView>(kControlViewIID))
        {
            view->SetPlacement(window, &content_->GetNativeView(), content_->isVisible());
            view->WindowChanged();
        }
    // The content was sized before it had a parent, when SendFrame sends nothing, so the views get
    // their first frame here, after they know their window.
    SendFrame();
}

void HostDialog::SendFrame()
{
    // A dialog not yet shown has no frame to lay its views out in.
    if (closed_ || content_ == nullptr || content_->getParentComponent() == nullptr)
        return;
    const auto b = content_->GetNativeView().getBounds().toDouble();
    for (const auto& widget : widgets_)
        if (auto* view = widget->Query<DVControlView>(kControlViewIID))
            view->SetFrame({b.getX(), b.getY(), b.getRight(), b.getBottom()}, true);
}

// The front end runs the content inside a window or holder; whichever is modal ends.
void HostDialog::End(int result)
{
    // The search starts at the content itself and goes up through its parents, so it works whether
    // the front end made the content modal or a window around it. If none is modal, nothing
    // happens.
    for (juce::Component* component = content_.get(); component != nullptr;
         component = component->getParentComponent())
        if (component->isCurrentlyModal(false))
        {
            component->exitModalState(result);
            return;
        }
}

const DialogResource* DialogManager::Find(const std::wstring& name) const
{
    const auto it = resources_.find(name);
    // The pointer leads into the map and stays valid until that name is removed; adding other
    // dialogs does not move it.
    return it != resources_.end() ? &it->second : nullptr;
}

int DialogManager::Open(const std::wstring& name, ImplementationRegistry& registry, UserInterface& ui) const
{
    const DialogResource* resource = Find(name);
    if (resource == nullptr)
        throw HostError("no dialog " + juce::String(name.c_str()).toStdString());
    // The dialog lives only for this call: Run has closed it before its destructor destroys the
    // implementations.
    HostDialog dialog(registry, *resource);
    return dialog.Run(ui);
}
} // namespace host
