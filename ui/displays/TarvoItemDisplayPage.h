/*
 * Declares how pages are drawn, sorted and dragged by overriding the hooks of the shared table
 * display. The constants tie the overrides together: the drag text links the start of a drag to
 * its target, and the column index links the marker to the table built in Columns.
 */
#pragma once
// Pages: fourteen columns, a marker in the page's workflow colour, and reordering pages by
// dragging them within a list sorted on their Tarvo number.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemPage.h"

class TarvoItemDisplayPage
    : public TarvoActionMenuDisplay<TarvoMenuActionPage, TarvoTableDisplay<TarvoItemPage>>
{
public:
    static constexpr const char* kDragDescription = "page_NorlaItemsList";
    // Counted from 0 in the array of Columns; a column inserted before Stage means raising this
    // too, or the marker lands on the wrong column.
    static constexpr int kStageColumn = 9;
    // Passed to HasPrivilege by CanReorder, together with the page's CE id and Item5.
    static constexpr int32_t kReorderPrivilege = 35;

    juce::Colour GetMarkerColour(const TarvoItem* item, int column) const override;
    // The column before, 0 staying 0.
    int AdjustColumn(int value) const override { return value == 0 ? 0 : value - 1; }
    const juce::Path& GetIcon(const TarvoItem* item) const override;
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                            TarvoItemsListContext& list) const override;
    void ItemsDropped(TarvoItemsListContext& list, const juce::DragAndDropTarget::SourceDetails& details,
                      const Items& draggedItems, TarvoItem* itemBefore, TarvoItem* itemAfter) const override;
    void PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y, int width,
                         int height) const override;
    bool HasCustomCell() const override { return true; }
    bool CanReorder(int column, const Items& selectedItems) const override;

protected:
    std::span<const Column> Columns() const override;
};
