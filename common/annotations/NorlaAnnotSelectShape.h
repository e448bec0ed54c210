/*
 * Keeps one corner in the base class and the extent here, so a drag can resize the rectangle
 * without moving that corner.
 */
#pragma once
// The select tracker's rubber band: a black hairline rectangle as dragged, never stored.

#include "common/annotations/NorlaAnnotShape.h"

class NorlaAnnotSelectShape : public NorlaAnnotShape
{
public:
    NorlaAnnotSelectShape(double x, double y, double width, double height)
        : NorlaAnnotShape(kAnnotSelectShape, x, y), width_(width), height_(height)
    {
    }

    void Draw(NorlaDrawContext& ctx) override;
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void GetInvalidBounds(double& x, double& y, double& w, double& h) override { GetBounds(x, y, w, h); }

    // Unlike the base setters, these do not call Notify. A negative extent is kept as given.
    void SetWidth(double width) { width_ = width; }
    void SetHeight(double height) { height_ = height; }

private:
    double width_;
    double height_;
};
