/*
 * Fills the table of pages, colours their stage and sends a new page order to the server after a
 * drag. Columns pairs each cell text with a comparison, both fed by the same getter.
 * GetDragDescription tags a drag from a table and IsInterestedInDrag looks for that tag.
 * ItemsDropped then turns the neighbours of the drop into one server command, and the new order
 * comes back through the update manager instead of being written to the items here. Stage names,
 * stage colours for the painted cell and the final stage are looked up in TarvoCEManager by the
 * page's CE id.
 */
#include "ui/displays/TarvoItemDisplayPage.h"

#include "common/DateUtils.h"
#include "common/ui/NorlaModalDialogs.h"
#include "soap/Commands/SCModifyPageOrder.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoPageProgressPainter.h"
#include "ui/displays/TarvoReorderDrag.h"
#include "ui/items/TarvoUpdateManager.h"

#include <algorithm>

using namespace display_cells;

namespace
{
using P = TarvoItemPage;

juce::String StageName(const P& p)
{
    // The name needs both ids, as the stage is looked up within the page's CE id. The Stage column
    // uses this for its text and its comparison, so it sorts by the name shown and not by the
    // stage id.
    return Text(TarvoCEManager::Instance().GetPageStageName(p.GetCEId(), p.GetStageId()));
}

int32_t TextsOf(std::wstring (P::*field)() const, const P& a, const P& b)
{
    // The getter arrives as a member pointer, and both results pass through Text just as the cell
    // does, so the order follows what the user reads.
    return TarvoItemDisplay::CompareTexts(Text((a.*field)()), Text((b.*field)()));
}

int32_t NumbersOf(int32_t (P::*field)() const, const P& a, const P& b)
{
    return TarvoItemDisplay::CompareNumbers((a.*field)(), (b.*field)());
}
} // namespace

juce::Colour TarvoItemDisplayPage::GetMarkerColour(const TarvoItem* item, int column) const
{
    const P* page = Own(item);
    // The colour is given for column 9 only; other columns and items that Own turns down get the
    // default juce::Colour, which is fully transparent.
    return page != nullptr && column == kStageColumn ? OpaqueRgb(page->GetStageColour()) : juce::Colour();
}

const juce::Path& TarvoItemDisplayPage::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindPage);
}

juce::String TarvoItemDisplayPage::GetDragDescription(TarvoItemsListContext& list) const
{
    // A drag is tagged only in table mode. The first selected item decides whether the selection
    // counts as pages.
    if (list.GetDisplayMode() != TarvoItemsListContext::kTable)
        return {};
    TarvoItemsListContext::Items selected;
    list.GetSelectedItems(selected);
    return !selected.empty() && Own(selected.front()) != nullptr ? kDragDescription : "";
}

bool TarvoItemDisplayPage::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                              TarvoItemsListContext& list) const
{
    return AcceptOwnReorderDrag(details, list, kDragDescription, kObjectKindPage);
}

bool TarvoItemDisplayPage::CanReorder(int column, const Items& selectedItems) const
{
    // Column 0 is the Tarvo number, the order a page move changes. Unlike object functions,
    // several pages may move together; the privilege is looked up with the CE id and Item5 of the
    // first one.
    if (column != 0 || selectedItems.empty())
        return false;
    const P* page = Own(selectedItems.front());
    return page != nullptr && TarvoPrivileges::Instance().HasPrivilege(kReorderPrivilege, page->GetCEId(),
                                                                       page->GetRecord().Get(SOPage::Item5));
}

void TarvoItemDisplayPage::ItemsDropped(TarvoItemsListContext& list,
                                        const juce::DragAndDropTarget::SourceDetails& details,
                                        const Items& draggedItems, TarvoItem* itemBefore,
                                        TarvoItem* itemAfter) const
{
    if (draggedItems.empty())
        return;
    const auto dragged = [&draggedItems](TarvoItem* item)
    { return std::find(draggedItems.begin(), draggedItems.end(), item) != draggedItems.end(); };
    // A page that is itself moving can't serve as a fixed neighbour. With pages A, B, C, D and B,
    // C dragged to the gap between C and D, C is dropped as the previous page and D alone marks
    // the place.
    if (dragged(itemBefore))
        itemBefore = nullptr;
    if (dragged(itemAfter))
        itemAfter = nullptr;
    // Without a neighbour left there is no place to name, so the drop ends before the user is
    // asked anything.
    if (itemBefore == nullptr && itemAfter == nullptr)
        return;
    // An answer other than 1 leaves the order as it was, with nothing sent.
    if (AskYesNo(3, Translated(L"Tarvo"), Translated(L"Do you want to move the pages?")) != 1)
        return;
    TarvoServerCall call;
    SCModifyPageOrder command;
    // The ids go out in the order of draggedItems, all in a single command, so the group is moved
    // by one call and not page by page.
    for (TarvoItem* item : draggedItems)
        command.Append(SCModifyPageOrder::MovedPageIds, item->GetId());
    // Each neighbour is set only when it exists; a drop at the start or end of the list sends just
    // one of the two.
    if (itemBefore != nullptr)
        command.Set(SCModifyPageOrder::PreviousPageId, itemBefore->GetId());
    if (itemAfter != nullptr)
        command.Set(SCModifyPageOrder::NextPageId, itemAfter->GetId());
    // The update group is read from the command after the call has succeeded; after a failure no
    // local update is applied.
    if (call.Perform(command, nullptr, true))
        TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
}

void TarvoItemDisplayPage::PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y, int width,
                                           int height) const
{
    const P* page = Own(item);
    if (page == nullptr)
        return;
    TarvoCEManager& workflows = TarvoCEManager::Instance();
    // The effective stage, not the page's raw stage id, drives both the percentage and the colour
    // below.
    const int32_t stage = workflows.GetEffectivePageStage(page->GetCEId(), page->GetStageId());
    // There is no value in between: the final stage paints 100, an earlier or unknown one 0.
    PaintPercent(g, x, y, height, stage == workflows.GetFinalPageStage(page->GetCEId()) ? 100 : 0);
    // The first 44 pixels are left to the percentage. A width of 100 gives a colour bar 56 wide,
    // 45 gives one pixel, and anything narrower would make the bar's width zero or negative, so it
    // is left out.
    if (width >= 45)
    {
        g.setColour(OpaqueRgb(workflows.GetPageStageColour(page->GetCEId(), stage)));
        g.fillRect(x + 44, y, width - 44, height);
    }
}

std::span<const TarvoItemDisplayPage::Column> TarvoItemDisplayPage::Columns() const
{
    // Row order is column order: Stage must stay at index 9 for kStageColumn, and Tarvo number at
    // 0 for CanReorder.
    static const Column columns[] = {
        {L"Tarvo number", 50, [](const P& p) { return Number(p.GetTarvoNumber()); },
         [](const P& a, const P& b) { return NumbersOf(&P::GetTarvoNumber, a, b); }},
        {L"Folio", 50, [](const P& p) { return Text(p.GetFolio()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetFolio, a, b); }},
        {L"InDesign number", 80, [](const P& p) { return Number(p.GetInDesignNumber()); },
         [](const P& a, const P& b) { return NumbersOf(&P::GetInDesignNumber, a, b); }},
        {L"Parent", 200, [](const P& p) { return Text(p.GetParentName()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetParentName, a, b); }},
        {L"PDF Valid", 60, [](const P& p) { return Translated(p.IsPdfValid() ? L"True" : L"false"); },
         [](const P& a, const P& b) { return CompareNumbers(a.IsPdfValid(), b.IsPdfValid()); }},
        {L"Publication instance", 250, [](const P& p) { return Text(p.GetPublicationInstanceName()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetPublicationInstanceName, a, b); }},
        {L"Document Name", 200, [](const P& p) { return Text(p.GetDocumentName()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetDocumentName, a, b); }},
        {L"Layout checked out by", 150, [](const P& p) { return Text(p.GetLayoutCheckedOutBy()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetLayoutCheckedOutBy, a, b); }},
        {L"Content checked out by", 150, [](const P& p) { return Text(p.GetContentCheckedOutBy()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetContentCheckedOutBy, a, b); }},
        {L"Stage", 150, [](const P& p) { return StageName(p); },
         [](const P& a, const P& b) { return CompareTexts(StageName(a), StageName(b)); }},
        {L"Document version", 100, [](const P& p) { return Text(p.GetDocumentVersionText()); },
         [](const P& a, const P& b) { return TextsOf(&P::GetDocumentVersionText, a, b); }},
        {L"ID Template", 50, [](const P& p) { return Number(p.GetTemplateId()); },
         [](const P& a, const P& b) { return NumbersOf(&P::GetTemplateId, a, b); }},
        {L"Date of last check in", 160,
         [](const P& p) { return Text(FormatServerDateTime(p.GetLastCheckInDate(), L"%d/%m/%Y")); },
         [](const P& a, const P& b) { return CompareDates(a.GetLastCheckInDate(), b.GetLastCheckInDate()); }},
        {L"ID", 50, [](const P& p) { return Number(p.GetId()); },
         [](const P& a, const P& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
    };
    return columns;
}
