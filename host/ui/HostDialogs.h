#pragma once
// Dialogs of a plug-in's resource file. A dialog is a host object carrying the plug-in's dialog
// controller, the dialog's panel (a control view and its widgets by ID) and one host object per
// widget whose control view the plug-in implements. It runs modally through the session's front
// end with the host's "OK" and "Cancel" under the panel. The widgets' views are placed like a
// palette's: their window is what holds the dialog once it is shown, their native view the
// dialog's content holder, and they are told when that changes and each time the frame is set.
// The controller is asked at OK whether every field is valid and told last, once the modal run
// is over and before the views lose their window.
//
//   <Dialog name="JuceDialog" title="Tarvo" controller="0x18624D" width="400" height="300">
//     <Widget id="0x186217" view="0x186247"/>
//   </Dialog>

#include "host/ui/ControlView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class ImplementationRegistry;
class UserInterface;

using WidgetID = uint32_t;

inline constexpr InterfaceID kDialogControllerIID = 0x60D;

class TARVO_HOST_API CDialogController : public IPMUnknown
{
public:
    explicit CDialogController(HostObject* boss) : boss_(boss) {}
    HostObject* GetBoss() const { return boss_; }

    // Asked at OK: the widget of the first field that is not valid (the dialog then stays
    // open), 0 when every field is.
    virtual WidgetID ValidateDialogFields() { return 0; }
    // The last call of a dialog's life, whether it ended with OK or Cancel: the modal run is
    // over and the widgets' views still have their window.
    virtual void DialogClosing() {}

private:
    HostObject* boss_;
};

// A panel's widgets by ID. A widget that is a panel itself answers kPanelControlDataIID too.
class TARVO_HOST_API PanelControlData : public IPMUnknown
{
public:
    void AddWidget(WidgetID id, HostObject& widget) { widgets_.emplace_back(id, &widget); }
    std::vector<HostObject*> GetChildViews() const;
    // The first widget of that ID, looking `depth` levels down (1: this panel's own widgets).
    HostObject* FindWidget(WidgetID id, int depth) const;

private:
    std::vector<std::pair<WidgetID, HostObject*>> widgets_;
};

struct DialogResource
{
    struct Widget
    {
        WidgetID id = 0;
        ImplementationID view = 0;
    };
    std::wstring name;
    std::wstring title;
    ImplementationID controller = 0;
    std::vector<Widget> widgets;
    int width = 400;
    int height = 300;
};

class TARVO_HOST_API HostDialog
{
public:
    HostDialog(ImplementationRegistry& registry, const DialogResource& resource);
    // Destroys the implementations without the controller's last call, as when the host goes.
    ~HostDialog();
    HostDialog(const HostDialog&) = delete;
    HostDialog& operator=(const HostDialog&) = delete;

    // Shows the dialog through the front end until OK (1) or Cancel (0) ends it, or the front
    // end ends it otherwise (its result), then closes it.
    int Run(UserInterface& ui);
    // The controller's last call, then the views lose their window. Once only.
    void Close();

    // What the front end shows: the panel's content holder over the row of buttons. Placed in
    // a parent, the views get that parent as their window.
    juce::Component& GetContent();
    HostObject& GetDialogObject() { return dialog_; }
    HostObject* FindWidget(WidgetID id);
    DVControlView* GetWidgetView(WidgetID id);

private:
    class Content;
    void Placed(juce::Component* window);
    void SendFrame();
    void End(int result);

    HostObject dialog_;
    std::wstring title_;
    DVControlView panelView_{&dialog_};
    PanelControlData panelData_;
    std::vector<std::unique_ptr<HostObject>> widgets_;
    std::unique_ptr<Content> content_;
    bool closed_ = false;
};

// The dialogs of the loaded plug-ins' resource files, by name.
class TARVO_HOST_API DialogManager
{
public:
    // Replaces a dialog of the same name.
    void Add(const DialogResource& resource) { resources_[resource.name] = resource; }
    void Remove(const std::wstring& name) { resources_.erase(name); }
    const DialogResource* Find(const std::wstring& name) const;

    // Makes the dialog and runs it (HostDialog::Run); throws HostError for an unknown name.
    int Open(const std::wstring& name, ImplementationRegistry& registry, UserInterface& ui) const;

private:
    std::map<std::wstring, DialogResource> resources_;
};
} // namespace host
