/*
 * Supplies the icon and the two columns of the publications table, comparing ids as numbers, so 9
 * comes before 10, and names as texts.
 */
#include "ui/displays/TarvoItemDisplayPublication.h"

#include "ui/displays/JuceIcons.h"

using namespace display_cells;

const juce::Path& TarvoItemDisplayPublication::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindPublication);
}

std::span<const TarvoItemDisplayPublication::Column> TarvoItemDisplayPublication::Columns() const
{
    using P = TarvoItemPublication;
    // Static, because the span handed back only points at the array.
    static const Column columns[] = {
        {L"Name", 0, [](const P& p) { return Text(p.GetName()); },
         [](const P& a, const P& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 0, [](const P& p) { return Number(p.GetId()); },
         [](const P& a, const P& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
    };
    return columns;
}
