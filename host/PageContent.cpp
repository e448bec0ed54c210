/*
 * Turns page items into a flat list of draw operations, for one item or for an area of a spread.
 * AddItem flattens groups and emits for a frame its fill, graphic, text lines and stroke, in that
 * order. For an area, the items of applied masters come first, moved to each page, and the
 * spread's own items follow.
 */
#include "PageContent.h"

#include "Composer.h"
#include "Links.h"
#include "PageItems.h"
#include "TextStories.h"
#include "TextStyles.h"

namespace host
{
namespace
{
constexpr uint32_t kPlaceholderGrey = 0xC8C8C8;

DrawOp MakeOp(DrawOp::Kind kind, const Bounds& rect, uint32_t rgb = 0)
{
    DrawOp op;
    op.kind = kind;
    op.rect = rect;
    op.rgb = rgb;
    return op;
}

// The line's length includes its break character, so breaks and trailing spaces are cut off:
// "Hello", a space and a paragraph end give "Hello". An anchor character becomes a space, as it
// only marks the place of an item.
std::string LineText(const std::u16string& text, const ComposedLine& line)
{
    std::u16string part =
        text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
    while (!part.empty() && (part.back() == u' ' || part.back() == TextStories::kParagraphEnd ||
                             part.back() == TextStories::kForcedLineBreak))
        part.pop_back();
    for (auto& c : part)
        if (c == TextStories::kAnchorCharacter)
            c = u' ';
    return juce::String(juce::CharPointer_UTF16(
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(part.c_str())))
        .toStdString();
}

void AddItem(const Document& doc, UID item, std::vector<DrawOp>& ops)
{
    const auto type = doc.GetType(item);
    if (type == ObjectType::Group)
    {
        for (UID child : doc.GetPageItems(item))
            AddItem(doc, child, ops);
        return;
    }
    // A graphic yields nothing by itself; it is emitted with the frame that holds it.
    if (type != ObjectType::Frame)
        return;
    const Bounds frame = doc.GetBounds(item);
    if (const UID fill = PageItems::GetFill(doc, item); fill != kInvalidUID)
        ops.push_back(MakeOp(DrawOp::Kind::Fill, frame, Swatches::GetColour(doc, fill)));
    if (const UID graphic = Links::GetGraphic(doc, item); graphic != kInvalidUID)
    {
        const auto links = Links::GetLinks(doc, graphic);
        const bool eps =
            !links.empty() && Links::GetFileType(doc, Links::GetResource(doc, links.front())) == kFileTypeEPS;
        // An EPS becomes a grey rectangle cut to the frame. Other graphics keep their full bounds
        // in rect and leave the cropping to clip.
        DrawOp op =
            MakeOp(eps ? DrawOp::Kind::Fill : DrawOp::Kind::Image, doc.GetBounds(graphic), kPlaceholderGrey);
        op.clip = frame;
        if (eps)
            op.rect = op.rect.getIntersection(frame);
        op.graphic = graphic;
        ops.push_back(op);
    }
    if (const UID story = TextStories::GetStory(doc, item); story != kInvalidUID)
    {
        const std::u16string text = TextStories::GetText(doc, story);
        const double size = TextStories::GetPointSize(doc, story);
        for (const auto& line : Composer::LinesInFrame(doc, item))
        {
            // The box ends at the baseline: baseline 100 with size 12 gives a top of 88 and a
            // height of 12.
            DrawOp op = MakeOp(DrawOp::Kind::Text, {line.left, line.baseline - size, line.width, size});
            op.baseline = line.baseline;
            op.pointSize = size;
            op.utf8 = LineText(text, line);
            if (!op.utf8.empty())
                ops.push_back(op);
        }
    }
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
    std::vector<DrawOp> ops;
    // Master items show on each page of the spread that has a master applied, moved from the
    // master's first page to the page.
    for (UID page : doc.GetPages(spread))
    {
        const UID master = doc.GetType(page) == ObjectType::Page ? doc.GetAppliedMaster(page) : kInvalidUID;
        // A master without pages has no origin to measure from, and front() below needs an
        // element.
        if (master == kInvalidUID || doc.GetPages(master).empty())
            continue;
        const auto origin = doc.GetBounds(doc.GetPages(master).front()).getTopLeft();
        // With the master's page at 0, 0 and this page at 600, 0, an item at x 50 moves to 650.
        // Clip and baseline have to move along with rect; the baseline is a y value and takes
        // offset.y alone.
        const auto offset = doc.GetBounds(page).getTopLeft() - origin;
        for (UID item : doc.GetPageItems(master))
            for (DrawOp op : OfItem(doc, item))
            {
                op.rect = op.rect.translated(offset.x, offset.y);
                op.clip = op.clip.translated(offset.x, offset.y);
                op.baseline += offset.y;
                if (op.rect.intersects(area))
                    ops.push_back(op);
            }
    }
    // Here the whole item is tested once by its bounds, while master content is tested operation
    // by operation after the move.
    for (UID item : doc.GetPageItems(spread))
        if (doc.GetBounds(item).intersects(area))
            for (const DrawOp& op : OfItem(doc, item))
                ops.push_back(op);
    return ops;
}
} // namespace host
