/*
 * Draws the dragged rectangle and reports its bounds, both from the inherited position and its own
 * width and height.
 */
#include "common/annotations/NorlaAnnotSelectShape.h"

#include "common/annotations/NorlaDrawContext.h"

void NorlaAnnotSelectShape::Draw(NorlaDrawContext& ctx)
{
    ctx.SetColor(0.0, 0.0, 0.0);
    ctx.SetLineWidth(0.0);
    ctx.StrokeRect(GetX(), GetY(), GetX() + width_, GetY() + height_);
}

void NorlaAnnotSelectShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = GetX();
    y = GetY();
    w = width_;
    h = height_;
}
