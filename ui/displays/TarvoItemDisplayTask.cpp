/*
 * Lists tasks and assigns them to another user when they are dragged onto that user's task list.
 * GetDragDescription puts the address of the source list into the drag text. IsInterestedInDrag
 * checks that text, finds the source list and lets CanAcceptTasks judge the program-wide
 * selection. ItemsDropped then checks each task again, sends one server call per task and reruns
 * the queries of both lists if something changed. Sorting mostly follows Columns, but Compare also
 * answers for three columns that are read straight from the record.
 */
#include "ui/displays/TarvoItemDisplayTask.h"

#include "common/DateUtils.h"
#include "common/ui/NorlaModalDialogs.h"
#include "soap/Commands/SCAssignTask.h"
#include "soap/access/TarvoServerCall.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoReorderDrag.h"
#include "ui/items/TarvoCurrentSelection.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cstdint>

using namespace display_cells;

namespace
{
using T = TarvoItemTask;

juce::String AcceptedText(int32_t state)
{
    // The column is compared by these numbers and not by the words, so ascending order is pending,
    // rejected, accepted. An unknown state shows as blank.
    switch (state)
    {
    case -1:
        return Translated(L"Pending");
    case 0:
        return Translated(L"Rejected");
    case 1:
        return Translated(L"Accepted");
    default:
        return {};
    }
}

juce::String DateTime(const std::string& text)
{
    return Text(FormatServerDateTime(text, L"%d/%m/%Y %H:%M"));
}

int32_t TextsOf(std::wstring (T::*field)() const, const T& a, const T& b)
{
    return TarvoItemDisplay::CompareTexts(Text((a.*field)()), Text((b.*field)()));
}

// Non-positive values first, ascending; positive ones after them, largest first.
int64_t PriorityRank(int32_t value)
{
    // Priorities -1, 0, 7 and 2 keep that order when ascending: -1 and 0 stand for themselves, 7
    // becomes 2147483640 and 2 becomes 2147483645.
    return value < 1 ? value : int64_t{2147483647} - value;
}

// Sends one assignment; true when the server assigned it (false also after a refusal, which is
// shown with the task's name).
bool AssignTask(const T& task, int32_t userId)
{
    TarvoServerCall call;
    SCAssignTask command;
    command.Set(SCAssignTask::TaskId, task.GetId());
    command.Set(SCAssignTask::UserId, userId);
    // A failed call counts as no change, so it doesn't cause the lists to be reloaded.
    if (!call.Perform(command, nullptr, true))
        return false;
    if (!command.Get(SCAssignTask::Assigned))
        return true;
    const std::wstring message = fmt::format(
        fmt::runtime(TranslateText(
            L"One or more pages of tasks' elements: {} are checked out, so tasks can't be unassigned.")),
        task.GetName());
    ShowMessage(3, Translated(L"Tarvo"), juce::String(message.c_str()));
    return false;
}
} // namespace

juce::Font TarvoItemDisplayTask::GetFont(const TarvoItem* item, int column) const
{
    juce::Font font = TarvoItemDisplay::GetFont(item, column);
    // A receptor id of 0 means that no user has the task yet. The other tasks keep the base font
    // untouched.
    if (const T* task = Own(item); task != nullptr && task->GetReceptorUserId() == 0)
        font = font.boldened().withHeight(12.0f);
    return font;
}

const juce::Path& TarvoItemDisplayTask::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindTask);
}

int32_t TarvoItemDisplayTask::Compare(const TarvoItem* a, const TarvoItem* b, int column) const
{
    const T* first = Own(a);
    const T* second = Own(b);
    // Items that Own turns down compare as equal, which leaves their order to the next sort key or
    // to the stable sort.
    if (first == nullptr || second == nullptr)
        return 0;
    switch (column)
    {
    // CompareTimes gets two 64-bit priority ranks here, not times.
    case 11:
        return CompareTimes(PriorityRank(first->GetRecord().Get(SOTask::Item28)),
                            PriorityRank(second->GetRecord().Get(SOTask::Item28)));
    case 12:
        return CompareNumbers(first->GetRecord().Get(SOTask::Item14),
                              second->GetRecord().Get(SOTask::Item14));
    case 13:
        return CompareNumbers(first->GetRecord().Get(SOTask::Item15),
                              second->GetRecord().Get(SOTask::Item15));
    default:
        return TarvoTableDisplay::Compare(a, b, column);
    }
}

juce::String TarvoItemDisplayTask::DescriptionOf(const TarvoItemsListContext& list)
{
    // The address makes the text differ from list to list: a list at 4096 gives
    // "task_NorlaItemsList_4096". It holds only within this process and while the list exists.
    return fmt::format("{}{:d}", kDragPrefix, static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(&list)));
}

juce::String TarvoItemDisplayTask::GetDragDescription(TarvoItemsListContext& list) const
{
    if (list.GetDisplayMode() != TarvoItemsListContext::kTable)
        return {};
    TarvoItemsListContext::Items selected;
    list.GetSelectedItems(selected);
    return !selected.empty() && Own(selected.front()) != nullptr ? DescriptionOf(list) : juce::String();
}

bool TarvoItemDisplayTask::CanAcceptTasks(TarvoItemsListContext& sourceList,
                                          TarvoItemsListContext& targetList)
{
    // The selection stands in for the dragged items, and its first task speaks for the rest;
    // ItemsDropped therefore tests each one again.
    const std::vector<TarvoItem*>& selection = TarvoCurrentSelection::Instance().GetSelection();
    const T* task = selection.empty() ? nullptr : Own(selection.front());
    // A task of user 7 may go to a list of user 9, but not to another list of user 7, nor to a
    // list whose query user is 0, which names nobody to assign to.
    return task != nullptr && &sourceList != &targetList && targetList.GetQueryUserId() != 0 &&
           targetList.GetQueryUserId() != task->GetReceptorUserId();
}

bool TarvoItemDisplayTask::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                              TarvoItemsListContext& list) const
{
    bool accepted = list.GetDisplayMode() == TarvoItemsListContext::kTable &&
                    list.GetItemType() == kObjectKindTask &&
                    details.description.toString().startsWith(kDragPrefix);
    // The source is looked up only once the text has the task prefix, and the null test below must
    // precede the calls made through it.
    TarvoItemsListContext* source = accepted ? DragSourceList(details) : nullptr;
    accepted = source != nullptr && source->GetItemType() == kObjectKindTask &&
               source->GetDisplayMode() == TarvoItemsListContext::kTable && CanAcceptTasks(*source, list);
    // Called for a refusal as well, so the list is told when a drag over it is not accepted.
    list.SetDropMode(accepted, true);
    return accepted;
}

void TarvoItemDisplayTask::ItemsDropped(TarvoItemsListContext& list,
                                        const juce::DragAndDropTarget::SourceDetails& details,
                                        const Items& draggedItems, TarvoItem* itemBefore,
                                        TarvoItem* itemAfter) const
{
    // What this list would have written as a drag source; an equal text below means the tasks were
    // dropped where they came from.
    const juce::String own = DescriptionOf(list);
    const int32_t userId = list.GetQueryUserId();
    bool changed = false;
    for (TarvoItem* item : draggedItems)
    {
        const T* task = Own(item);
        // Tasks the target user already has are passed over: with receptors 7 and 9 dropped on the
        // list of user 9, only the first is sent. The drop position plays no part.
        if (task == nullptr || userId == 0 || details.description.toString() == own ||
            task->GetReceptorUserId() == userId)
            continue;
        // AssignTask must stand left of the ||. The other way round, the first success would
        // short-circuit the expression and the remaining tasks would never be sent.
        changed = AssignTask(*task, userId) || changed;
    }
    if (!changed)
        return;
    // Reloading waits until the loop is done, so a drop of many tasks runs each query once.
    list.RerunQuery();
    // The source may be gone or be this same list, and is then not queried again.
    if (TarvoItemsListContext* source = DragSourceList(details); source != nullptr && source != &list)
        source->RerunQuery();
}

std::span<const TarvoItemDisplayTask::Column> TarvoItemDisplayTask::Columns() const
{
    // Dates are compared by the server's values, not by the text shown: read as day-first text,
    // 02/01/2025 would come before 31/12/2024.
    static const Column columns[] = {
        {L"Name", 0, [](const T& t) { return Text(t.GetName()); },
         [](const T& a, const T& b) { return TextsOf(&T::GetName, a, b); }},
        {L"Identity code", 0, [](const T& t) { return Text(t.GetIdentityCode()); },
         [](const T& a, const T& b) { return TextsOf(&T::GetIdentityCode, a, b); }},
        {L"Realization (%)", 0, [](const T& t) { return Number(t.GetRealizationPercentage()); },
         [](const T& a, const T& b)
         { return CompareNumbers(a.GetRealizationPercentage(), b.GetRealizationPercentage()); }},
        {L"Accepted", 0, [](const T& t) { return AcceptedText(t.GetAcceptedState()); },
         [](const T& a, const T& b) { return CompareNumbers(a.GetAcceptedState(), b.GetAcceptedState()); }},
        {L"Assigner", 0, [](const T& t) { return Text(t.GetAssignerName()); },
         [](const T& a, const T& b) { return TextsOf(&T::GetAssignerName, a, b); }},
        {L"Receptor", 0, [](const T& t) { return Text(t.GetReceptorName()); },
         [](const T& a, const T& b) { return TextsOf(&T::GetReceptorName, a, b); }},
        {L"Wanted initial date/time", 0, [](const T& t) { return DateTime(t.GetWantedInitialDate()); },
         [](const T& a, const T& b)
         { return CompareDates(a.GetWantedInitialDate(), b.GetWantedInitialDate()); }},
        {L"End date/time", 0, [](const T& t) { return DateTime(t.GetEndDate()); },
         [](const T& a, const T& b) { return CompareDates(a.GetEndDate(), b.GetEndDate()); }},
        {L"Is obsolete", 0, [](const T& t) { return Translated(t.IsObsolete() ? L"True" : L"False"); },
         [](const T& a, const T& b) { return CompareNumbers(a.IsObsolete(), b.IsObsolete()); }},
        {L"ID", 0, [](const T& t) { return Number(t.GetId()); },
         [](const T& a, const T& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
    };
    return columns;
}
