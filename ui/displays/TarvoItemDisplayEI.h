/*
 * Declares the entity display as a table display wrapped in an action menu, with constants that
 * tie its overrides to positions in the column table.
 */
#pragma once
// Information entities: twelve columns, a marker in the stage's colour, reordering of one
// entity within a list sorted on its contents sequence, and the rename menu.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionEI.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemEi.h"

class TarvoItemDisplayEI : public TarvoActionMenuDisplay<TarvoMenuActionEI, TarvoTableDisplay<TarvoItemEi>>
{
public:
    static constexpr const char* kDragDescription = "ei_NorlaItemsList";
    // Positions count from 0: 2 is the third column, Stage, and 10 is the eleventh, Contents
    // sequence.
    static constexpr int kStageColumn = 2;
    static constexpr int kSequenceColumn = 10;
    // Checked by CanReorder against the selected entity, not once for the whole list.
    static constexpr int32_t kReorderPrivilege = 1116;

    juce::Colour GetMarkerColour(const TarvoItem* item, int column) const override;
    const juce::Path& GetIcon(const TarvoItem* item) const override;
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                            TarvoItemsListContext& list) const override;
    void ItemsDropped(TarvoItemsListContext& list, const juce::DragAndDropTarget::SourceDetails& details,
                      const Items& draggedItems, TarvoItem* itemBefore, TarvoItem* itemAfter) const override;
    // The key column is the same one that CanReorder insists on, so the two must keep sharing this
    // constant.
    int GetKeyColumn() const override { return kSequenceColumn; }
    bool CanReorder(int column, const Items& selectedItems) const override;

protected:
    std::span<const Column> Columns() const override;
};
