#pragma once
// The small value types of annotation geometry: points, rectangles, colours and the start
// state of a drag. Coordinates are points in the spread's own space.

#include "common/NorlaSerializable.h"

class NorlaSerializer;

struct NorlaAnnotColor
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;
    friend bool operator==(const NorlaAnnotColor&, const NorlaAnnotColor&) = default;
};

class NorlaAnnotPoint : public NorlaSerializable
{
public:
    NorlaAnnotPoint() = default;
    NorlaAnnotPoint(double px, double py) : x(px), y(py) {}

    bool Write(NorlaSerializer& s) const override;
    bool Read(NorlaSerializer& s) override;

    // NaN never equals anything, as with plain doubles.
    friend bool operator==(const NorlaAnnotPoint& a, const NorlaAnnotPoint& b)
    {
        return a.x == b.x && a.y == b.y;
    }

    double x = 0.0;
    double y = 0.0;
};

struct NorlaAnnotRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Where a shape was when a drag began: its rectangle and its position.
class NorlaAnnotPlaceData
{
public:
    NorlaAnnotPlaceData(const NorlaAnnotRect& rect, const NorlaAnnotPoint& point) : rect_(rect), point_(point)
    {
    }

    void SetStartPoint(const NorlaAnnotPoint& point) { point_ = point; }
    const NorlaAnnotRect& GetRect() const { return rect_; }
    const NorlaAnnotPoint& GetStartPoint() const { return point_; }

private:
    NorlaAnnotRect rect_;
    NorlaAnnotPoint point_;
};

// A colour as four doubles r, g, b, a.
bool WriteAnnotColor(NorlaSerializer& s, const NorlaAnnotColor& colour);
bool ReadAnnotColor(NorlaSerializer& s, NorlaAnnotColor& colour);
