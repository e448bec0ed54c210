#pragma once
// The JUCE view of a host dialog: its panel is a NorlaJuceDialogMainPanel around the dialog
// component set before the view makes it. The dialog's controller detaches that component as
// the dialog closes, so it outlives the view; one still attached goes with the panel.

#include "host/ui/HostDialogs.h"
#include "plugin/views/JuceView.h"
#include "plugin/views/NorlaJuceDialogMainPanel.h"

// The dialog view's widget in the dialog resource.
inline constexpr host::WidgetID kNorlaDialogViewWidgetID = 0x186217;

class NorlaDialogView : public JuceView
{
public:
    using JuceView::JuceView;

    // Not owned. Shown by the panel the view makes next (the first time the host needs it).
    void SetDialogComponent(juce::Component* component) { dialogComponent_ = component; }
    juce::Component* GetDialogComponent() const { return dialogComponent_.getComponent(); }
    NorlaJuceDialogMainPanel* GetMainPanel() const { return mainPanel_.getComponent(); }
    // Forgets the component and takes it out of the panel, when there is one.
    void DetachDialogComponent();

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override;

private:
    // Either may go while the view holds it: the panel with its window, the component with the
    // panel it was left in.
    juce::Component::SafePointer<juce::Component> dialogComponent_;
    juce::Component::SafePointer<NorlaJuceDialogMainPanel> mainPanel_;
};

// The controller of a dialog that holds a NorlaDialogView: it answers every field valid and, as
// the dialog closes, detaches the view's dialog component.
class JuceDlgDialogController : public host::CDialogController
{
public:
    using host::CDialogController::CDialogController;

    host::WidgetID ValidateDialogFields() override { return 0; }
    void DialogClosing() override;
};
