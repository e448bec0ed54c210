/*
 * Keeps the points of a drawn curve and derives from them the control points and the box used for
 * drawing and hit testing. Adding, moving or reading points marks the geometry stale; the next
 * request for control points or bounds recomputes both, control points first because the bounds
 * are built from them. A curve of fewer than three points is neither drawn nor hit. Otherwise each
 * inner point owns two consecutive control points, and Draw and ComputeBounds must index them
 * alike.
 */
#include "common/annotations/NorlaAnnotBezier.h"

#include "common/NorlaSerializer.h"
#include "common/annotations/NorlaDrawContext.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kCurvePartVersion = 1;
constexpr uint32_t kPointBytes = 16;

struct Range
{
    double min;
    double max;
    void Extend(double v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

// Widens the range by the segment's ends and by its turning point, where the derivative is zero.
// For 0, 10, 0 the denominator is -20 and t is 0.5, so the range reaches 5, not the control value
// 10.
void ExtendQuadratic(Range& r, double q0, double q1, double q2)
{
    r.Extend(q0);
    r.Extend(q2);
    const double den = q0 - 2.0 * q1 + q2;
    // The three values are evenly spaced, so the segment runs straight from end to end and the
    // ends are its extremes.
    if (den == 0.0)
        return;
    const double t = (q0 - q1) / den;
    if (t >= 0.0 && t <= 1.0)
        r.Extend((1 - t) * (1 - t) * q0 + 2 * (1 - t) * t * q1 + t * t * q2);
}

void ExtendCubic(Range& r, double c0, double c1, double c2, double c3)
{
    r.Extend(c0);
    r.Extend(c3);
    const double a = -c0 + 3 * c1 - 3 * c2 + c3;
    if (a == 0.0)
        return;
    const double d = c1 * c1 + c2 * c2 - c0 * c2 - c1 * c2 - c1 * c3 + c0 * c3;
    // The derivative has no real root, so the curve never turns back and its ends are the
    // extremes.
    if (d < 0.0)
        return;
    // The root is taken in single precision, as the stored records' bounds always were.
    const double s = static_cast<double>(std::sqrt(static_cast<float>(d)));
    for (double root : {2 * c1 - c0 - c2 - s, 2 * c1 - c0 - c2 + s})
    {
        const double t = root / a;
        if (t >= 0.0 && t <= 1.0)
        {
            const double u = 1 - t;
            r.Extend(u * u * u * c0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * c3);
        }
    }
}
} // namespace

NorlaAnnotBezier::NorlaAnnotBezier(double x, double y) : NorlaAnnotShape(kAnnotBezier, x, y)
{
    // The first point is the shape's own position. In a shape made for reading, ReadFields
    // replaces it.
    AddPoint(x, y);
}

bool NorlaAnnotBezier::Write(NorlaSerializer& s) const
{
    if (!NorlaAnnotShape::Write(s) || !s.WriteInt32(kCurvePartVersion) ||
        !s.WriteInt32(static_cast<int32_t>(points_.size())))
        return false;
    for (const NorlaAnnotPoint& p : points_)
        if (!p.Write(s))
            return false;
    return true;
}

bool NorlaAnnotBezier::ReadFields(NorlaSerializer& s)
{
    int32_t version = 0;
    int32_t count = 0;
    if (!NorlaAnnotShape::ReadFields(s) || !s.ReadInt32(version) || !s.ReadInt32(count))
        return false;
    // A count beyond the bytes left is refused before anything is allocated.
    if (count < 0 || static_cast<uint64_t>(count) * kPointBytes > s.Remaining())
        return false;
    // Reserved, not sized: zeroing points about to be overwritten costs as much as reading them.
    std::vector<NorlaAnnotPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        NorlaAnnotPoint p;
        if (!p.Read(s))
            return false;
        points.push_back(p);
    }
    // The old points are replaced only once all new ones were read; a record that breaks off
    // leaves them in place, though the base fields may have changed by then.
    points_ = std::move(points);
    geometryStale_ = true;
    Notify();
    return true;
}

void NorlaAnnotBezier::AddPoint(double x, double y)
{
    const NorlaAnnotPoint point(x, y);
    if (points_.empty() || !(points_.back() == point))
        points_.push_back(point);
    geometryStale_ = true;
    Notify();
}

void NorlaAnnotBezier::EnsureGeometry() const
{
    if (!geometryStale_)
        return;
    geometryStale_ = false;
    ComputeControlPoints();
}

// Puts two control points beside each inner point, on a line through it parallel to the chord
// between its neighbours, so that the segments meet there without a kink. Each lies at half the
// neighbour's distance measured along the chord. For (0,0), (4,3), (10,0) the distances are 4 and
// 6, giving (2,3) and (7,3).
void NorlaAnnotBezier::ComputeControlPoints() const
{
    const std::size_t n = points_.size();
    if (n < 3)
        return;
    controlPoints_.clear();
    controlPoints_.reserve(2 * (n - 2));
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        const NorlaAnnotPoint& prev = points_[i - 1];
        const NorlaAnnotPoint& cur = points_[i];
        const NorlaAnnotPoint& next = points_[i + 1];
        const double dx = next.x - prev.x;
        const double dy = next.y - prev.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // When both neighbours coincide there is no chord to follow; a zero direction avoids
        // dividing by zero and puts both control points on the point itself.
        const double ux = len == 0.0 ? 0.0 : dx / len;
        const double uy = len == 0.0 ? 0.0 : dy / len;
        const double a = std::fabs((cur.x - prev.x) * ux + (cur.y - prev.y) * uy);
        const double b = std::fabs((next.x - cur.x) * ux + (next.y - cur.y) * uy);
        controlPoints_.emplace_back(cur.x - ux * a / 2, cur.y - uy * a / 2);
        controlPoints_.emplace_back(cur.x + ux * b / 2, cur.y + uy * b / 2);
    }
    ComputeBounds();
}

void NorlaAnnotBezier::ComputeBounds() const
{
    const std::size_t n = points_.size();
    if (n < 3)
        return;
    const auto& p = points_;
    const auto& c = controlPoints_;
    Range rx{p[0].x, p[0].x};
    Range ry{p[0].y, p[0].y};
    ExtendQuadratic(rx, p[0].x, c[0].x, p[1].x);
    ExtendQuadratic(ry, p[0].y, c[0].y, p[1].y);
    for (std::size_t i = 2; i + 1 < n; ++i)
    {
        // The segment from point i-1 to point i takes the second control point of i-1 and the
        // first of i: for i = 2 these are c[1] and c[2].
        const NorlaAnnotPoint& b = c[2 * (i - 2) + 1];
        const NorlaAnnotPoint& a = c[2 * (i - 1)];
        ExtendCubic(rx, p[i - 1].x, b.x, a.x, p[i].x);
        ExtendCubic(ry, p[i - 1].y, b.y, a.y, p[i].y);
    }
    // With three points the loop above does not run, and the curve is just the two quadratic end
    // segments.
    ExtendQuadratic(rx, p[n - 2].x, c.back().x, p[n - 1].x);
    ExtendQuadratic(ry, p[n - 2].y, c.back().y, p[n - 1].y);
    minX_ = rx.min;
    maxX_ = rx.max;
    minY_ = ry.min;
    maxY_ = ry.max;
}

void NorlaAnnotBezier::GetBounds(double& x, double& y, double& w, double& h)
{
    EnsureGeometry();
    x = minX_;
    y = minY_;
    w = maxX_ - minX_;
    h = maxY_ - minY_;
}

void NorlaAnnotBezier::GetInvalidBounds(double& x, double& y, double& w, double& h)
{
    GrownBounds(x, y, w, h);
}

bool NorlaAnnotBezier::HitTest(int& code, double px, double py)
{
    code = kAnnotHitNothing;
    double x = 0, y = 0, w = 0, h = 0;
    // The whole grown box counts as a hit, not just the line, which makes thin curves easier to
    // pick.
    GetInvalidBounds(x, y, w, h);
    if (points_.size() < 3 || px < x || px > x + w || py < y || py > y + h)
        return false;
    code = kAnnotHitBody;
    return true;
}

void NorlaAnnotBezier::MoveBy(double dx, double dy)
{
    // These setters change only the stored position, so the points are shifted by the same offset
    // below.
    SetX(GetX() + dx);
    SetY(GetY() + dy);
    for (NorlaAnnotPoint& p : points_)
    {
        p.x += dx;
        p.y += dy;
    }
    geometryStale_ = true;
}

void NorlaAnnotBezier::MoveTo(double x, double y)
{
    // Expressed as an offset so that the points travel with the position: from (10,10) to (15,12)
    // each point moves by (5,2).
    MoveBy(x - GetX(), y - GetY());
}

void NorlaAnnotBezier::Draw(NorlaDrawContext& ctx)
{
    const NorlaAnnotColor& colour = GetColor();
    ctx.SetColor(colour.r, colour.g, colour.b, colour.a);
    ctx.SetLineWidth(GetLineWidth());
    const std::size_t n = points_.size();
    if (n < 3)
        return;
    const auto& p = points_;
    // Fetched through the getter, which refreshes stale geometry; the member itself could still
    // describe the points before a change.
    const auto& c = GetControlPoints();
    ctx.NewPath();
    ctx.MoveTo(p[0].x, p[0].y);
    ctx.QuadTo(c[0].x, c[0].y, p[1].x, p[1].y);
    for (std::size_t i = 2; i + 1 < n; ++i)
    {
        const NorlaAnnotPoint& b = c[2 * (i - 2) + 1];
        const NorlaAnnotPoint& a = c[2 * (i - 1)];
        ctx.CurveTo(b.x, b.y, a.x, a.y, p[i].x, p[i].y);
    }
    ctx.QuadTo(c.back().x, c.back().y, p[n - 1].x, p[n - 1].y);
    ctx.Stroke();
}
