#pragma once
// Deterministic composition of a story into its threaded frames, with the pinned font's
// advances and one leading of 1.2 times the point size of each text:
// - Lines break greedily at spaces and are placed from the top of each frame.
// - A table stands on a line of its own: its character (with a paragraph end right after it)
//   is one line, whose top is the top of the table's first row. A row is as high as its least
//   height or its tallest cell (that cell's lines at its own point size, or a graphic cell's
//   frame height, plus kCellInset above and below; merged cells stretch their last row). Rows
//   are never split: a row that does not fit goes to the next frame, and the table then has
//   one part per frame. Tables inside cells are not laid out.
// - Footnotes are composed at the frame's width at the bottom of the frame that holds their
//   reference, in text order; a line whose footnotes do not fit goes to the next frame.
// - Text on a path (an item's attached story) has room for one line along the item's top.
// What finds no place after the last frame is overset; a table is composed whole or not at all.

#include "host/model/Document.h"

#include <vector>

namespace host
{
enum class LineBreak
{
    Wrapped = 0,
    ParagraphEnd = 1,
    ForcedLineBreak = 2,
    EndOfStory = 3,
};

struct ComposedLine
{
    int start = 0;
    // Characters of the line, the break character included.
    int length = 0;
    UID frame = kInvalidUID;
    double left = 0.0;
    double baseline = 0.0;
    double width = 0.0;
    // The line ends inside a word that did not fit on a line of its own.
    bool hyphenated = false;
    LineBreak breakKind = LineBreak::Wrapped;
    // For a line ending its paragraph: where the next text is forced to start, from the
    // paragraph's start setting (1 next column, 2 next page, 3 next frame, 4 next odd page,
    // 5 next even page); 0 anywhere.
    int forcedBreakKind = 0;
};

// A cell placed in a table part; its lines (indices of the cell's text) in the part's frame.
struct ComposedCell
{
    UID cell = kInvalidUID;
    Bounds bounds;
    std::vector<ComposedLine> lines;
};

// The rows of a table that lie in one frame, with the cells that start in them.
struct ComposedTablePart
{
    UID table = kInvalidUID;
    UID frame = kInvalidUID;
    int firstRow = 0;
    int rowCount = 0;
    Bounds bounds;
    std::vector<ComposedCell> cells;
};

// A footnote at the bottom of a frame; its lines are indices of the note's text.
struct ComposedFootnote
{
    UID footnote = kInvalidUID;
    UID frame = kInvalidUID;
    Bounds bounds;
    std::vector<ComposedLine> lines;
};

struct ComposedStory
{
    std::vector<ComposedLine> lines;
    std::vector<ComposedTablePart> tables;
    std::vector<ComposedFootnote> footnotes;
    // Text is left over after the last frame.
    bool overset = false;
    // The text left over, as lines without a frame, broken only at paragraph ends and forced
    // line breaks.
    std::vector<ComposedLine> oversetLines;
    // First character that found no place; the story's length without its end when none.
    int composedEnd = 0;
};

class TARVO_HOST_API Composer
{
public:
    static constexpr double kLeadingFactor = 1.2;
    static constexpr double kCellInset = 4.0;
    // The paragraph attribute that says where a paragraph starts (see forcedBreakKind).
    static constexpr uint32_t kParagraphStartClass = 0x1B37;

    // The whole story, overset lines included.
    static ComposedStory Compose(const Document& doc, UID story);
    // The story composed as far as the frame (one of its frames, or the item its text runs
    // along): the lines, table parts and footnotes of that frame and of the frames before it, as
    // Compose gives them. What follows is not composed: overset, composedEnd and oversetLines
    // say nothing of it. A frame of a long story costs what it shows and what precedes it.
    static ComposedStory ComposeThrough(const Document& doc, UID story, UID frame);
    // These compose the frames, never the text left after the last one.
    static bool IsOverset(const Document& doc, UID story);
    // The lines of the story (or of the text on its path) that lie in one frame.
    static std::vector<ComposedLine> LinesInFrame(const Document& doc, UID frame);
    // The frame that shows the text position; the story's first frame when overset, none
    // when the story has no frame.
    static UID FrameOfPosition(const Document& doc, UID story, int position);
    // The parts of a table in the frames that show it, in order; none for a table that is not
    // laid out (inside a cell, or in overset text).
    static std::vector<ComposedTablePart> GetTableParts(const Document& doc, UID table);

    // Lines broken so far by this program's compositions (placed, overset, in cells and notes):
    // the work composition did, which a measurement or a test compares with what was shown.
    static uint64_t CountLinesBroken();
};
} // namespace host
