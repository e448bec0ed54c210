/*
 * Turns page items into a flat list of drawing operations, in the order in which they are to be
 * painted. AddItem walks groups and breaks a frame into fill, graphic, story, attached story and
 * stroke, handing these to AddGraphic and AddStory; AddStory has the text composed and sends its
 * lines through AddLines. OfItem gives the list for one item, and OfArea joins those of a spread's
 * master items and its own items. The document is only read, and the operations are computed anew
 * on each call.
 */
#include "host/model/PageContent.h"

#include "host/model/Links.h"
#include "host/model/MasterItems.h"
#include "host/model/PageItems.h"
#include "host/text/Composer.h"
#include "host/text/Footnotes.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <iterator>

namespace host
{
namespace
{
constexpr uint32_t kPlaceholderGrey = 0xC8C8C8;
constexpr double kCellBorderWeight = 0.5;

DrawOp MakeOp(DrawOp::Kind kind, const Bounds& rect, uint32_t rgb = 0)
{
    DrawOp op;
    op.kind = kind;
    op.rect = rect;
    op.rgb = rgb;
    return op;
}

// The line as drawn: no trailing spaces or breaks, anchored objects as spaces, footnote
// characters as their numbers.
std::string LineText(const Document& doc, UID text, std::u16string_view content, const ComposedLine& line)
{
    // The line's start and length count characters of the same text that the content views, so
    // both must come from one unchanged state of the text.
    std::u16string part;
    for (int i = line.start; i < line.start + line.length; ++i)
    {
        const char16_t c = content[static_cast<std::size_t>(i)];
        if (c == TextStories::kFootnoteCharacter)
        {
            UID footnote = Footnotes::GetFootnoteAt(doc, text, i);
            // A footnote character that marks no footnote and opens the text stands for the number
            // of the note the text itself belongs to, so the owner is used.
            if (footnote == kInvalidUID && i == 0)
                footnote = TextStories::GetOwner(doc, text);
            for (wchar_t digit : Footnotes::GetNumberText(doc, footnote))
                part += static_cast<char16_t>(digit);
        }
        else if (c == TextStories::kAnchorCharacter)
            part += u' ';
        else if (c != TextStories::kTableCharacter)
            part += c;
    }
    // Spaces and breaks are removed in any mix from the end: "one two " with a paragraph end gives
    // "one two". A line holding nothing else becomes empty, and AddLines then leaves it out.
    while (!part.empty() && (part.back() == u' ' || part.back() == TextStories::kParagraphEnd ||
                             part.back() == TextStories::kForcedLineBreak))
        part.pop_back();
    return juce::String(juce::CharPointer_UTF16(
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(part.c_str())))
        .toStdString();
}

void AddLines(const Document& doc, UID text, const std::vector<ComposedLine>& lines, std::vector<DrawOp>& ops,
              bool inTable = false)
{
    const std::u16string_view content = TextStories::GetTextView(doc, text);
    const double size = TextStories::GetPointSize(doc, text);
    for (const auto& line : lines)
    {
        // The box reaches from one point size above the baseline down to it: baseline 100 at size
        // 12 gives top 88 and height 12. Parts of letters below the baseline lie outside it.
        DrawOp op = MakeOp(DrawOp::Kind::Text, {line.left, line.baseline - size, line.width, size});
        op.baseline = line.baseline;
        op.pointSize = size;
        op.utf8 = LineText(doc, text, content, line);
        op.text = text;
        // The range covers the whole composed line, including characters that LineText dropped or
        // replaced, so its length can differ from that of the drawn string.
        op.textStart = line.start;
        op.textLength = line.length;
        op.inTable = inTable;
        if (!op.utf8.empty())
            ops.push_back(op);
    }
}

// A graphic's image placed in an area, clipped to the clip area; EPS files as grey placeholders.
void AddGraphic(const Document& doc, UID graphic, const Bounds& area, const Bounds& clip,
                std::vector<DrawOp>& ops)
{
    // The first link alone decides whether the graphic counts as EPS; a graphic without links is
    // treated as an image.
    const auto links = Links::GetLinks(doc, graphic);
    const bool eps =
        !links.empty() && Links::GetFileType(doc, Links::GetResource(doc, links.front())) == kFileTypeEPS;
    DrawOp op = MakeOp(eps ? DrawOp::Kind::Fill : DrawOp::Kind::Image, area, kPlaceholderGrey);
    op.clip = clip;
    // A placeholder can simply be cut to the visible part. An image keeps its full area, since
    // shrinking the rectangle would change its scale; the clip alone limits it.
    if (eps)
        op.rect = op.rect.getIntersection(clip);
    op.graphic = graphic;
    ops.push_back(op);
}

// The frame's share of its story: lines, table parts (cell borders, cell texts, graphic cells)
// and footnotes. The story is composed as far as the frame, not beyond.
void AddStory(const Document& doc, UID story, UID frame, std::vector<DrawOp>& ops)
{
    const ComposedStory composed = Composer::ComposeThrough(doc, story, frame);
    std::vector<ComposedLine> lines;
    // Composing through the frame also yields the lines of frames before it in the story; without
    // this filter they would be drawn again with this one. Table parts and footnotes are filtered
    // likewise.
    std::copy_if(composed.lines.begin(), composed.lines.end(), std::back_inserter(lines),
                 [frame](const ComposedLine& line) { return line.frame == frame; });
    AddLines(doc, story, lines, ops);
    for (const auto& part : composed.tables)
    {
        if (part.frame != frame)
            continue;
        for (const auto& cell : part.cells)
        {
            // A cell holds either text or an item with a graphic. The graphic is laid into the
            // cell less the inset on each side, not at its own bounds as in AddItem, and clipped
            // to the full cell.
            if (const UID text = Tables::GetCellText(doc, cell.cell); text != kInvalidUID)
                AddLines(doc, text, cell.lines, ops, true);
            else if (const UID graphic = Links::GetGraphic(doc, Tables::GetCellItem(doc, cell.cell));
                     graphic != kInvalidUID)
                AddGraphic(doc, graphic, cell.bounds.reduced(Composer::kCellInset), cell.bounds, ops);
            // Added after the cell's content so that the border lies on top; an empty cell gets
            // one too.
            DrawOp border = MakeOp(DrawOp::Kind::Stroke, cell.bounds, 0);
            border.strokeWeight = kCellBorderWeight;
            ops.push_back(border);
        }
    }
    for (const auto& note : composed.footnotes)
        if (note.frame == frame)
            AddLines(doc, Footnotes::GetText(doc, note.footnote), note.lines, ops);
}

// The order of the steps is the painting order: the fill has to come first, or it would cover the
// content, and the stroke last, so that content reaching the frame's edge does not hide it. Items
// that are neither group nor frame give nothing.
void AddItem(const Document& doc, UID item, std::vector<DrawOp>& ops)
{
    const auto type = doc.GetType(item);
    if (type == ObjectType::Group)
    {
        for (UID child : doc.GetPageItems(item))
            AddItem(doc, child, ops);
        return;
    }
    if (type != ObjectType::Frame)
        return;
    const Bounds frame = doc.GetBounds(item);
    if (const UID fill = PageItems::GetFill(doc, item); fill != kInvalidUID)
        ops.push_back(MakeOp(DrawOp::Kind::Fill, frame, Swatches::GetColour(doc, fill)));
    if (const UID graphic = Links::GetGraphic(doc, item); graphic != kInvalidUID)
        AddGraphic(doc, graphic, doc.GetBounds(graphic), frame, ops);
    if (const UID story = TextStories::GetStory(doc, item); story != kInvalidUID)
        AddStory(doc, story, item, ops);
    if (const UID attached = TextStories::GetAttachedStory(doc, item); attached != kInvalidUID)
        AddStory(doc, attached, item, ops);
    // A stroke swatch with a weight of 0 draws nothing.
    if (const UID stroke = PageItems::GetStroke(doc, item);
        stroke != kInvalidUID && PageItems::GetStrokeWeight(doc, item) > 0)
    {
        DrawOp op = MakeOp(DrawOp::Kind::Stroke, frame, Swatches::GetColour(doc, stroke));
        op.strokeWeight = PageItems::GetStrokeWeight(doc, item);
        ops.push_back(op);
    }
}
} // namespace

std::vector<DrawOp> PageContent::OfItem(const Document& doc, UID item)
{
    std::vector<DrawOp> ops;
    AddItem(doc, item, ops);
    return ops;
}

std::vector<DrawOp> PageContent::OfArea(const Document& doc, UID spread, const Bounds& area)
{
    // Master items are added before the spread's own items, so the latter are painted over them.
    std::vector<DrawOp> ops;
    // Master items show on each page of the spread that has a master applied, moved from the
    // master's first page to the page.
    for (UID page : doc.GetPages(spread))
    {
        const UID master = doc.GetType(page) == ObjectType::Page ? doc.GetAppliedMaster(page) : kInvalidUID;
        if (master == kInvalidUID || doc.GetPages(master).empty())
            continue;
        const auto origin = doc.GetBounds(doc.GetPages(master).front()).getTopLeft();
        const auto offset = doc.GetBounds(page).getTopLeft() - origin;
        for (UID item : doc.GetPageItems(master))
        {
            // The spread already holds a copy of an overridden item, and drawing both would show
            // it twice.
            if (MasterItems::IsOverridden(doc, page, item))
                continue;
            // Each operation is taken by value because it is moved for this page. Rectangle, clip
            // and baseline must move together: with an offset of (0, 800), text at baseline 100
            // goes to 900, and a clip left behind would cut an image away.
            for (DrawOp op : OfItem(doc, item))
            {
                op.rect = op.rect.translated(offset.x, offset.y);
                op.clip = op.clip.translated(offset.x, offset.y);
                op.baseline += offset.y;
                if (op.rect.intersects(area))
                    ops.push_back(op);
            }
        }
    }
    // Here the item's bounds decide, and all of its operations are then taken, even those outside
    // the area; for master items each moved operation is tested by itself.
    for (UID item : doc.GetPageItems(spread))
        if (doc.GetBounds(item).intersects(area))
            for (const DrawOp& op : OfItem(doc, item))
                ops.push_back(op);
    return ops;
}
} // namespace host
