/*
 * Reads and writes attributes of tables, rows, columns and cells. A row or column number is
 * checked against the grid and turned into the UID of its object, which then holds the attributes.
 * Reading goes through OwnOrDefault, and writing goes to the objects themselves and leaves the
 * defaults alone.
 */
#include "host/text/TableAttributes.h"

#include "host/kernel/CommandSequence.h"
#include "host/text/AttributeDefaults.h"

#include <set>

namespace host
{
namespace
{
// The object's own value wins over the table default of the same class. Without an object there is
// no value at all, not even the default. Rows, columns and cells do not inherit from the table
// here: each falls back straight to the default.
std::optional<AttributeValue> OwnOrDefault(const Document& doc, UID object, uint32_t attributeClass)
{
    if (object == kInvalidUID)
        return std::nullopt;
    if (auto own = ObjectAttributes::Get(doc, object, attributeClass))
        return own;
    return AttributeDefaults::GetTable(attributeClass);
}

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}
} // namespace

std::optional<AttributeValue> TableAttributes::GetTable(const Document& doc, UID table,
                                                        uint32_t attributeClass)
{
    return OwnOrDefault(doc, table, attributeClass);
}

std::optional<AttributeValue> TableAttributes::GetRow(const Document& doc, UID table, int row,
                                                      uint32_t attributeClass)
{
    // Checked first, so that a missing row gives none before any object is looked up.
    if (!InRange(row, Tables::GetRowCount(doc, table)))
        return std::nullopt;
    return OwnOrDefault(doc, Tables::GetRow(doc, table, row), attributeClass);
}

std::optional<AttributeValue> TableAttributes::GetColumn(const Document& doc, UID table, int column,
                                                         uint32_t attributeClass)
{
    if (!InRange(column, Tables::GetColumnCount(doc, table)))
        return std::nullopt;
    return OwnOrDefault(doc, Tables::GetColumn(doc, table, column), attributeClass);
}

std::optional<AttributeValue> TableAttributes::GetCell(const Document& doc, UID cell, uint32_t attributeClass)
{
    return OwnOrDefault(doc, cell, attributeClass);
}

void TableAttributes::ApplyToTable(Document& doc, UID table, const AttributeList& attributes)
{
    CommandSequence sequence(doc, "Table Attributes");
    ObjectAttributes::SetAll(doc, table, attributes);
}

bool TableAttributes::ApplyToRow(Document& doc, UID table, int row, const AttributeList& attributes)
{
    // Returns before the sequence opens, so a refused call leaves no command behind.
    if (!InRange(row, Tables::GetRowCount(doc, table)))
        return false;
    CommandSequence sequence(doc, "Row Attributes");
    ObjectAttributes::SetAll(doc, Tables::GetRow(doc, table, row), attributes);
    return true;
}

bool TableAttributes::ApplyToColumn(Document& doc, UID table, int column, const AttributeList& attributes)
{
    if (!InRange(column, Tables::GetColumnCount(doc, table)))
        return false;
    CommandSequence sequence(doc, "Column Attributes");
    ObjectAttributes::SetAll(doc, Tables::GetColumn(doc, table, column), attributes);
    return true;
}

bool TableAttributes::ApplyToCells(Document& doc, UID table, const CellArea& area,
                                   const AttributeList& attributes)
{
    // The whole area must fit. In a grid of 3 rows, row 2 with a span of 1 passes (2 + 1 = 3),
    // while a span of 2 is refused rather than cut down.
    const int rows = Tables::GetRowCount(doc, table);
    const int columns = Tables::GetColumnCount(doc, table);
    // In 64 bits: a start and a span near the largest int would overflow as ints.
    if (!InRange(area.row, rows) || !InRange(area.column, columns) || area.rowSpan < 1 ||
        area.columnSpan < 1 || int64_t{area.row} + area.rowSpan > rows ||
        int64_t{area.column} + area.columnSpan > columns)
        return false;
    CommandSequence sequence(doc, "Cell Attributes");
    // A merged cell is found at each position it covers; the set lets it be written only once. A
    // cell spanning two columns is met at both, and the second insert fails. Positions without a
    // cell are passed over. A merged cell that only partly lies in the area still gets the
    // attributes as a whole.
    std::set<UID> done;
    for (int r = area.row; r < area.row + area.rowSpan; ++r)
        for (int c = area.column; c < area.column + area.columnSpan; ++c)
            if (const UID cell = Tables::GetCellAt(doc, table, r, c);
                cell != kInvalidUID && done.insert(cell).second)
                ObjectAttributes::SetAll(doc, cell, attributes);
    return true;
}
} // namespace host
