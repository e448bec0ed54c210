/*
 * Lists publication instances in four columns, describes a drag started from the table and paints
 * an instance's page progress on request. Both the drag and the painting first check through Own()
 * that the item is a publication instance.
 */
#include "ui/displays/TarvoItemDisplayInstPub.h"

#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/displays/TarvoPageProgressPainter.h"

using namespace display_cells;

const juce::Path& TarvoItemDisplayInstPub::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindInstancePub);
}

juce::String TarvoItemDisplayInstPub::GetDragDescription(TarvoItemsListContext& list) const
{
    // In other display modes the description is empty, and the selection is not even fetched.
    if (list.GetDisplayMode() != TarvoItemsListContext::kTable)
        return {};
    TarvoItemsListContext::Items selected;
    list.GetSelectedItems(selected);
    // Only the first selected item is examined, so it decides for a mixed selection. The empty
    // test must come first, because front() needs an element.
    return !selected.empty() && Own(selected.front()) != nullptr ? kDragDescription : "";
}

void TarvoItemDisplayInstPub::PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y,
                                              int width, int height) const
{
    if (const TarvoItemPubInstance* instance = Own(item))
        PaintPageProgress(g, x, y, width, height, instance->GetCEId(), instance->GetPageStages());
}

std::span<const TarvoItemDisplayInstPub::Column> TarvoItemDisplayInstPub::Columns() const
{
    using I = TarvoItemPubInstance;
    // The 200 for Name is repeated in this class's GetColumnWidth, which does not read this table,
    // so both places must change together.
    static const Column columns[] = {
        {L"Name", 200, [](const I& i) { return Text(i.GetName()); },
         [](const I& a, const I& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 0, [](const I& i) { return Number(i.GetId()); },
         [](const I& a, const I& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Stage", 0, [](const I& i) { return Text(i.GetStageName()); },
         [](const I& a, const I& b) { return CompareTexts(Text(a.GetStageName()), Text(b.GetStageName())); }},
        {L"Identity code", 0, [](const I& i) { return Text(i.GetIdentityCode()); },
         [](const I& a, const I& b)
         { return CompareTexts(Text(a.GetIdentityCode()), Text(b.GetIdentityCode())); }},
    };
    return columns;
}
