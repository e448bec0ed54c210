#pragma once
// Object functions: name, id, publication instance and contents sequence, with their icon (the
// chain links when the object marks it), moving one within a list sorted on its sequence, and
// a page-progress painter nothing calls yet.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemObjFunc.h"

class TarvoItemDisplayObjFunc
    : public TarvoActionMenuDisplay<TarvoMenuActionObjFunc, TarvoTableDisplay<TarvoItemObjFunc>>
{
public:
    static constexpr const char* kDragDescription = "objfunc_NorlaItemsList";
    static constexpr int kSequenceColumn = 3;
    static constexpr int32_t kReorderPrivilege = 1116;

    const juce::Path& GetIcon(const TarvoItem* item) const override;
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                            TarvoItemsListContext& list) const override;
    void ItemsDropped(TarvoItemsListContext& list, const juce::DragAndDropTarget::SourceDetails& details,
                      const Items& draggedItems, TarvoItem* itemBefore, TarvoItem* itemAfter) const override;
    void PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y, int width,
                         int height) const override;
    bool HasCustomCell() const override { return true; }
    int GetKeyColumn() const override { return kSequenceColumn; }
    bool CanReorder(int column, const Items& selectedItems) const override;

protected:
    std::span<const Column> Columns() const override;
};
