/*
 * Lists server libraries in four columns, with cell texts and comparisons from a static table and
 * widths chosen by column number.
 */
#include "ui/displays/TarvoItemDisplayLibrary.h"

using namespace display_cells;

int TarvoItemDisplayLibrary::GetColumnWidth(int column, int32_t subType) const
{
    // Column 0 gives 165, column 3 gives 185 and every other number 60, even one beyond the table.
    // Columns() holds the same widths but is not consulted here, so a moved or resized column
    // needs both edited.
    return column == 0 ? 165 : column == 3 ? 185 : 60;
}

std::span<const TarvoItemDisplayLibrary::Column> TarvoItemDisplayLibrary::Columns() const
{
    using Lib = TarvoItemLibrary;
    static const Column columns[] = {
        {L"Name", 165, [](const Lib& l) { return Text(l.GetName()); },
         [](const Lib& a, const Lib& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 60, [](const Lib& l) { return Number(l.GetId()); },
         [](const Lib& a, const Lib& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Version", 60, [](const Lib& l) { return Number(l.GetVersion()); },
         [](const Lib& a, const Lib& b) { return CompareNumbers(a.GetVersion(), b.GetVersion()); }},
        {L"Checked Out By", 185, [](const Lib& l) { return Text(l.GetCheckedOutByName()); },
         [](const Lib& a, const Lib& b)
         { return CompareTexts(Text(a.GetCheckedOutByName()), Text(b.GetCheckedOutByName())); }},
    };
    return columns;
}
