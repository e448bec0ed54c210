/*
 * Lays out, draws, hit-tests and edits a rectangular note whose width and height may turn negative
 * while a handle is dragged past the opposite side. Setters store the value, mark the layout stale
 * where it matters and then notify; the next Draw rebuilds the lines through LayoutText, which
 * hands one newline-separated paragraph at a time to WrapParagraph. That guesses a break, measures
 * it and has LengthenLine or ShortenLine correct it word by word. Handle numbers tie HitTest to
 * DragHandle, and the record order ties Write to ReadFields.
 */
#include "common/annotations/NorlaAnnotTextShape.h"

#include "common/NorlaSerializer.h"
#include "common/annotations/NorlaDrawContext.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kTextPartVersion = 1;
constexpr double kHandleReach = 6.0;
// A full side, whereas kHandleReach counts from the centre: a handle is drawn 6 wide but answers
// over 12.
constexpr double kHandleSide = 6.0;
// For both sides together; Draw indents the text by half of it, 5, plus half the line width.
constexpr double kTextInset = 10.0;

bool IsSpace(wchar_t c)
{
    // Only the plain space breaks a line; a tab counts as part of a word.
    return c == L' ';
}

// Which sizes a handle changes: -1 takes the drag away, +1 adds it, 0 leaves the size; the
// position moves with the drag where the size shrinks with it.
struct HandleEffect
{
    int width;
    int height;
};

HandleEffect EffectOf(int code)
{
    // The codes are the index in HitTest's table plus 1. The body's 9 falls to the default, so
    // DragHandle leaves the box alone for it.
    switch (code)
    {
    case 1:
        return {-1, -1};
    case 2:
        return {0, -1};
    case 3:
        return {1, -1};
    case 4:
        return {-1, 0};
    case 5:
        return {1, 0};
    case 6:
        return {-1, 1};
    case 7:
        return {0, 1};
    case 8:
        return {1, 1};
    default:
        return {0, 0};
    }
}
} // namespace

NorlaAnnotTextShape::NorlaAnnotTextShape(double x, double y, double width, double height)
    : NorlaAnnotShape(kAnnotTextShape, x, y), width_(width), height_(height)
{
}

bool NorlaAnnotTextShape::Write(NorlaSerializer& s) const
{
    return NorlaAnnotShape::Write(s) && s.WriteInt32(kTextPartVersion) && s.WriteDouble(width_) &&
           s.WriteDouble(height_) && WriteAnnotColor(s, background_) && s.WriteDouble(fontSize_) &&
           s.WriteWString(text_) && WriteAnnotColor(s, textColour_);
}

bool NorlaAnnotTextShape::ReadFields(NorlaSerializer& s)
{
    int32_t version = 0;
    double fontSize = 0.0;
    std::wstring text;
    // The order must mirror Write. A failure midway leaves the fields read so far in place, so the
    // caller has to drop the shape.
    if (!NorlaAnnotShape::ReadFields(s) || !s.ReadInt32(version) || !s.ReadDouble(width_) ||
        !s.ReadDouble(height_) || !ReadAnnotColor(s, background_) || !s.ReadDouble(fontSize))
        return false;
    // The setter also marks the layout stale, which the direct reads of width_ and height_ do not.
    SetFontSize(fontSize);
    if (!s.ReadWString(text))
        return false;
    SetText(text);
    return ReadAnnotColor(s, textColour_);
}

void NorlaAnnotTextShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = GetX();
    y = GetY();
    w = width_;
    h = height_;
    // An x of 100 with a width of -40 is reported as x 60, width 40; the shape itself is not
    // changed.
    if (w < 0)
    {
        x += w;
        w = -w;
    }
    if (h < 0)
    {
        y += h;
        h = -h;
    }
}

void NorlaAnnotTextShape::GetInvalidBounds(double& x, double& y, double& w, double& h)
{
    GrownBounds(x, y, w, h);
}

void NorlaAnnotTextShape::Normalize()
{
    if (width_ < 0)
    {
        // Must run before the sign is flipped: adding the negative width is what carries x to the
        // real left edge.
        SetX(GetX() + width_);
        width_ = -width_;
        layoutNeeded_ = true;
        Notify();
    }
    if (height_ < 0)
    {
        SetY(GetY() + height_);
        height_ = -height_;
        layoutNeeded_ = true;
        Notify();
    }
}

bool NorlaAnnotTextShape::HitTest(int& code, double px, double py)
{
    code = kAnnotHitNothing;
    // Works on the signed sizes, so a box turned inside out answers only at its handles until
    // Normalize has run.
    const double x = GetX();
    const double y = GetY();
    const double w = width_;
    const double h = height_;
    const double handles[8][2] = {
        {x, y},     {x + w / 2, y},     {x + w, y},    {x, y + h / 2}, {x + w, y + h / 2},
        {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    // Handles go before the body and the first match wins: in a box 10 wide and high at the
    // origin, the point (5, 5) gives handle 1, not the body.
    for (int i = 0; i < 8; ++i)
    {
        const double hx = handles[i][0];
        const double hy = handles[i][1];
        if (px >= hx - kHandleReach && px <= hx + kHandleReach && py >= hy - kHandleReach &&
            py <= hy + kHandleReach)
        {
            code = i + 1;
            return true;
        }
    }
    if (px >= x && px <= x + w && py >= y && py <= y + h)
    {
        code = kAnnotHitBody;
        return true;
    }
    return false;
}

void NorlaAnnotTextShape::MoveBy(double dx, double dy)
{
    // The layout stays valid, since the lines hold offsets into the text and heights but no
    // positions.
    SetX(GetX() + dx);
    SetY(GetY() + dy);
}

void NorlaAnnotTextShape::DragHandle(int code, const NorlaAnnotPlaceData& start, double dx, double dy)
{
    // Everything is computed from the start of the drag, so dx and dy are totals and repeated
    // calls do not add up. Handle 1 dragged by (30, 10) from (100, 50) with a 200 x 80 box gives
    // (130, 60) and 170 x 70: the right edge stays at 300, the bottom at 130.
    const HandleEffect effect = EffectOf(code);
    const NorlaAnnotPoint& from = start.GetStartPoint();
    const NorlaAnnotRect& rect = start.GetRect();
    if (effect.width < 0)
        SetX(from.x + dx);
    if (effect.height < 0)
        SetY(from.y + dy);
    if (effect.width != 0)
        SetWidth(rect.width + effect.width * dx);
    if (effect.height != 0)
        SetHeight(rect.height + effect.height * dy);
}

void NorlaAnnotTextShape::SetLineWidth(double width)
{
    layoutNeeded_ = true;
    NorlaAnnotShape::SetLineWidth(width);
}

void NorlaAnnotTextShape::SetWidth(double width)
{
    width_ = width;
    layoutNeeded_ = true;
    // Last, so that whoever hears of the change finds the new width and the stale mark in place;
    // the other setters keep the same order.
    Notify();
}

void NorlaAnnotTextShape::SetHeight(double height)
{
    height_ = height;
    layoutNeeded_ = true;
    Notify();
}

void NorlaAnnotTextShape::SetText(const std::wstring& text)
{
    text_ = text;
    layoutNeeded_ = true;
    Notify();
}

void NorlaAnnotTextShape::SetFontSize(double size)
{
    fontSize_ = size;
    layoutNeeded_ = true;
    Notify();
}

void NorlaAnnotTextShape::SetBackgroundColor(const NorlaAnnotColor& colour)
{
    background_ = colour;
    Notify();
}

void NorlaAnnotTextShape::SetTextColor(const NorlaAnnotColor& colour)
{
    textColour_ = colour;
    Notify();
}

double NorlaAnnotTextShape::Measure(NorlaDrawContext& ctx, std::size_t start, std::size_t stop,
                                    double* height) const
{
    double w = 0.0;
    double h = 0.0;
    // A stop at or before start measures the empty text instead of letting the subtraction wrap
    // around.
    ctx.MeasureText(text_.substr(start, stop > start ? stop - start : 0), w, h, fontSize_);
    if (height != nullptr)
        *height = h;
    return w;
}

void NorlaAnnotTextShape::LayoutText(NorlaDrawContext& ctx)
{
    lines_.clear();
    const std::size_t length = text_.size();
    if (length > 0)
    {
        double y = 0.0;
        std::size_t pos = 0;
        std::size_t end = 0;
        do
        {
            // For "ab\n" the first pass takes [0, 2); the second starts at 3, the length, and
            // takes the empty paragraph [3, 3), after which the loop ends.
            end = pos < length ? text_.find(L'\n', pos) : std::wstring::npos;
            if (end == std::wstring::npos)
                end = length;
            if (!WrapParagraph(ctx, pos, end, y))
                break;
            pos = end + 1;
        } while (end < length);
    }
    layoutNeeded_ = false;
}

// The candidate break for a line that would end at i: at a space there, otherwise at the next
// space of the paragraph, or at its end.
std::size_t NorlaAnnotTextShape::BreakAt(std::size_t i, std::size_t end) const
{
    // The estimate may point past the paragraph; this test also keeps text_[i] within it.
    if (i + 1 > end)
        return end;
    if (IsSpace(text_[i]))
        return i;
    if (i + 1 == end)
        return end;
    for (std::size_t j = i + 1; j < end; ++j)
        if (IsSpace(text_[j]))
            return j;
    return end;
}

std::size_t NorlaAnnotTextShape::LengthenLine(NorlaDrawContext& ctx, std::size_t s, std::size_t e,
                                              std::size_t end, double width, double availW) const
{
    std::size_t kept = e;
    for (std::size_t current = e; current + 1 < end && width < availW;)
    {
        // Searching from current + 1 steps over the space at current, so each turn moves on by at
        // least one character. kept follows only while the longer line still fits.
        const std::size_t next = BreakAt(current + 1, end);
        width = Measure(ctx, s, next);
        if (width < availW)
            kept = next;
        current = next;
    }
    return kept;
}

std::size_t NorlaAnnotTextShape::ShortenLine(NorlaDrawContext& ctx, std::size_t s, std::size_t e,
                                             double width, double availW) const
{
    std::size_t kept = e;
    while (kept > s && width > availW)
    {
        std::size_t back = kept - 1;
        if (!IsSpace(text_[back]) && back != 0)
        {
            // Back to the start of the last word, then to the space before it. In "one two three"
            // with s 0, an end of 13 becomes 7, then 3, then 0, which tells the caller that no
            // word fits.
            std::size_t j = back;
            while (j > 0 && !IsSpace(text_[j - 1]))
                --j;
            back = j > 0 ? j - 1 : 0;
        }
        kept = back;
        if (kept <= s)
            break;
        width = Measure(ctx, s, kept);
    }
    return kept;
}

bool NorlaAnnotTextShape::WrapParagraph(NorlaDrawContext& ctx, std::size_t first, std::size_t end, double& y)
{
    // Twice the margin m in Draw; the two must change together. A line width of 2 gives 12 here
    // and 6 there.
    const double inset = GetLineWidth() + kTextInset;
    // The absolute sizes make a box turned inside out wrap just as it will once normalized.
    const double availW = std::fabs(width_) - inset;
    const double availH = std::fabs(height_) - inset;
    if (availW <= 0 || availH <= 0)
        return false;

    // Characters per line, estimated from the average width of the text's first characters.
    const std::size_t k = std::min<std::size_t>(end, 10);
    double sh = 0.0;
    const double sw = Measure(ctx, 0, k, &sh);
    std::size_t est = 0;
    if (k != 0)
    {
        const double average = sw / static_cast<double>(k);
        // Happens when the context measures nothing; dividing by it must be avoided, and the
        // paragraph gets no lines.
        if (average == 0.0)
            return true;
        // 180 available at an average of 6 gives 30 characters. This is only the first try for
        // each line, so a poor average costs extra measuring.
        est = static_cast<std::size_t>(static_cast<unsigned>(availW / average));
        if (est == 0)
            return true;
        est = std::min(est, end);
        if (est >= 2 && IsSpace(text_[est - 1]))
            --est;
    }
    // k is 0 only when end is 0, and then first equals end too, so an est of 0 never reaches the
    // loop, where s + est - 1 could wrap around.
    if (first == end)
    {
        lines_.push_back({end, 0, sh});
        return true;
    }

    for (std::size_t s = first;;)
    {
        std::size_t e = BreakAt(s + est - 1, end);
        double mh = 0.0;
        const double mw = Measure(ctx, s, e, &mh);
        // False also ends LayoutText: the paragraphs after this one are left out, while the lines
        // already stored are kept.
        if (y + mh > availH)
            return false;
        y += mh;

        const std::size_t kept =
            mw < availW ? LengthenLine(ctx, s, e, end, mw, availW) : ShortenLine(ctx, s, e, mw, availW);
        // Not even one word fits. Going on would store an empty line and never advance s.
        if (kept <= s)
            return false;
        lines_.push_back({s, kept - s, mh});

        std::size_t next = kept;
        // Spaces at the break belong to neither line, so the next one starts with a word.
        while (next < end && IsSpace(text_[next]))
            ++next;
        if (next >= end)
            return true;
        s = next;
    }
}

void NorlaAnnotTextShape::Draw(NorlaDrawContext& ctx)
{
    if (layoutNeeded_)
        LayoutText(ctx);
    // The normalized box, because the fill, the frame and the text origin need the real top-left
    // corner.
    double bx = 0, by = 0, bw = 0, bh = 0;
    GetBounds(bx, by, bw, bh);
    ctx.SetColor(background_.r, background_.g, background_.b, background_.a);
    ctx.FillRect(bx, by, bw, bh);
    const NorlaAnnotColor& line = GetColor();
    ctx.SetColor(line.r, line.g, line.b, line.a);
    ctx.SetLineWidth(GetLineWidth());
    ctx.StrokeRect(bx, by, bx + bw, by + bh);
    ctx.SetColor(textColour_.r, textColour_.g, textColour_.b, textColour_.a);
    const double m = GetLineWidth() * 0.5 + 5.0;
    double yy = m;
    for (const AnnotationTextLine& l : lines_)
    {
        if (l.length == 0)
            continue;
        // Added before drawing, because DrawText takes the baseline and not the top of the line.
        yy += l.height;
        ctx.DrawText(text_.substr(l.start, l.length), fontSize_, bx + m, by + yy);
    }
}

void NorlaAnnotTextShape::DrawSelection(NorlaDrawContext& ctx)
{
    NorlaAnnotShape::DrawSelection(ctx);
    double x = 0, y = 0, w = 0, h = 0;
    GetBounds(x, y, w, h);
    const double half = kHandleSide / 2;
    const double points[8][2] = {
        {x, y},     {x + w / 2, y},     {x + w, y},    {x, y + h / 2}, {x + w, y + h / 2},
        {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    // The colour is set again for each handle, since the white fill and the blue frame share one
    // current colour.
    for (const auto& p : points)
    {
        ctx.SetLineWidth(0.0);
        ctx.SetColor(1.0, 1.0, 1.0);
        ctx.FillRect(p[0] - half, p[1] - half, kHandleSide, kHandleSide);
        ctx.SetColor(0.0, 0.0, 1.0);
        ctx.StrokeRect(p[0] - half, p[1] - half, p[0] + half, p[1] + half);
    }
}
