/*
 * Shows object functions as table rows and lets one of them be moved within its list. Columns
 * supplies the cell texts and comparisons, and GetIcon picks between two icons. For a move,
 * CanReorder demands the sequence column and a privilege, while GetDragDescription,
 * IsInterestedInDrag and ItemsDropped hand the same kDragDescription to shared drag helpers, so
 * the three must keep using one constant.
 */
#include "ui/displays/TarvoItemDisplayObjFunc.h"

#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoPageProgressPainter.h"
#include "ui/displays/TarvoReorderDrag.h"

using namespace display_cells;

namespace
{
using F = TarvoItemObjFunc;
} // namespace

const juce::Path& TarvoItemDisplayObjFunc::GetIcon(const TarvoItem* item) const
{
    const F* function = Own(item);
    // The null test has to come first, since the record is read through the pointer. A null from
    // Own and an Item33 of 0 both fall through to the plain icon of the kind.
    if (function != nullptr && function->GetRecord().Get(SOObjFuncReal::Item33) != 0)
        return JuceIcons::Instance().GetObjFuncAlternateIcon();
    return JuceIcons::Instance().GetIconForType(kObjectKindObjFunc);
}

juce::String TarvoItemDisplayObjFunc::GetDragDescription(TarvoItemsListContext& list) const
{
    return DescriptionWhenSelected(list, kDragDescription);
}

bool TarvoItemDisplayObjFunc::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                                 TarvoItemsListContext& list) const
{
    return AcceptOwnReorderDrag(details, list, kDragDescription, kObjectKindObjFunc);
}

bool TarvoItemDisplayObjFunc::CanReorder(int column, const Items& selectedItems) const
{
    // The size is tested before front(), which needs a non-empty list. Just one object can move,
    // and only for column 3: under another order the neighbours of a drop say nothing about the
    // sequence.
    if (column != kSequenceColumn || selectedItems.size() != 1)
        return false;
    const F* function = Own(selectedItems.front());
    return function != nullptr &&
           TarvoPrivileges::Instance().HasPrivilege(kReorderPrivilege, function->GetCEId(),
                                                    function->GetRecord().Get(SOObjFuncReal::Item9));
}

void TarvoItemDisplayObjFunc::ItemsDropped(TarvoItemsListContext& list,
                                           const juce::DragAndDropTarget::SourceDetails& details,
                                           const Items& draggedItems, TarvoItem* itemBefore,
                                           TarvoItem* itemAfter) const
{
    DropInContentsSequence<F>(list, details, kDragDescription, draggedItems, itemBefore, itemAfter);
}

void TarvoItemDisplayObjFunc::PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y,
                                              int width, int height) const
{
    if (const F* function = Own(item))
        PaintPageProgress(g, x, y, width, height, function->GetCEId(), function->GetPageStages());
}

std::span<const TarvoItemDisplayObjFunc::Column> TarvoItemDisplayObjFunc::Columns() const
{
    // A row's place here is its column number, so ContentsSequence has to stay at index 3, the
    // value of kSequenceColumn. The array is static because the returned span only points at it.
    static const Column columns[] = {
        {L"Name", 200, [](const F& f) { return Text(f.GetName()); },
         [](const F& a, const F& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 0, [](const F& f) { return Number(f.GetId()); },
         [](const F& a, const F& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Publication instance", 200, [](const F& f) { return Text(f.GetPublicationInstanceName()); },
         [](const F& a, const F& b) {
             return CompareTexts(Text(a.GetPublicationInstanceName()), Text(b.GetPublicationInstanceName()));
         }},
        {L"ContentsSequence", 0, [](const F& f) { return Number(f.GetContentsSequence()); },
         [](const F& a, const F& b)
         { return CompareNumbers(a.GetContentsSequence(), b.GetContentsSequence()); }},
    };
    return columns;
}
