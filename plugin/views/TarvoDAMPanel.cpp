/*
 * Hosts the asset browser and answers the host's drag calls from the browser's state. A drag may
 * begin only over an item; AddDragContent then reads the selection, stores a binary id in the
 * scrap data of the flavour's handler, and announces a single drag item. The panel stays disabled
 * until PostInit finds its conditions met.
 */
#include "plugin/views/TarvoDAMPanel.h"

#include "plugin/views/INorlaDAMScrapData.h"
#include "plugin/views/JuceView.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoItem.h"

#include <algorithm>

namespace
{
constexpr int32_t kAssetsRight = 1114;
constexpr int32_t kBinaryKind = 16;
constexpr uint32_t kDragItem = 1;
} // namespace

TarvoDAMPanel::TarvoDAMPanel()
{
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
    // Only ever switches on; when a condition fails, the disabled state set by the constructor
    // stays.
    if (!NorlaLocalLoginUtils::IsLocalModeActive() &&
        TarvoPrivileges::Instance().HasPrivilege(kAssetsRight, 0, 0))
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
    // There is no early exit, so a later binary overwrites an earlier one: binaries 7 and 9
    // followed by an item of another kind give 9.
    int32_t id = 0;
    for (const TarvoItem* item : selected)
        if (item->GetType() == kBinaryKind)
            id = item->GetId();
    return id;
}

bool TarvoDAMPanel::AddDragContent(host::DragDropController* controller)
{
    if (controller == nullptr)
        return false;
    host::HostObject* handler = controller->QueryHandler(kDAMFlavor);
    if (handler == nullptr)
        return false;
    auto* scrap = handler->Query<INorlaDAMScrapData>(kINorlaDAMScrapDataIID);
    if (scrap == nullptr)
        return false;
    std::vector<TarvoItem*> selected;
    if (browser_ != nullptr)
        browser_->GetSelectedItems(selected);
    // The refusals all come before the source handler and the drag item are set, so false leaves
    // no half-made drag behind.
    if (selected.empty())
        return false;
    // Each binary stored replaces the one before: the last selected is the one dragged.
    if (const int32_t binary = DraggedBinaryId(selected); binary != 0)
        scrap->SetBinaryId(binary);
    controller->SetSourceHandler(handler);
    controller->AddDragItem(kDragItem);
    // The flavour is attached by the item's id, so this follows AddDragItem and uses the same id.
    controller->AddItemFlavor(kDragItem, kDAMFlavor, 0);
    return true;
}

bool TarvoDAMPanel::MakeDragOutline(juce::Path& outline)
{
    outline.clear();
    return true;
}
