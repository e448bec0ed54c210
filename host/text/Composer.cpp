/*
 * Breaks a story's text into lines and places them in its chain of frames, together with tables,
 * their cells and footnotes. A composer object walks the text once from the start, holding a text
 * position, the current frame and the top of the next line; each step places a line or a table, or
 * moves on to the next frame. Footnotes take height from the bottom of the frame that refers to
 * them and get their place after the walk. The public methods differ in how far the walk goes and
 * which results they pick out.
 */
#include "host/text/Composer.h"

#include "host/text/Footnotes.h"
#include "host/text/PinnedFont.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

namespace host
{
namespace
{
// Widths and heights are sums of many doubles, so fits are tested with this slack; otherwise
// rounding could push out a line that fits exactly.
constexpr double kEpsilon = 1e-9;

// Counts every line filled, also those of cells and notes and those thrown away and filled again
// in the next frame. Relaxed order is enough because no other data depends on the count.
std::atomic<uint64_t> linesBroken{0};

bool IsBreak(char16_t c)
{
    return c == TextStories::kParagraphEnd || c == TextStories::kForcedLineBreak;
}

// One text being broken into lines, read where the document keeps it (a long story is not
// copied for the few lines a frame shows).
struct TextRun
{
    TextRun(const Document& d, UID t)
        : doc(d), text(t), content(TextStories::GetTextView(d, t)), size(TextStories::GetPointSize(d, t))
    {
    }
    double Leading() const { return size * Composer::kLeadingFactor; }
    double Ascent() const { return PinnedFont::Ascent(size); }

    const Document& doc;
    UID text;
    // A view into the document's own text, so a run must not be used after that text has changed.
    std::u16string_view content;
    double size;
};

double TextWidth(const std::wstring& text, double size)
{
    double width = 0.0;
    for (wchar_t c : text)
        width += PinnedFont::Advance(static_cast<juce::juce_wchar>(c), size);
    return width;
}

// Advance of the code point starting at content[i]; n receives its code units.
double Advance(const TextRun& run, std::size_t i, int& n)
{
    const auto& text = run.content;
    char32_t c = text[i];
    n = 1;
    // Joins a surrogate pair into one code point, so that it is measured once and not split: D83D
    // DE00 gives 0x1F600 and n is 2. A half without its partner is measured by itself as one unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
    {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        n = 2;
    }
    const int at = static_cast<int>(i);
    switch (c)
    {
    case TextStories::kParagraphEnd:
    case TextStories::kForcedLineBreak:
    // Where no table is laid out, as in cells, notes and overset text, its character takes no
    // room.
    case TextStories::kTableCharacter:
        return 0.0;
    case TextStories::kAnchorCharacter:
        // An anchored frame or group is as wide in the line as its own bounds; owned items of
        // other types are passed over.
        for (UID item : TextStories::GetOwnedItems(run.doc, run.text, at, at + 1))
            if (const auto t = run.doc.GetType(item); t == ObjectType::Frame || t == ObjectType::Group)
                return run.doc.GetBounds(item).getWidth();
        return 0.0;
    case TextStories::kFootnoteCharacter:
    {
        // The reference in the story, or the marker that starts the note's own text.
        UID footnote = Footnotes::GetFootnoteAt(run.doc, run.text, at);
        if (const UID owner = TextStories::GetOwner(run.doc, run.text);
            footnote == kInvalidUID && at == 0 && run.doc.GetType(owner) == ObjectType::Footnote)
            footnote = owner;
        // The number text is what gets measured, so renumbering notes can move line breaks.
        return footnote == kInvalidUID ? 0.0
                                       : TextWidth(Footnotes::GetNumberText(run.doc, footnote), run.size);
    }
    default:
        return PinnedFont::Advance(static_cast<juce::juce_wchar>(c), run.size);
    }
}

// The greedy line from pos; with tablesBreak a table character after pos ends the line.
ComposedLine FillLine(const TextRun& run, std::size_t pos, double lineWidth, bool tablesBreak)
{
    linesBroken.fetch_add(1, std::memory_order_relaxed);
    const auto& text = run.content;
    ComposedLine line;
    line.start = static_cast<int>(pos);
    line.breakKind = LineBreak::EndOfStory;
    double width = 0.0, widthAtSpace = 0.0;
    // lastSpaceEnd is the index just after the last space in this line. It cannot exceed pos until
    // a space has been passed, which is how the wrap below knows whether there is a word boundary
    // to go back to.
    std::size_t i = pos, lastSpaceEnd = 0, end = text.size();
    while (i < text.size())
    {
        if (IsBreak(text[i]))
        {
            // The break character belongs to the line it ends. SetForcedBreakKinds relies on this
            // when it looks up the last character of a line.
            end = i + 1;
            line.breakKind =
                text[i] == TextStories::kParagraphEnd ? LineBreak::ParagraphEnd : LineBreak::ForcedLineBreak;
            break;
        }
        // A table character at pos itself does not end the line, as a line of length zero would
        // make no progress through the text.
        if (tablesBreak && i > pos && text[i] == TextStories::kTableCharacter)
        {
            end = i;
            line.breakKind = LineBreak::Wrapped;
            break;
        }
        int n = 1;
        const double advance = Advance(run, i, n);
        // A space never causes a wrap, so spaces may hang over the edge and the next line starts
        // with a word.
        if (text[i] != u' ' && width + advance > lineWidth + kEpsilon)
        {
            line.breakKind = LineBreak::Wrapped;
            if (lastSpaceEnd > pos)
            {
                // Goes back to the last word boundary. With a line width of 45 and 10 for each
                // character, "ab cd" overflows at the d, so the line becomes "ab " with width 30,
                // trailing space included, and the next one starts at the c.
                end = lastSpaceEnd;
                width = widthAtSpace;
            }
            else
            {
                // A word longer than the line: break inside it, but place at least one character.
                end = i > pos ? i : i + static_cast<std::size_t>(n);
                if (i == pos)
                    width = advance;
                // Set only when the word goes on after the break. When a single character was
                // forced into a line too narrow for it, the text may end there, or a space or
                // break may follow.
                line.hyphenated = end < text.size() && !IsBreak(text[end]) && text[end] != u' ';
            }
            break;
        }
        width += advance;
        i += static_cast<std::size_t>(n);
        if (text[i - 1] == u' ')
        {
            lastSpaceEnd = i;
            widthAtSpace = width;
        }
    }
    line.length = static_cast<int>(end - pos);
    line.width = width;
    return line;
}

// Every line of a text at a width; left 0, baselines from a top at 0.
std::vector<ComposedLine> BreakText(const Document& doc, UID text, double width)
{
    const TextRun run(doc, text);
    std::vector<ComposedLine> lines;
    for (std::size_t pos = 0; pos < run.content.size();)
    {
        ComposedLine line = FillLine(run, pos, width, false);
        line.baseline = run.Ascent() + static_cast<double>(lines.size()) * run.Leading();
        // FillLine takes at least one code unit each time, which is what lets this loop end.
        pos += static_cast<std::size_t>(line.length);
        lines.push_back(line);
    }
    return lines;
}

// Empty text counts as one line, so an empty text cell or note still has the height of a line.
double TextHeight(const Document& doc, UID text, std::size_t lines)
{
    return static_cast<double>(std::max<std::size_t>(lines, 1)) * TextStories::GetPointSize(doc, text) *
           Composer::kLeadingFactor;
}

// Sizes of a table's columns and rows, with its cells' text already broken into lines. Those lines
// are measured from the top of the cell's text until PlaceTable moves them into a frame.
struct TableGeometry
{
    struct Cell
    {
        UID uid = kInvalidUID;
        CellArea area;
        std::vector<ComposedLine> lines;
    };
    std::vector<double> widths, heights;
    std::vector<Cell> cells;

    double Width() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }
    // The range must lie inside the sizes; LayoutTable drops or clamps cells so that it does.
    double Span(const std::vector<double>& sizes, int from, int count) const
    {
        return std::accumulate(sizes.begin() + from, sizes.begin() + from + count, 0.0);
    }
};

// Column widths are taken as set, while row heights are minimums that grow to hold the content.
// Cells of one row are settled first, so that a cell over several rows adds only the height still
// lacking.
TableGeometry LayoutTable(const Document& doc, UID table)
{
    TableGeometry g;
    const int rows = Tables::GetRowCount(doc, table), columns = Tables::GetColumnCount(doc, table);
    for (int c = 0; c < columns; ++c)
        g.widths.push_back(Tables::GetColumnWidth(doc, table, c));
    for (int r = 0; r < rows; ++r)
        g.heights.push_back(Tables::GetRowHeight(doc, table, r));
    // Holds indices into g.cells, not pointers, because that vector may move its elements as it
    // grows.
    std::vector<std::pair<std::size_t, double>> spanning;
    for (UID uid : Tables::GetCells(doc, table))
    {
        TableGeometry::Cell cell{uid, Tables::GetCellArea(doc, uid), {}};
        CellArea& a = cell.area;
        if (a.row >= rows || a.column >= columns)
            continue;
        // The check above leaves at least one row and column, so the upper limit of each clamp is
        // never below 1, as std::clamp requires.
        a.rowSpan = std::clamp(a.rowSpan, 1, rows - a.row);
        a.columnSpan = std::clamp(a.columnSpan, 1, columns - a.column);
        const double inner = g.Span(g.widths, a.column, a.columnSpan) - 2 * Composer::kCellInset;
        double content = 2 * Composer::kCellInset;
        if (const UID text = Tables::GetCellText(doc, uid); text != kInvalidUID)
        {
            cell.lines = BreakText(doc, text, inner);
            content += TextHeight(doc, text, cell.lines.size());
        }
        else if (const UID item = Tables::GetCellItem(doc, uid); item != kInvalidUID)
            content += doc.GetBounds(item).getHeight();
        g.cells.push_back(std::move(cell));
        if (a.rowSpan == 1)
            g.heights[static_cast<std::size_t>(a.row)] =
                std::max(g.heights[static_cast<std::size_t>(a.row)], content);
        else
            spanning.emplace_back(g.cells.size() - 1, content);
    }
    for (const auto& [index, content] : spanning)
    {
        const CellArea& a = g.cells[index].area;
        const double have = g.Span(g.heights, a.row, a.rowSpan);
        // The last spanned row takes the whole shortfall: two rows of 20 under a cell that needs
        // 50 become 20 and 30. Later spanning cells then see the grown heights.
        if (have < content)
            g.heights[static_cast<std::size_t>(a.row + a.rowSpan - 1)] += content - have;
    }
    return g;
}

// How far a composition goes: a frame shows its own lines and those before it, never what
// follows, so drawing or asking about one frame costs what lies up to it, not the whole story.
struct Extent
{
    // The last of the story's frames to fill (an index into its frames); every frame by default.
    std::size_t lastFrame = std::numeric_limits<std::size_t>::max();
    // Stop once the line that holds this position is placed; none when negative.
    int position = -1;
    // The text left after the last frame, as lines (only the whole story has them).
    bool oversetLines = false;
    // Finding these kinds means reading attribute runs and styles, so callers that need only
    // positions, tables or the overset state turn it off.
    bool forcedBreakKinds = true;

    static Extent Whole() { return {std::numeric_limits<std::size_t>::max(), -1, true, true}; }
};

// The paragraph start setting at positions of a text, as TextStrands::GetEffectiveAttribute
// gives it (paragraph strand, then character strand; style chain, then local attributes), from
// the runs before `end` read once and each style's chain read once.
class ParagraphStarts
{
public:
    ParagraphStarts(const Document& doc, UID text, int end) : doc_(doc)
    {
        // At lets a later strand overwrite the value of an earlier one, so the paragraph strand
        // has to come first.
        for (const Strand strand : {Strand::Paragraph, Strand::Character})
            strands_.push_back(TextStrands::GetRunsBefore(doc, text, strand, end));
    }

    int At(int index)
    {
        std::optional<AttributeValue> value;
        for (const std::vector<StrandRun>& runs : strands_)
        {
            // Finds the first run that starts after the index; the one before it is the only
            // candidate. This needs runs sorted by start.
            const auto after = std::upper_bound(runs.begin(), runs.end(), index,
                                                [](int at, const StrandRun& run) { return at < run.start; });
            if (after == runs.begin())
                continue;
            const StrandRun& run = *(after - 1);
            // Runs may leave gaps: with runs of length 5 at 0 and 10, index 7 lands on the first
            // run, which ends before it.
            if (index >= run.start + run.length)
                continue;
            if (run.style != kInvalidUID)
                if (const std::optional<AttributeValue>& ofStyle = OfStyle(run.style))
                    value = ofStyle;
            if (const auto local = run.attributes.find(Composer::kParagraphStartClass);
                local != run.attributes.end())
                value = local->second;
        }
        const int64_t kind = value ? value->AsInt64() : 0;
        // Anything outside 1 to 5 is treated like a missing value and gives 0.
        return kind >= 1 && kind <= 5 ? static_cast<int>(kind) : 0;
    }

private:
    const std::optional<AttributeValue>& OfStyle(UID style)
    {
        auto it = styles_.find(style);
        if (it == styles_.end())
        {
            const AttributeList effective = TextStyles::GetEffectiveAttributes(doc_, style);
            const auto found = effective.find(Composer::kParagraphStartClass);
            // A style that does not set the class is stored too, as an empty value, so it is not
            // looked up again. Adding to a std::map leaves references to its entries valid, so the
            // result may be returned by reference.
            it = styles_
                     .emplace(style, found == effective.end() ? std::nullopt
                                                              : std::optional<AttributeValue>(found->second))
                     .first;
        }
        return it->second;
    }

    const Document& doc_;
    std::vector<std::vector<StrandRun>> strands_;
    std::map<UID, std::optional<AttributeValue>> styles_;
};

// Good for one composition: Run moves the result out and leaves the frame and height where the
// walk ended, so each request makes a new object.
class StoryComposer
{
public:
    StoryComposer(const Document& doc, UID story, const Extent& extent)
        : doc_(doc), story_(story), extent_(extent), run_(doc, story),
          frames_(TextStories::GetFrames(doc, story))
    {
    }

    ComposedStory Run()
    {
        const auto& text = run_.content;
        std::size_t pos = 0;
        // The walk ends when the text is used up, the frames run out or the extent is reached. A
        // pass that only changes frame leaves pos alone, so the same text is tried again there.
        while (pos < text.size() && StartFrame() && !Reached(pos))
        {
            const Bounds box = Box(frame_);
            // FillLine stops before a table character, so a table in the text is met here at the
            // start of a pass.
            if (text[pos] == TextStories::kTableCharacter)
                if (const UID table = Tables::GetTableAt(doc_, story_, static_cast<int>(pos));
                    table != kInvalidUID)
                {
                    // The table fits in none of the remaining frames, so everything from its
                    // character on is left as overset.
                    if (!PlaceTable(table, pos))
                        break;
                    continue;
                }
            // A line needs its full leading in height, and a frame without width holds no text at
            // all.
            if (y_ + run_.Leading() > Bottom(frame_) + kEpsilon || box.getWidth() <= 0.0)
            {
                NextFrame();
                continue;
            }
            ComposedLine line = FillLine(run_, pos, box.getWidth(), true);
            std::vector<ComposedFootnote> notes;
            double extra = 0.0;
            for (int i = line.start; i < line.start + line.length; ++i)
                if (const UID footnote = Footnotes::GetFootnoteAt(doc_, story_, i); footnote != kInvalidUID)
                {
                    const UID noteText = Footnotes::GetText(doc_, footnote);
                    // Notes are broken at the width of the frame that refers to them, as they are
                    // shown at its foot.
                    ComposedFootnote note{
                        footnote, frames_[frame_], {}, BreakText(doc_, noteText, box.getWidth())};
                    note.bounds = {box.getX(), 0.0, box.getWidth(),
                                   TextHeight(doc_, noteText, note.lines.size())};
                    extra += note.bounds.getHeight();
                    notes.push_back(std::move(note));
                }
            // A line stays with its notes. With the bottom at 100, the next line's top at 80,
            // leading 14 and notes 10 high, 94 exceeds 90, so both go on. The line is filled
            // afresh there because the next frame may have another width.
            if (extra > 0.0 && y_ + run_.Leading() > Bottom(frame_) - extra + kEpsilon)
            {
                NextFrame();
                continue;
            }
            line.frame = frames_[frame_];
            line.left = box.getX();
            line.baseline = y_ + run_.Ascent();
            result_.lines.push_back(line);
            // Recorded only once the line is accepted, so a rejected try leaves no trace. From
            // here on Bottom is higher for all that follows in this frame.
            notesHeight_[frame_] += extra;
            for (auto& note : notes)
                notes_[frame_].push_back(std::move(note));
            pos += static_cast<std::size_t>(line.length);
            y_ += run_.Leading();
        }
        result_.composedEnd = static_cast<int>(pos);
        // Also true when the extent stopped the walk early, so it means real overset only if every
        // frame could be filled, as in IsOverset.
        result_.overset = pos < text.size();
        // At this line width nothing wraps, so the rest is split just at paragraph ends and forced
        // line breaks.
        if (extent_.oversetLines)
            for (; pos < text.size(); pos += static_cast<std::size_t>(result_.oversetLines.back().length))
                result_.oversetLines.push_back(
                    FillLine(run_, pos, std::numeric_limits<double>::max(), false));
        if (extent_.forcedBreakKinds)
        {
            // By now pos is the end of all lines made, overset ones included, so the runs read
            // cover every paragraph end looked up.
            ParagraphStarts starts(doc_, story_, static_cast<int>(pos));
            SetForcedBreakKinds(result_.lines, starts);
            SetForcedBreakKinds(result_.oversetLines, starts);
        }
        // Has to wait for the end of the walk, since any further line could have added notes and
        // moved Bottom.
        PlaceFootnotes();
        return std::move(result_);
    }

private:
    bool Reached(std::size_t pos) const
    {
        // pos is the start of the next line, so passing the position means its line is placed. For
        // position 5, a line covering 0 to 4 leaves pos at 5 and the walk goes on; one covering 0
        // to 5 leaves 6 and stops it.
        return frame_ > extent_.lastFrame ||
               (extent_.position >= 0 && static_cast<int>(pos) > extent_.position);
    }

    static void SetForcedBreakKinds(std::vector<ComposedLine>& lines, ParagraphStarts& starts)
    {
        for (ComposedLine& line : lines)
            if (line.breakKind == LineBreak::ParagraphEnd)
                line.forcedBreakKind = starts.At(line.start + line.length - 1);
    }

    // Text on a path has one line along the item's top.
    Bounds Box(std::size_t frame) const
    {
        const Bounds box = doc_.GetBounds(frames_[frame]);
        // With a height of one leading, a second line no longer fits and the walk moves on to the
        // next frame.
        return TextStories::GetAttachedStory(doc_, frames_[frame]) == story_ ? box.withHeight(run_.Leading())
                                                                             : box;
    }

    double Bottom(std::size_t frame) const
    {
        const auto it = notesHeight_.find(frame);
        return Box(frame).getBottom() - (it == notesHeight_.end() ? 0.0 : it->second);
    }

    bool StartFrame()
    {
        if (frame_ >= frames_.size())
            return false;
        if (!started_)
        {
            // The height is reset when a frame is first used, not in NextFrame, where there may be
            // no next frame to ask for its box.
            y_ = Box(frame_).getY();
            started_ = true;
        }
        return true;
    }

    void NextFrame()
    {
        ++frame_;
        started_ = false;
    }

    // Places the table's rows from the current position on; false (and nothing changed) when
    // the frames run out first.
    bool PlaceTable(UID table, std::size_t& pos)
    {
        const TableGeometry g = LayoutTable(doc_, table);
        std::vector<ComposedTablePart> parts;
        std::vector<double> rowTops;
        // Rows are tried out on copies of the frame and height, which are stored back only when
        // all of them have found a place.
        std::size_t frame = frame_;
        double y = y_;
        for (std::size_t r = 0; r < g.heights.size(); ++r)
        {
            const double height = g.heights[r];
            // A row is not split: it moves whole to the next frame that can hold it. One too tall
            // for every frame left makes the table fail.
            while (Box(frame).getWidth() <= 0.0 || y + height > Bottom(frame) + kEpsilon)
            {
                if (++frame >= frames_.size())
                    return false;
                y = Box(frame).getY();
            }
            // A new part starts with the first row and at each change of frame. It begins with no
            // rows and no height and grows below.
            if (parts.empty() || parts.back().frame != frames_[frame])
                parts.push_back({table,
                                 frames_[frame],
                                 static_cast<int>(r),
                                 0,
                                 {Box(frame).getX(), y, g.Width(), 0.0},
                                 {}});
            ComposedTablePart& part = parts.back();
            ++part.rowCount;
            part.bounds.setHeight(part.bounds.getHeight() + height);
            rowTops.push_back(y);
            y += height;
        }
        for (const auto& cell : g.cells)
            for (ComposedTablePart& part : parts)
                if (cell.area.row >= part.firstRow && cell.area.row < part.firstRow + part.rowCount)
                {
                    // Columns before the cell give its offset: with widths 50, 80 and 60, a cell
                    // in column 1 spanning two starts 50 from the left and is 140 wide.
                    const Bounds bounds{part.bounds.getX() + g.Span(g.widths, 0, cell.area.column),
                                        rowTops[static_cast<std::size_t>(cell.area.row)],
                                        g.Span(g.widths, cell.area.column, cell.area.columnSpan),
                                        g.Span(g.heights, cell.area.row, cell.area.rowSpan)};
                    ComposedCell placed{cell.uid, bounds, cell.lines};
                    for (ComposedLine& line : placed.lines)
                    {
                        line.frame = part.frame;
                        line.left = bounds.getX() + Composer::kCellInset;
                        line.baseline += bounds.getY() + Composer::kCellInset;
                    }
                    part.cells.push_back(std::move(placed));
                }

        // The table also gets a line of its own, so that its character has a frame and a place
        // when positions are looked up.
        ComposedLine line;
        line.start = static_cast<int>(pos);
        line.length = 1;
        line.breakKind = pos + 1 >= run_.content.size() ? LineBreak::EndOfStory : LineBreak::Wrapped;
        // Takes in a paragraph end right after the table, which would otherwise make an empty line
        // below it. A table at 7 with the end at 8 gives length 2, and the text goes on at 9.
        if (pos + 1 < run_.content.size() && run_.content[pos + 1] == TextStories::kParagraphEnd)
        {
            line.length = 2;
            line.breakKind = LineBreak::ParagraphEnd;
        }
        // A table without rows has no parts, so its line takes the current frame and height
        // instead.
        line.frame = parts.empty() ? frames_[frame] : parts.front().frame;
        line.left = parts.empty() ? Box(frame).getX() : parts.front().bounds.getX();
        line.baseline = (parts.empty() ? y : parts.front().bounds.getY()) + run_.Ascent();
        line.width = g.Width();
        result_.lines.push_back(line);
        result_.tables.insert(result_.tables.end(), parts.begin(), parts.end());
        // started_ stays true even if the frame has changed, so StartFrame keeps this height and
        // the text goes on right below the table.
        frame_ = frame;
        y_ = y;
        pos += static_cast<std::size_t>(line.length);
        return true;
    }

    void PlaceFootnotes()
    {
        for (auto& [frame, notes] : notes_)
        {
            // Bottom now leaves out the height of all the frame's notes, so stacking them from
            // there ends at the foot of the box. For a box bottom of 700 and notes of 24 and 12,
            // the tops are 664 and 688.
            double top = Bottom(frame);
            for (ComposedFootnote& note : notes)
            {
                note.bounds.setY(top);
                for (ComposedLine& line : note.lines)
                {
                    line.frame = note.frame;
                    line.left = note.bounds.getX();
                    line.baseline += top;
                }
                top += note.bounds.getHeight();
                result_.footnotes.push_back(std::move(note));
            }
        }
    }

    const Document& doc_;
    UID story_;
    Extent extent_;
    TextRun run_;
    std::vector<UID> frames_;
    std::size_t frame_ = 0;
    bool started_ = false;
    // Top of the next line in the current frame, not its baseline, which lies one ascent lower.
    double y_ = 0.0;
    // Keyed by index into frames_, like notes_. Frames without notes have no entry.
    std::map<std::size_t, double> notesHeight_;
    std::map<std::size_t, std::vector<ComposedFootnote>> notes_;
    ComposedStory result_;
};
} // namespace

uint64_t Composer::CountLinesBroken()
{
    return linesBroken.load(std::memory_order_relaxed);
}

ComposedStory Composer::Compose(const Document& doc, UID story)
{
    return StoryComposer(doc, story, Extent::Whole()).Run();
}

ComposedStory Composer::ComposeThrough(const Document& doc, UID story, UID frame)
{
    Extent extent;
    const std::vector<UID> frames = TextStories::GetFrames(doc, story);
    // A frame that is not in the story leaves the default extent, so all frames are composed.
    if (const auto it = std::find(frames.begin(), frames.end(), frame); it != frames.end())
        extent.lastFrame = static_cast<std::size_t>(it - frames.begin());
    return StoryComposer(doc, story, extent).Run();
}

bool Composer::IsOverset(const Document& doc, UID story)
{
    Extent extent;
    extent.forcedBreakKinds = false;
    return StoryComposer(doc, story, extent).Run().overset;
}

std::vector<ComposedLine> Composer::LinesInFrame(const Document& doc, UID frame)
{
    std::vector<ComposedLine> lines;
    UID story = TextStories::GetStory(doc, frame);
    // The frame may carry text on a path, which is an attached story, not its own.
    if (story == kInvalidUID)
        story = TextStories::GetAttachedStory(doc, frame);
    if (story == kInvalidUID)
        return lines;
    // The composition also holds the lines of earlier frames, which had to be filled to know where
    // this one starts.
    for (const auto& line : ComposeThrough(doc, story, frame).lines)
        if (line.frame == frame)
            lines.push_back(line);
    return lines;
}

UID Composer::FrameOfPosition(const Document& doc, UID story, int position)
{
    Extent extent;
    // A negative value would mean no limit in Extent and fill every frame.
    extent.position = std::max(position, 0);
    extent.forcedBreakKinds = false;
    for (const auto& line : StoryComposer(doc, story, extent).Run().lines)
        if (position >= line.start && position < line.start + line.length)
            return line.frame;
    // Reached when no placed line holds the position, for instance in overset text; the first
    // frame then stands in for it.
    const auto frames = TextStories::GetFrames(doc, story);
    return frames.empty() ? kInvalidUID : frames.front();
}

std::vector<ComposedTablePart> Composer::GetTableParts(const Document& doc, UID table)
{
    std::vector<ComposedTablePart> parts;
    const UID text = TextStories::GetAnchorStory(doc, table);
    // Tables are laid out only in a story's own text. Text with an owner, such as that of a
    // footnote, is broken into lines without placing tables, so there are no parts to find.
    if (doc.GetType(table) != ObjectType::Table || TextStories::GetOwner(doc, text) != kInvalidUID)
        return parts;
    // No frame limit is set, because a table may go on over several frames and its last part is
    // not known beforehand.
    Extent extent;
    extent.forcedBreakKinds = false;
    for (auto& part : StoryComposer(doc, text, extent).Run().tables)
        if (part.table == table)
            parts.push_back(std::move(part));
    return parts;
}
} // namespace host
