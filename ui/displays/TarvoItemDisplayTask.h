#pragma once
// Tasks: ten columns (three more for sort keys), tasks without a receiving user in a small bold
// font, and assigning tasks to the user of another task list by dragging them onto it.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemTask.h"

class TarvoItemDisplayTask
    : public TarvoActionMenuDisplay<TarvoMenuActionTask, TarvoTableDisplay<TarvoItemTask>>
{
public:
    static constexpr const char* kDragPrefix = "task_NorlaItemsList_";

    juce::Font GetFont(const TarvoItem* item, int column) const override;
    const juce::Path& GetIcon(const TarvoItem* item) const override;
    // Also the three sort-key columns 11 to 13 the table does not show.
    int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const override;
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                            TarvoItemsListContext& list) const override;
    void ItemsDropped(TarvoItemsListContext& list, const juce::DragAndDropTarget::SourceDetails& details,
                      const Items& draggedItems, TarvoItem* itemBefore, TarvoItem* itemAfter) const override;

    // Whether tasks of the program-wide selection may go from the source list to the user of
    // the target list.
    static bool CanAcceptTasks(TarvoItemsListContext& sourceList, TarvoItemsListContext& targetList);

protected:
    std::span<const Column> Columns() const override;

private:
    static juce::String DescriptionOf(const TarvoItemsListContext& list);
};
