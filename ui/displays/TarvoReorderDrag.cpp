/*
 * Decides whether a drag may reorder the list it started in, then picks and sends the move. The
 * source list is found through the model of the dragged table, so a source that is no table, or
 * has another kind of model, gives null. After a drop, the chosen neighbour's id goes to the
 * server with the dragged object's id.
 */
#include "ui/displays/TarvoReorderDrag.h"

#include "soap/Commands/SCModifyContentSequence.h"
#include "soap/access/TarvoServerCall.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/items/TarvoUpdateManager.h"

juce::String DescriptionWhenSelected(TarvoItemsListContext& list, const char* description)
{
    if (list.GetDisplayMode() != TarvoItemsListContext::kTable)
        return {};
    TarvoItemsListContext::Items selected;
    list.GetSelectedItems(selected);
    return selected.empty() ? juce::String() : juce::String(description);
}

TarvoItemsListContext* DragSourceList(const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* table = dynamic_cast<juce::TableListBox*>(details.sourceComponent.get());
    return table != nullptr ? dynamic_cast<TarvoItemsListContext*>(table->getModel()) : nullptr;
}

bool AcceptOwnReorderDrag(const juce::DragAndDropTarget::SourceDetails& details, TarvoItemsListContext& list,
                          const juce::String& description, int32_t kind)
{
    if (list.GetDisplayMode() != TarvoItemsListContext::kTable ||
        details.description.toString() != description)
        return false;
    // The drag holds its source weakly, so the component may be deleted midway and then reads as
    // null.
    if (details.sourceComponent == nullptr || details.sourceComponent.get() != list.GetListComponent())
        return false;
    TarvoItemsListContext* source = DragSourceList(details);
    if (source == nullptr || source->GetItemType() != kind || !source->CanReorder())
        return false;
    list.SetDropMode(true, true);
    return true;
}

int32_t ChooseSequenceReference(int32_t draggedId, int32_t draggedSequence, TarvoSequenceNeighbour before,
                                TarvoSequenceNeighbour after, bool ascending)
{
    if (draggedId == before.id || draggedId == after.id)
        return 0;
    if (before.id == 0)
        return after.id;
    if (after.id == 0)
        return before.id;
    // Ascending, an object of sequence 2 dropped between 5 and 6 moves down: 5 > 2, so it takes
    // the row with 5. One of sequence 8 dropped there moves up and takes the row with 6.
    // Descending order turns the test round.
    const bool takesTheRowAbove =
        ascending ? before.sequence > draggedSequence : before.sequence <= draggedSequence;
    return takesTheRowAbove ? before.id : after.id;
}

void SendSequenceMove(TarvoItemsListContext& list, int32_t kind, int32_t id, int32_t reference)
{
    {
        // The inner block ends the call and its command before the object is selected again.
        TarvoServerCall call;
        SCModifyContentSequence command;
        command.Set(SCModifyContentSequence::ObjectKind, kind);
        command.Set(SCModifyContentSequence::ObjectId, id);
        command.Set(SCModifyContentSequence::NeighbourId, reference);
        if (call.Perform(command, nullptr, true) && !command.HasError())
            TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    }
    list.SelectItemById(id);
}
