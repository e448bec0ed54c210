#pragma once
// Reordering by dragging within one list: which drags a list accepts, and, for the kinds kept
// in a contents sequence (entities, object functions), which neighbour the dragged object takes
// the place of and the move sent to the server.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TarvoItemsListContext;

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
