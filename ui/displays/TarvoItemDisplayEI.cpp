/*
 * Lists information entities, marks the stage cell with the stage's colour and supports moving one
 * entity within the contents sequence by dragging. The drag passes through GetDragDescription,
 * IsInterestedInDrag and ItemsDropped, which must agree on kDragDescription to recognise each
 * other's drags. CanReorder separately checks the column, the selection and the user's privilege.
 * Columns are ordered by a sort value taken from each entity, not by comparing pairs.
 */
#include "ui/displays/TarvoItemDisplayEI.h"

#include "common/DateUtils.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoPageProgressPainter.h"
#include "ui/displays/TarvoReorderDrag.h"

using namespace display_cells;

namespace
{
using E = TarvoItemEi;

juce::String StageName(const E& e)
{
    return Text(TarvoCEManager::Instance().GetEiStageName(e.GetCEId(), e.GetStageId()));
}

// For display only. As day-first text, 02/01/2024 would sort before 03/12/2023 although it is
// later, so the date columns build their sort value from the server's string instead.
juce::String DayMonthYear(const std::string& date)
{
    return Text(FormatServerDateTime(date, L"%d/%m/%Y"));
}

// The getter is a template argument, so TextOf<&E::GetName> is already a complete function of one
// entity and fits the column table without a lambda.
template <auto field>
TarvoSortValue TextOf(const E& e)
{
    return TarvoSortValue::Text((e.*field)());
}
} // namespace

juce::Colour TarvoItemDisplayEI::GetMarkerColour(const TarvoItem* item, int column) const
{
    const E* entity = Own(item);
    // A default juce::Colour is fully transparent, so other columns and items of another kind get
    // no visible marker.
    return entity != nullptr && column == kStageColumn ? OpaqueRgb(entity->GetStageColour()) : juce::Colour();
}

const juce::Path& TarvoItemDisplayEI::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindEI);
}

juce::String TarvoItemDisplayEI::GetDragDescription(TarvoItemsListContext& list) const
{
    return DescriptionWhenSelected(list, kDragDescription);
}

bool TarvoItemDisplayEI::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                            TarvoItemsListContext& list) const
{
    return AcceptOwnReorderDrag(details, list, kDragDescription, kObjectKindEI);
}

bool TarvoItemDisplayEI::CanReorder(int column, const Items& selectedItems) const
{
    // A move changes the contents sequence, so it is allowed only for that column, and for one
    // entity at a time.
    if (column != kSequenceColumn || selectedItems.size() != 1)
        return false;
    const E* entity = Own(selectedItems.front());
    // The privilege is asked for this entity's own CE and its record's Item7, so the answer can
    // differ between entities of one list. The null test must stay first, as the arguments read
    // the entity.
    return entity != nullptr &&
           TarvoPrivileges::Instance().HasPrivilege(kReorderPrivilege, entity->GetCEId(),
                                                    entity->GetRecord().Get(SOInfEntity::Item7));
}

void TarvoItemDisplayEI::ItemsDropped(TarvoItemsListContext& list,
                                      const juce::DragAndDropTarget::SourceDetails& details,
                                      const Items& draggedItems, TarvoItem* itemBefore,
                                      TarvoItem* itemAfter) const
{
    // The neighbours are passed on as received; no sequence number is worked out in this class.
    DropInContentsSequence<E>(list, details, kDragDescription, draggedItems, itemBefore, itemAfter);
}

std::span<const TarvoItemDisplayEI::Column> TarvoItemDisplayEI::Columns() const
{
    // The fourth member, a pairwise comparison in other displays, is null in every entry because
    // the fifth supplies the sort value. kStageColumn and kSequenceColumn are positions in this
    // array, so inserting an entry before either one means changing the constant too.
    static const Column columns[] = {
        {L"Name", 0, [](const E& e) { return Text(e.GetName()); }, nullptr, TextOf<&E::GetName>},
        {L"Type", 0, [](const E& e) { return Text(e.GetEntityTypeName()); }, nullptr,
         TextOf<&E::GetEntityTypeName>},
        {L"Stage", 0, [](const E& e) { return StageName(e); }, nullptr,
         [](const E& e) { return TarvoSortValue::Text(StageName(e)); }},
        {L"Publication Instance", 0, [](const E& e) { return Text(e.GetPublicationInstanceName()); }, nullptr,
         TextOf<&E::GetPublicationInstanceName>},
        {L"Checked out layout by", 0, [](const E& e) { return Text(e.GetLayoutCheckedOutBy()); }, nullptr,
         TextOf<&E::GetLayoutCheckedOutBy>},
        {L"Checked out content by", 0, [](const E& e) { return Text(e.GetContentCheckedOutBy()); }, nullptr,
         TextOf<&E::GetContentCheckedOutBy>},
        {L"Last check in date", 0, [](const E& e) { return DayMonthYear(e.GetLastCheckInDate()); }, nullptr,
         [](const E& e) { return TarvoSortValue::Date(e.GetLastCheckInDate()); }},
        {L"Created by", 0, [](const E& e) { return Text(e.GetCreatedBy()); }, nullptr,
         TextOf<&E::GetCreatedBy>},
        {L"Creation date", 0, [](const E& e) { return DayMonthYear(e.GetCreationDate()); }, nullptr,
         [](const E& e) { return TarvoSortValue::Date(e.GetCreationDate()); }},
        {L"ID", 0, [](const E& e) { return Number(e.GetId()); }, nullptr,
         [](const E& e) { return TarvoSortValue::Number(e.GetId()); }},
        {L"Contents sequence", 0, [](const E& e) { return Number(e.GetContentsSequence()); }, nullptr,
         [](const E& e) { return TarvoSortValue::Number(e.GetContentsSequence()); }},
        {L"Page Indesign", 0, [](const E& e) { return Number(e.GetInDesignPage()); }, nullptr,
         [](const E& e) { return TarvoSortValue::Number(e.GetInDesignPage()); }},
    };
    return columns;
}
