#pragma once
// Reordering by dragging within one list: which drags a list accepts, and, for the kinds kept
// in a contents sequence (entities, object functions), which neighbour the dragged object takes
// the place of and the move sent to the server.

#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoTableDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// True when the drag carries the description, started in this list's own table (in table mode)
// of the kind, and that list may reorder its selection; the list then shows its insert marker
// between rows.
bool AcceptOwnReorderDrag(const juce::DragAndDropTarget::SourceDetails& details, TarvoItemsListContext& list,
                          const juce::String& description, int32_t kind);
// The description when the list is in table mode with a selection; empty otherwise (no drag).
juce::String DescriptionWhenSelected(TarvoItemsListContext& list, const char* description);
// The list whose table the drag started in, or null.
TarvoItemsListContext* DragSourceList(const juce::DragAndDropTarget::SourceDetails& details);

// One row beside the drop point; id 0 when there is none.
struct TarvoSequenceNeighbour
{
    int32_t id = 0;
    int32_t sequence = 0;
};

// The id of the object whose place the dragged one takes: below the drop point when dropped at
// the top, above it at the end; between two rows, the row above for a move down the displayed
// order and the row below for a move up. 0 when there is nothing to move (no neighbour, or the
// object dropped next to itself).
int32_t ChooseSequenceReference(int32_t draggedId, int32_t draggedSequence, TarvoSequenceNeighbour before,
                                TarvoSequenceNeighbour after, bool ascending);

// Sends the move, applies the answer's update group, and selects the object again whatever came
// of it.
void SendSequenceMove(TarvoItemsListContext& list, int32_t kind, int32_t id, int32_t reference);

// A drop of one object of a kind kept in a contents sequence (ItemT: entities, object functions)
// between the rows of its own list: the move sent to the server, when there is one to make.
// Nothing for another drag, several objects, or a neighbour of another kind.
template <class ItemT>
void DropInContentsSequence(TarvoItemsListContext& list,
                            const juce::DragAndDropTarget::SourceDetails& details, const char* description,
                            const TarvoItemsListContext::Items& draggedItems, TarvoItem* itemBefore,
                            TarvoItem* itemAfter)
{
    using Display = TarvoTableDisplay<ItemT>;
    if (details.description.toString() != description || draggedItems.size() != 1)
        return;
    const ItemT* dragged = Display::Own(draggedItems.front());
    const ItemT* before = Display::Own(itemBefore);
    const ItemT* after = Display::Own(itemAfter);
    if (dragged == nullptr || (itemBefore != nullptr && before == nullptr) ||
        (itemAfter != nullptr && after == nullptr))
        return;
    const auto neighbour = [](const ItemT* item)
    {
        return item != nullptr ? TarvoSequenceNeighbour{item->GetId(), item->GetContentsSequence()}
                               : TarvoSequenceNeighbour{};
    };
    const int32_t reference =
        ChooseSequenceReference(dragged->GetId(), dragged->GetContentsSequence(), neighbour(before),
                                neighbour(after), list.IsSortedForwards());
    if (reference != 0)
        SendSequenceMove(list, ItemT::kKind, dragged->GetId(), reference);
}
