/*
 * Makes the panel for the import view and passes selections and CE ids to its component through
 * static entries, which reach it by one file-wide pointer. The constructor sets that pointer, and
 * the forwarding calls do nothing while it is null.
 */
#include "plugin/views/TarvoImportPalette.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "plugin/NorlaFactoryList.h"

namespace
{
TarvoImportPalette* livePalette = nullptr;
int32_t appliedCEId = 0;
} // namespace

TarvoImportPalette::TarvoImportPalette() : component_(std::make_unique<TarvoImportComponent>())
{
    addAndMakeVisible(*component_);
    setEnabled(false);
    livePalette = this;
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoImportPalette::~TarvoImportPalette()
{
    NorlaPostInitManager::Instance().Unregister(this);
    // A newer palette may already have taken the pointer, and then it must stay.
    if (livePalette == this)
        livePalette = nullptr;
    component_.reset();
}

TarvoImportPalette* TarvoImportPalette::GetInstance()
{
    return livePalette;
}

void TarvoImportPalette::UpdateSelection(const host::UIDRef& document)
{
    if (livePalette != nullptr)
        livePalette->GetComponent().UpdateFromSelection(document);
}

void TarvoImportPalette::SetCEId(int32_t ceId)
{
    if (livePalette == nullptr)
        return;
    livePalette->GetComponent().FillVirtualPaths(ceId);
    // Noted only after the fill, and not at all without a palette, so GetCEId gives the last id a
    // palette was filled with, or 0.
    appliedCEId = ceId;
}

int32_t TarvoImportPalette::GetCEId()
{
    return appliedCEId;
}

void TarvoImportPalette::PostInit()
{
    setEnabled(!NorlaLocalLoginUtils::IsLocalModeActive());
}

void TarvoImportPalette::resized()
{
    component_->setBounds(getLocalBounds());
}

std::unique_ptr<JuceIDPanel> TarvoImportView::CreateComponent()
{
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        return nullptr;
    return std::make_unique<TarvoImportPalette>();
}

NORLA_REGISTER_IMPLEMENTATION(TarvoImportView, 0x186283)
