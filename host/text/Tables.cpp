/*
 * Builds and edits tables inside a text. A table is a child object of its text, tied to it by one
 * table character; its rows, columns and cells are children of the table, and a cell holds a text
 * thread or a frame. Rows and columns are numbered by their order among those children, while a
 * cell stores its own row, column and spans, which lookup, sorting and merging read through
 * GetCellArea. Creation makes the grid first and the cells after it. Edits check their input
 * before they change anything.
 */
#include "host/text/Tables.h"

#include "host/files/HostFileFormat.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <iterator>
#include <map>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

void ExpectTable(const Document& doc, UID table)
{
    if (doc.GetType(table) != ObjectType::Table)
        throw HostError(fmt::format("UID {} is not a table", table));
}

void ExpectCell(const Document& doc, UID cell)
{
    if (doc.GetType(cell) != ObjectType::TableCell)
        throw HostError(fmt::format("UID {} is not a table cell", cell));
}

UID ChildAt(const Document& doc, UID table, ObjectType type, int index)
{
    int i = 0;
    // The counter moves only on children of the wanted type, because the type is tested first.
    // With the children row, row, column, the column has index 0. A negative index matches
    // nothing.
    for (UID child : doc.GetChildren(table))
        if (doc.GetType(child) == type && i++ == index)
            return child;
    return kInvalidUID;
}

int CountChildren(const Document& doc, UID table, ObjectType type)
{
    const auto children = doc.GetChildren(table);
    return static_cast<int>(
        std::count_if(children.begin(), children.end(), [&](UID c) { return doc.GetType(c) == type; }));
}

UID ChildOfType(const Document& doc, UID parent, ObjectType type)
{
    for (UID child : doc.GetChildren(parent))
        if (doc.GetType(child) == type)
            return child;
    return kInvalidUID;
}

// Finds the layer for a new frame in a cell: that of the first frame showing the main story, which
// also serves a text nested in other tables. A text without frames, or a frame without a layer,
// falls back to the document's first layer.
UID LayerForText(const Document& doc, UID text)
{
    if (const auto frames = TextStories::GetFrames(doc, TextStories::GetMainStory(doc, text));
        !frames.empty())
        if (const UID layer = doc.GetItemLayer(frames.front()); layer != kInvalidUID)
            return layer;
    return doc.GetLayers().at(0);
}

// Areas are compared in 64 bits: a start and a span near the largest int would overflow as ints.
bool InGrid(const CellArea& area, int rows, int columns)
{
    return area.row >= 0 && area.column >= 0 && area.rowSpan >= 1 && area.columnSpan >= 1 &&
           int64_t{area.row} + area.rowSpan <= rows && int64_t{area.column} + area.columnSpan <= columns;
}

// Levels a file holds below an object for its parts (strands, runs), which have no UID.
int PartsDepth(const Document& doc, const juce::ValueTree& node)
{
    // Children with a UID are objects of their own and are not followed. A text whose strands hold
    // runs gives 2: a run adds 1 to its strand, and the strand adds 1 to the text.
    int deepest = 0;
    for (const auto& child : node)
        if (doc.GetUID(child) == kInvalidUID)
            deepest = std::max(deepest, 1 + PartsDepth(doc, child));
    return deepest;
}

int DepthOf(const Document& doc, UID object)
{
    // Counts the object itself but not the root, so an object directly under the root has depth 1.
    int depth = 0;
    for (UID at = object; at != kInvalidUID && at != Database::kRootUID; at = doc.GetParent(at))
        ++depth;
    return depth;
}

// A table's cell texts lie three levels below the text (table, cell, text) and carry the parts
// a text has: a table nested so deep that its file could not be opened again is refused.
void ExpectRoomForTable(const Document& doc, UID text)
{
    constexpr int kLevelsOfATable = 3;
    // For example, a text at depth 1 with parts two levels deep gives 1 + 3 + 2 = 6. The new cell
    // texts are taken to need as many levels for their parts as the surrounding text has now.
    const int deepest = DepthOf(doc, text) + kLevelsOfATable + PartsDepth(doc, doc.Find(text));
    if (deepest > hostfile::kMaxTreeDepth)
        throw HostError(fmt::format("the table would lie {} levels deep, deeper than a document holds ({}): "
                                    "tables are nested too deeply",
                                    deepest, hostfile::kMaxTreeDepth));
}

// The table, its rows and its columns, without cells.
UID CreateGrid(Document& doc, UID text, int position, int rows, int columns, double columnWidth)
{
    // This check and the one for depth come before the first change, so a refused table leaves the
    // text as it was.
    if (rows < 1 || columns < 1 || rows > Tables::kMaxRowsOrColumns || columns > Tables::kMaxRowsOrColumns)
        throw HostError(fmt::format("a table of {} rows and {} columns cannot be made", rows, columns));
    ExpectRoomForTable(doc, text);
    // A width of zero or less asks for columns that share the width of the story's first frame:
    // 360 points and 4 columns give 90 each. Without a frame each column gets 72.
    if (columnWidth <= 0.0)
    {
        const auto frames = TextStories::GetFrames(doc, TextStories::GetMainStory(doc, text));
        columnWidth = frames.empty() ? 72.0 : doc.GetBounds(frames.front()).getWidth() / columns;
    }
    // Inserts the table character without replacing any text. The anchor set below is the index of
    // that character, and the two must stay in step.
    TextStories::ReplaceText(doc, text, position, 0, std::u16string(1, TextStories::kTableCharacter));
    const UID table = doc.CreateObject(text, L::type::table);
    doc.SetProperty(table, L::anchor, position);
    doc.SetProperty(table, L::tableStyle, L::UIDVar(TextStyles::EnsureDefaults(doc, StyleKind::Table).basic));
    // Rows and columns are created in order, since ChildAt finds them by their place among the
    // children.
    for (int r = 0; r < rows; ++r)
        doc.SetProperty(doc.CreateObject(table, L::type::tableRow), L::rowHeight, 0.0);
    for (int c = 0; c < columns; ++c)
        doc.SetProperty(doc.CreateObject(table, L::type::tableColumn), L::columnWidth, columnWidth);
    return table;
}

// The caller makes sure that the area lies in the grid and is free; nothing is checked here. Each
// new cell starts as a text cell with its own thread, which GetCellText finds as the cell's child.
void CreateCell(Document& doc, UID table, const CellArea& area)
{
    const UID cell = doc.CreateObject(table, L::type::tableCell);
    doc.SetProperty(cell, L::row, area.row);
    doc.SetProperty(cell, L::column, area.column);
    doc.SetProperty(cell, L::rowSpan, area.rowSpan);
    doc.SetProperty(cell, L::columnSpan, area.columnSpan);
    doc.SetProperty(cell, L::cellKind, static_cast<int>(CellKind::Text));
    TextStories::CreateTextThread(doc, cell);
}

// Deletes what a cell holds, with what its items own.
void EmptyCell(Document& doc, UID cell)
{
    for (UID child : doc.GetChildren(cell))
    {
        const auto t = doc.GetType(child);
        if (t == ObjectType::Frame || t == ObjectType::Group)
            PageItems::DeleteItems(doc, {child});
        else if (t == ObjectType::Story)
        {
            // The text is emptied before its object is deleted, so that items anchored in it, such
            // as a nested table, go with their characters.
            TextStories::SetText(doc, child, {});
            doc.DeleteObject(child);
        }
    }
}
} // namespace

UID Tables::CreateTable(Document& doc, UID text, int position, int rows, int columns, double columnWidth)
{
    CommandSequence sequence(doc, "Insert Table");
    const UID table = CreateGrid(doc, text, position, rows, columns, columnWidth);
    // One cell for each position, each spanning one row and one column.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            CreateCell(doc, table, {r, c, 1, 1});
    return table;
}

// Makes cells from a list of areas. An area that leaves the grid or overlaps an earlier one is
// skipped without an error, so the order of the list decides which of two wins. Positions that no
// area covers stay without a cell, and GetCellAt gives kInvalidUID there.
UID Tables::CreateTable(Document& doc, UID text, int position, int rows, int columns,
                        const std::vector<CellArea>& cells, double columnWidth)
{
    CommandSequence sequence(doc, "Insert Table");
    const UID table = CreateGrid(doc, text, position, rows, columns, columnWidth);
    // Per row, the column ranges taken (start -> end), so that an area is checked against those
    // before it at the cost of its rows, whatever its size.
    std::vector<std::map<int, int>> taken(static_cast<std::size_t>(rows));
    // The ranges in a row never overlap, so only the neighbours of the start need a look: the last
    // range that begins at or before it and the first that begins after it. Ends are exclusive.
    // With 0-2 and 4-5 taken, 2-4 is free, but 1-3 is not, since the range from 0 ends at 2, after
    // 1.
    const auto overlaps = [](const std::map<int, int>& row, int start, int end)
    {
        auto next = row.upper_bound(start);
        return (next != row.begin() && std::prev(next)->second > start) ||
               (next != row.end() && next->first < end);
    };
    for (const CellArea& area : cells)
    {
        if (!InGrid(area, rows, columns))
            continue;
        // Inside the grid every end fits an int.
        const int rowEnd = area.row + area.rowSpan, columnEnd = area.column + area.columnSpan;
        bool free = true;
        // All rows are tested before any is marked, so a skipped area leaves no marks that would
        // block later ones.
        for (int r = area.row; r < rowEnd && free; ++r)
            free = !overlaps(taken[static_cast<std::size_t>(r)], area.column, columnEnd);
        if (!free)
            continue;
        for (int r = area.row; r < rowEnd; ++r)
            taken[static_cast<std::size_t>(r)].emplace(area.column, columnEnd);
        CreateCell(doc, table, area);
    }
    return table;
}

std::vector<UID> Tables::GetTables(const Document& doc, UID text)
{
    // Takes the items owned by the whole text and keeps the tables among them. Tables nested in a
    // cell belong to the cell's text and are found by asking for that text.
    auto owned = TextStories::GetOwnedItems(doc, text, 0, TextStories::GetLength(doc, text));
    std::erase_if(owned, [&](UID uid) { return doc.GetType(uid) != ObjectType::Table; });
    return owned;
}

UID Tables::GetTableAt(const Document& doc, UID text, int index)
{
    // The range covers a single character, so a table is found only at the exact index of its
    // table character.
    for (UID uid : TextStories::GetOwnedItems(doc, text, index, index + 1))
        if (doc.GetType(uid) == ObjectType::Table)
            return uid;
    return kInvalidUID;
}

int Tables::GetRowCount(const Document& doc, UID table)
{
    return CountChildren(doc, table, ObjectType::TableRow);
}

int Tables::GetColumnCount(const Document& doc, UID table)
{
    return CountChildren(doc, table, ObjectType::TableColumn);
}

UID Tables::GetRow(const Document& doc, UID table, int row)
{
    return ChildAt(doc, table, ObjectType::TableRow, row);
}

UID Tables::GetColumn(const Document& doc, UID table, int column)
{
    return ChildAt(doc, table, ObjectType::TableColumn, column);
}

double Tables::GetRowHeight(const Document& doc, UID table, int row)
{
    return static_cast<double>(doc.Find(GetRow(doc, table, row)).getProperty(L::rowHeight, 0.0));
}

void Tables::SetRowHeight(Document& doc, UID table, int row, double height)
{
    // A missing row gives kInvalidUID, so a wrong row number and a negative height end in the same
    // error.
    const UID uid = GetRow(doc, table, row);
    if (uid == kInvalidUID || height < 0.0)
        throw HostError(fmt::format("row {} of the table cannot have the height {}", row, height));
    doc.SetProperty(uid, L::rowHeight, height);
}

double Tables::GetColumnWidth(const Document& doc, UID table, int column)
{
    return static_cast<double>(doc.Find(GetColumn(doc, table, column)).getProperty(L::columnWidth, 0.0));
}

// Orders the cells by row and then by column of their top left corner, whatever order they were
// created in. MergeCells relies on this to pick the cell that survives and the order in which
// texts are joined.
std::vector<UID> Tables::GetCells(const Document& doc, UID table)
{
    std::vector<std::pair<std::pair<int, int>, UID>> cells;
    for (UID child : doc.GetChildren(table))
        if (doc.GetType(child) == ObjectType::TableCell)
        {
            const CellArea area = GetCellArea(doc, child);
            cells.push_back({{area.row, area.column}, child});
        }
    std::sort(cells.begin(), cells.end());
    std::vector<UID> ordered;
    for (const auto& [position, cell] : cells)
        ordered.push_back(cell);
    return ordered;
}

// Finds the cell covering a position, not just one starting there: a cell at row 1, column 1 with
// spans of 2 and 2 is also found at row 2, column 2. Each call collects and sorts all cells, so a
// loop over a large grid is better served by GetCells.
UID Tables::GetCellAt(const Document& doc, UID table, int row, int column)
{
    for (UID cell : GetCells(doc, table))
    {
        const CellArea a = GetCellArea(doc, cell);
        if (row >= a.row && row < a.row + a.rowSpan && column >= a.column && column < a.column + a.columnSpan)
            return cell;
    }
    return kInvalidUID;
}

CellArea Tables::GetCellArea(const Document& doc, UID cell)
{
    const auto node = doc.Find(cell);
    // Missing spans read as 1, which makes such a cell cover its own position only.
    return {node.getProperty(L::row, 0), node.getProperty(L::column, 0), node.getProperty(L::rowSpan, 1),
            node.getProperty(L::columnSpan, 1)};
}

CellKind Tables::GetCellKind(const Document& doc, UID cell)
{
    // Only a stored 1 means Graphic; any other number is read as Text. The values of CellKind must
    // keep agreeing with this.
    return static_cast<int>(doc.Find(cell).getProperty(L::cellKind, 0)) == 1 ? CellKind::Graphic
                                                                             : CellKind::Text;
}

UID Tables::GetCellText(const Document& doc, UID cell)
{
    return ChildOfType(doc, cell, ObjectType::Story);
}

UID Tables::GetCellItem(const Document& doc, UID cell)
{
    return ChildOfType(doc, cell, ObjectType::Frame);
}

UID Tables::GetTableOfCell(const Document& doc, UID cell)
{
    return doc.GetType(cell) == ObjectType::TableCell ? doc.GetParent(cell) : kInvalidUID;
}

// Starts with the object itself, so a cell is its own answer. With nested tables the innermost
// cell is returned, because the walk goes upward and stops at the first one.
UID Tables::FindCell(const Document& doc, UID object)
{
    for (UID at = object; at != kInvalidUID && at != Database::kRootUID; at = doc.GetParent(at))
        if (doc.GetType(at) == ObjectType::TableCell)
            return at;
    return kInvalidUID;
}

UID Tables::MakeGraphicCell(Document& doc, UID cell, const Bounds& bounds, FrameContent content)
{
    ExpectCell(doc, cell);
    // A cell that is graphic already keeps its frame; the bounds and content passed in are then
    // not used.
    if (GetCellKind(doc, cell) == CellKind::Graphic)
        return GetCellItem(doc, cell);
    CommandSequence sequence(doc, "Graphic Cell");
    EmptyCell(doc, cell);
    doc.SetProperty(cell, L::cellKind, static_cast<int>(CellKind::Graphic));
    // The new frame goes on the layer of the text that holds the table, found through the table's
    // anchor.
    const UID text = TextStories::GetAnchorStory(doc, GetTableOfCell(doc, cell));
    return doc.CreateFrame(cell, LayerForText(doc, text), bounds, content);
}

// Joins the cells of an area into the first of them in reading order. Its text is kept, the texts
// of the others are appended, and the others are deleted. An area that covers a single cell
// changes only its spans.
void Tables::MergeCells(Document& doc, UID table, const CellArea& area)
{
    ExpectTable(doc, table);
    if (!InGrid(area, GetRowCount(doc, table), GetColumnCount(doc, table)))
        throw HostError("the cells to merge lie outside the table");
    // Inside the grid every end fits an int.
    const int rowEnd = area.row + area.rowSpan, columnEnd = area.column + area.columnSpan;
    std::vector<UID> inside;
    for (UID cell : GetCells(doc, table))
    {
        const CellArea a = GetCellArea(doc, cell);
        // Stored spans are added in 64 bits, as they have not been checked against the grid here.
        const int64_t aRowEnd = int64_t{a.row} + a.rowSpan, aColumnEnd = int64_t{a.column} + a.columnSpan;
        const bool overlaps =
            a.row < rowEnd && area.row < aRowEnd && a.column < columnEnd && area.column < aColumnEnd;
        if (!overlaps)
            continue;
        // A cell that overlaps the area must lie wholly inside it. With a cell over columns 1 and
        // 2, merging columns 0 and 1 is refused, since its end 3 lies beyond 2.
        if (a.row < area.row || a.column < area.column || aRowEnd > rowEnd || aColumnEnd > columnEnd)
            throw HostError("the cells to merge cut through a merged cell");
        inside.push_back(cell);
    }
    if (inside.empty())
        throw HostError("the table has no cell where the cells to merge lie");
    // Opened only after the checks, so an error above leaves the table unchanged.
    CommandSequence sequence(doc, "Merge Cells");
    const UID first = inside.front();
    const UID text = GetCellText(doc, first);
    for (std::size_t i = 1; i < inside.size(); ++i)
    {
        const UID other = GetCellText(doc, inside[i]);
        // The last character, the closing paragraph end, is left out, so an empty cell adds no
        // blank paragraph.
        if (const int length = TextStories::GetLength(doc, other) - 1; text != kInvalidUID && length > 0)
        {
            // The new paragraph end goes before the closing one, and the copy goes behind the new
            // one. With "AB" and "C" the lengths are 3 and 2: the break is inserted at 2 and "C"
            // at 3, which gives AB, break, C, closing end. The end is read again for each cell
            // because the text grows.
            const int end = TextStories::GetLength(doc, text) - 1;
            TextStories::ReplaceText(doc, text, end, 0, std::u16string(1, TextStories::kParagraphEnd));
            TextStories::CopyRange(doc, other, 0, length, doc, text, end + 1, 0);
        }
        // The contents are removed before the cell, and after the copy that still needs its text.
        EmptyCell(doc, inside[i]);
        doc.DeleteObject(inside[i]);
    }
    doc.SetProperty(first, L::rowSpan, area.rowSpan);
    doc.SetProperty(first, L::columnSpan, area.columnSpan);
}

UID Tables::GetStyle(const Document& doc, UID table)
{
    const UID style = L::VarUID(doc.Find(table).getProperty(L::tableStyle, 0));
    // A stored UID that no longer names a style is reported as no style.
    return TextStyles::IsStyle(doc, style) ? style : kInvalidUID;
}

void Tables::SetStyle(Document& doc, UID table, UID tableStyle)
{
    ExpectTable(doc, table);
    // kInvalidUID is accepted and takes the style away; any other UID must be a style, and one of
    // the table kind.
    if (tableStyle != kInvalidUID &&
        (!TextStyles::IsStyle(doc, tableStyle) || TextStyles::GetKind(doc, tableStyle) != StyleKind::Table))
        throw HostError(fmt::format("UID {} is not a table style", tableStyle));
    doc.SetProperty(table, L::tableStyle, L::UIDVar(tableStyle));
}
} // namespace host
