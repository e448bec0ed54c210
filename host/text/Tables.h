#pragma once
// Tables anchored in text at a U+0016 character: a grid of rows and columns whose cells are
// text cells (each with a text thread, a text like any other) or graphic cells (each with a
// frame). A cell may span rows and columns. Rows, columns, cells and the table itself hold
// attributes (ObjectAttributes); the table has a table style.

#include "host/model/Document.h"

#include <vector>

namespace host
{
struct CellArea
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    friend bool operator==(const CellArea&, const CellArea&) = default;
};

enum class CellKind
{
    Text = 0,
    Graphic = 1,
};

class TARVO_HOST_API Tables
{
public:
    static constexpr int kMaxRowsOrColumns = 1000;

    // A table of empty text cells in the default table style, anchored in the text at the
    // position. Columns take the width given, or share the width of the first frame of the
    // story the text lies in (72 points each without one). Throws HostError for a size outside
    // 1 to kMaxRowsOrColumns, and for a table that would lie deeper in the document than its
    // file can hold (tables nested in cells, each a few levels deeper).
    static UID CreateTable(Document& doc, UID text, int position, int rows, int columns,
                           double columnWidth = 0.0);
    // The same with only the cells given: one empty text cell per area, spanning it. An area
    // outside the grid, or over an area before it, is left out; a grid position no area covers
    // has no cell. What the table takes thus follows the cells it is given, not its size.
    static UID CreateTable(Document& doc, UID text, int position, int rows, int columns,
                           const std::vector<CellArea>& cells, double columnWidth = 0.0);
    // The tables anchored in the text, in text order.
    static std::vector<UID> GetTables(const Document& doc, UID text);
    // The table anchored at exactly the index; none when there is none.
    static UID GetTableAt(const Document& doc, UID text, int index);

    static int GetRowCount(const Document& doc, UID table);
    static int GetColumnCount(const Document& doc, UID table);
    // The objects that hold a row's and a column's attributes.
    static UID GetRow(const Document& doc, UID table, int row);
    static UID GetColumn(const Document& doc, UID table, int column);
    // The least height of a row (0: as high as its cells need).
    static double GetRowHeight(const Document& doc, UID table, int row);
    static void SetRowHeight(Document& doc, UID table, int row, double height);
    static double GetColumnWidth(const Document& doc, UID table, int column);

    // Row by row, left to right; a merged cell once, at its top-left position.
    static std::vector<UID> GetCells(const Document& doc, UID table);
    // The cell that covers the grid position; none outside the grid.
    static UID GetCellAt(const Document& doc, UID table, int row, int column);
    static CellArea GetCellArea(const Document& doc, UID cell);
    static CellKind GetCellKind(const Document& doc, UID cell);
    // The text thread of a text cell; none for a graphic cell.
    static UID GetCellText(const Document& doc, UID cell);
    // The frame of a graphic cell; none for a text cell.
    static UID GetCellItem(const Document& doc, UID cell);
    static UID GetTableOfCell(const Document& doc, UID cell);
    // The cell an object lies in at any depth (a cell's text, a graphic cell's frame, an item
    // anchored in either); none outside tables.
    static UID FindCell(const Document& doc, UID object);

    // Makes the cell a graphic cell whose frame has the size of the bounds (composition
    // places it); the cell's text goes. Returns the frame.
    static UID MakeGraphicCell(Document& doc, UID cell, const Bounds& bounds,
                               FrameContent content = FrameContent::Graphic);
    // Merges the cells of the area into its top-left cell, whose text gets the other texts as
    // further paragraphs. Throws HostError for an area outside the grid, one that cuts through
    // a merged cell, and one where the table has no cell.
    static void MergeCells(Document& doc, UID table, const CellArea& area);

    static UID GetStyle(const Document& doc, UID table);
    static void SetStyle(Document& doc, UID table, UID tableStyle);
};
} // namespace host
