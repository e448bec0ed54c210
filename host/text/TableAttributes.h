#pragma once
// What a table, its rows, columns and cells look like by attribute class: their own attributes
// (ObjectAttributes) over the defaults of AttributeDefaults, and overrides applied to the table,
// one row, one column or the cells of an area.

#include "host/text/Tables.h"
#include "host/text/TextAttributes.h"

#include <optional>

namespace host
{
class TARVO_HOST_API TableAttributes
{
public:
    static std::optional<AttributeValue> GetTable(const Document& doc, UID table, uint32_t attributeClass);
    // None for a row or column the table does not have.
    static std::optional<AttributeValue> GetRow(const Document& doc, UID table, int row,
                                                uint32_t attributeClass);
    static std::optional<AttributeValue> GetColumn(const Document& doc, UID table, int column,
                                                   uint32_t attributeClass);
    static std::optional<AttributeValue> GetCell(const Document& doc, UID cell, uint32_t attributeClass);

    static void ApplyToTable(Document& doc, UID table, const AttributeList& attributes);
    // False, with nothing changed, for a row or column the table does not have.
    static bool ApplyToRow(Document& doc, UID table, int row, const AttributeList& attributes);
    static bool ApplyToColumn(Document& doc, UID table, int column, const AttributeList& attributes);
    // Every cell that the area covers; false, with nothing changed, for an area outside the grid.
    static bool ApplyToCells(Document& doc, UID table, const CellArea& area, const AttributeList& attributes);
};
} // namespace host
