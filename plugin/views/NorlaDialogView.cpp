/*
 * Wraps a dialog component in the JUCE panel the view creates, and takes it out again as the
 * dialog closes. CreateComponent reads the component once, so setting another later does not
 * change an existing panel.
 */
#include "plugin/views/NorlaDialogView.h"

#include "plugin/NorlaFactoryList.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaDialogView, 0x186247)
NORLA_REGISTER_IMPLEMENTATION(JuceDlgDialogController, 0x18624D)

namespace
{
// Any depth of nested panels.
constexpr int kSearchDepth = 9999;
} // namespace

std::unique_ptr<JuceIDPanel> NorlaDialogView::CreateComponent()
{
    auto panel = std::make_unique<NorlaJuceDialogMainPanel>(dialogComponent_.getComponent());
    // The caller becomes the owner; this safe pointer turns null when the panel is destroyed, and
    // DetachDialogComponent then has only its own reference to clear.
    mainPanel_ = panel.get();
    return panel;
}

void NorlaDialogView::DetachDialogComponent()
{
    dialogComponent_ = nullptr;
    if (auto* panel = mainPanel_.getComponent())
        panel->ReleaseDialogComponent();
}

void JuceDlgDialogController::DialogClosing()
{
    auto* panelView = GetBoss()->Query<host::DVControlView>(host::kControlViewIID);
    if (panelView == nullptr)
        return;
    auto* panelData = panelView->GetBoss()->Query<host::PanelControlData>(host::kPanelControlDataIID);
    if (panelData == nullptr)
        return;
    if (host::HostObject* widget = panelData->FindWidget(kNorlaDialogViewWidgetID, kSearchDepth))
        if (auto* view = widget->Query<NorlaDialogView>(host::kControlViewIID))
            view->DetachDialogComponent();
}
