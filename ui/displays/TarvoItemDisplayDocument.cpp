/*
 * Lists server documents in four columns, each entry of one static table giving the title, width,
 * cell text and comparison.
 */
#include "ui/displays/TarvoItemDisplayDocument.h"

using namespace display_cells;

int TarvoItemDisplayDocument::GetColumnWidth(int column, int32_t subType) const
{
    // Widths are read from the Columns() entry, so a width changed there takes effect here too.
    const Column* found = At(column);
    return found != nullptr ? found->width : 60;
}

std::span<const TarvoItemDisplayDocument::Column> TarvoItemDisplayDocument::Columns() const
{
    using D = TarvoItemDocument;
    // Checked Out shows a translated word but compares the flag itself, so its order does not
    // change with the language.
    static const Column columns[] = {
        {L"Name", 165, [](const D& d) { return Text(d.GetName()); },
         [](const D& a, const D& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 60, [](const D& d) { return Number(d.GetId()); },
         [](const D& a, const D& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Version", 60, [](const D& d) { return Number(d.GetVersion()); },
         [](const D& a, const D& b) { return CompareNumbers(a.GetVersion(), b.GetVersion()); }},
        {L"Checked Out", 185, [](const D& d) { return Translated(d.IsCheckedOut() ? L"Yes" : L"No"); },
         [](const D& a, const D& b) { return CompareNumbers(a.IsCheckedOut(), b.IsCheckedOut()); }},
    };
    return columns;
}
