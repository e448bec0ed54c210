#include "host/output/RectilinearPath.h"

#include <algorithm>

namespace host
{
namespace
{
using Point = juce::Point<float>;
using Rect = juce::Rectangle<float>;

bool AxisAligned(Point a, Point b)
{
    return a.x == b.x || a.y == b.y;
}

// The rectangle whose corners the four points are, in order round it.
bool RectangleOf(const Point* p, size_t n, Rect& rect)
{
    if (n != 4)
        return false;
    const bool firstVertical = p[0].x == p[1].x;
    for (size_t i = 0; i < 4; ++i)
    {
        const Point a = p[i], b = p[(i + 1) % 4];
        const bool vertical = a.x == b.x && a.y != b.y;
        const bool horizontal = a.y == b.y && a.x != b.x;
        // Sides alternate between the two axes.
        if (!(vertical || horizontal) || vertical != (firstVertical == (i % 2 == 0)))
            return false;
    }
    rect = Rect::leftTopRightBottom(std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y),
                                    std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y));
    return true;
}

// Whether every corner lies on one axis-aligned line (the part encloses nothing).
bool OnOneLine(const Point* p, size_t n)
{
    const auto sameX = [&](const Point& q) { return q.x == p[0].x; };
    const auto sameY = [&](const Point& q) { return q.y == p[0].y; };
    return std::all_of(p, p + n, sameX) || std::all_of(p, p + n, sameY);
}

// A line of the given width between two points on one axis, ends cut square at the points.
Rect LineBody(Point a, Point b, float width)
{
    const float half = width / 2;
    if (a.y == b.y)
        return Rect::leftTopRightBottom(std::min(a.x, b.x), a.y - half, std::max(a.x, b.x), a.y + half);
    return Rect::leftTopRightBottom(a.x - half, std::min(a.y, b.y), a.x + half, std::max(a.y, b.y));
}

// The turn from one axis-aligned line to the next: a right angle takes the mitered corner's
// square, going straight on takes nothing; going back is not a rectilinear stroke.
enum class Turn
{
    Straight,
    Corner,
    Back
};

Turn TurnAt(Point before, Point at, Point after)
{
    const Point in = at - before, out = after - at;
    if ((in.x == 0) != (out.x == 0))
        return Turn::Corner;
    return (in.x * out.x + in.y * out.y) > 0 ? Turn::Straight : Turn::Back;
}
// Two rectangles of one height side by side (or one width one above the other) that touch or
// overlap cover exactly the rectangle around both.
bool Joinable(const Rect& a, const Rect& b)
{
    if (a.getY() == b.getY() && a.getBottom() == b.getBottom())
        return a.getX() <= b.getRight() && b.getX() <= a.getRight();
    if (a.getX() == b.getX() && a.getRight() == b.getRight())
        return a.getY() <= b.getBottom() && b.getY() <= a.getBottom();
    return false;
}
} // namespace

void RectilinearArea::JoinNeighbours()
{
    // Fewer rectangles to fill, and no edge blended twice where a line meets its corner.
    for (bool joined = true; joined;)
    {
        joined = false;
        for (size_t i = 0; i < rectangles_.size(); ++i)
            for (size_t j = i + 1; j < rectangles_.size(); ++j)
                if (Joinable(rectangles_[i], rectangles_[j]))
                {
                    rectangles_[i] = rectangles_[i].getUnion(rectangles_[j]);
                    rectangles_.erase(rectangles_.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    --j;
                }
    }
}

bool RectilinearArea::ReadParts(const juce::Path& path)
{
    points_.clear();
    parts_.clear();
    rectangles_.clear();
    juce::Path::Iterator it(path);
    while (it.next())
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            parts_.push_back({points_.size(), points_.size() + 1, false});
            points_.emplace_back(it.x1, it.y1);
            break;
        case juce::Path::Iterator::lineTo:
            if (parts_.empty())
                parts_.push_back({points_.size(), points_.size(), false});
            // A line to where the part already is adds no corner.
            if (parts_.back().end == parts_.back().begin || points_.back() != Point(it.x1, it.y1))
            {
                points_.emplace_back(it.x1, it.y1);
                parts_.back().end = points_.size();
            }
            break;
        case juce::Path::Iterator::closePath:
            if (!parts_.empty())
                parts_.back().closed = true;
            break;
        default:
            return false; // a curve
        }
    }
    return true;
}

bool RectilinearArea::OfFill(const juce::Path& path)
{
    if (!path.isUsingNonZeroWinding() || !ReadParts(path))
        return false;
    for (const Part& part : parts_)
    {
        const Point* p = points_.data() + part.begin;
        size_t n = part.end - part.begin;
        // A fill closes every part; one whose corners lie on a line covers nothing.
        if (n > 1 && p[0] == p[n - 1])
            --n;
        if (n < 3 || OnOneLine(p, n))
            continue;
        Rect rect;
        if (!RectangleOf(p, n, rect))
            return false;
        rectangles_.push_back(rect);
    }
    JoinNeighbours();
    return true;
}

bool RectilinearArea::AddStrokedPart(size_t begin, size_t end, bool closed, float width)
{
    const Point* p = points_.data() + begin;
    size_t n = end - begin;
    if (closed && n > 2 && p[0] == p[n - 1])
        --n;
    if (n < 2)
        return true; // a lone point strokes nothing with butt ends
    for (size_t i = 0; i + 1 < n; ++i)
        if (!AxisAligned(p[i], p[i + 1]))
            return false;
    if (n == 2)
    {
        rectangles_.push_back(LineBody(p[0], p[1], width)); // closed, it goes back over itself
        return true;
    }
    if (closed && !AxisAligned(p[n - 1], p[0]))
        return false;
    const size_t lines = closed ? n : n - 1;
    // Lines shorter than the width make JUCE's outline cross itself, and what it then fills is
    // not the plain union: such paths take the general way.
    for (size_t i = 0; i < lines; ++i)
        if (p[i].getDistanceFrom(p[(i + 1) % n]) < width)
            return false;
    for (size_t i = 0; i < lines; ++i)
        rectangles_.push_back(LineBody(p[i], p[(i + 1) % n], width));
    // Joins: every corner of a closed part, the inner corners of an open one.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
    {
        const Turn turn = TurnAt(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
        if (turn == Turn::Back)
            return false;
        if (turn == Turn::Corner)
            rectangles_.push_back(Rect(p[i].x - width / 2, p[i].y - width / 2, width, width));
    }
    return true;
}

bool RectilinearArea::OfStroke(const juce::Path& path, float width)
{
    if (width <= 0 || !ReadParts(path))
        return false;
    for (const Part& part : parts_)
        if (!AddStrokedPart(part.begin, part.end, part.closed, width))
            return false;
    JoinNeighbours();
    return true;
}
} // namespace host
