#include "plugin/views/TarvoDAMPanel.h"

#include "plugin/views/NorlaPaletteViews.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "common/Logger.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoItem.h"

#include <algorithm>

namespace
{
constexpr int32_t kAssetsRight = 1114;
constexpr int32_t kBinaryKind = 16;
} // namespace

TarvoDAMPanel::TarvoDAMPanel()
{
    setComponentID(PalettePanelID("Assets"));
    setOpaque(true);
    setEnabled(false);
    browser_ = std::make_unique<NorlaDAMMainComp>();
    addAndMakeVisible(*browser_);
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoDAMPanel::~TarvoDAMPanel()
{
    NorlaPostInitManager::Instance().Unregister(this);
}

void TarvoDAMPanel::PostInit()
{
    if (!NorlaLocalLoginUtils::IsLocalModeActive() && TarvoPrivileges::Instance().HasPrivilege(kAssetsRight, 0, 0))
        setEnabled(true);
}

void TarvoDAMPanel::resized()
{
    browser_->setBounds(getLocalBounds());
}

juce::Point<int> TarvoDAMPanel::ConstrainSize(juce::Point<int> proposed)
{
    return {std::max(proposed.x, kMinWidth), std::max(proposed.y, kMinHeight)};
}

bool TarvoDAMPanel::CanStartDrag(const juce::MouseEvent&)
{
    return browser_ != nullptr && browser_->IsMouseOverItem();
}

int32_t TarvoDAMPanel::DraggedBinaryId(const std::vector<TarvoItem*>& selected)
{
    int32_t id = 0;
    for (const TarvoItem* item : selected)
        if (item->GetType() == kBinaryKind)
            id = item->GetId();
    return id;
}

bool TarvoDAMPanel::AddDragContent(juce::DragAndDropContainer*)
{
    // The host offers no data-exchange handler for the flavour 'DAMF' yet, so no drag starts.
    Logger::Instance().LogFormat(Logger::Warn, "Dragging binaries onto frames is not built yet");
    return false;
}

bool TarvoDAMPanel::MakeDragOutline(juce::Path& outline)
{
    outline.clear();
    return true;
}
