#include "host/output/GraphicsPort.h"

#include "host/output/RectilinearPath.h"

#include <algorithm>

namespace host
{
namespace
{
juce::uint8 Component(double value)
{
    return static_cast<juce::uint8>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}
} // namespace

void PathGraphicsPort::SaveState()
{
    saved_.push_back(state_);
    OnSave();
}

void PathGraphicsPort::RestoreState()
{
    if (saved_.empty())
        return; // an unbalanced restore leaves the port as it is
    state_ = saved_.back();
    saved_.pop_back();
    OnRestore();
}

void PathGraphicsPort::SetRGBColour(double red, double green, double blue)
{
    state_.colour = juce::Colour(Component(red), Component(green), Component(blue));
}

void PathGraphicsPort::SetLineWidth(double width)
{
    state_.lineWidth = static_cast<float>(std::max(0.0, width));
}

void PathGraphicsPort::NewPath()
{
    path_.clear();
    open_ = false;
}

void PathGraphicsPort::MoveTo(double x, double y)
{
    path_.startNewSubPath(static_cast<float>(x), static_cast<float>(y));
    open_ = true;
}

void PathGraphicsPort::LineTo(double x, double y)
{
    if (!open_)
    {
        MoveTo(x, y);
        return;
    }
    path_.lineTo(static_cast<float>(x), static_cast<float>(y));
}

void PathGraphicsPort::ClosePath()
{
    if (open_)
        path_.closeSubPath();
}

void PathGraphicsPort::RectanglePath(double x, double y, double width, double height)
{
    // A negative size reaches the other way from the corner.
    path_.addRectangle(juce::Rectangle<double>(juce::Point<double>(x, y), {x + width, y + height}).toFloat());
    open_ = false;
}

void PathGraphicsPort::Fill()
{
    if (!path_.isEmpty())
        Paint(path_, state_, true);
    NewPath();
}

void PathGraphicsPort::Stroke()
{
    if (!path_.isEmpty())
        Paint(path_, state_, false);
    NewPath();
}

void PathGraphicsPort::StrokeRectangle(double left, double top, double right, double bottom)
{
    juce::Path path;
    path.addRectangle(juce::Rectangle<double>(juce::Point<double>(left, top), {right, bottom}).toFloat());
    Paint(path, state_, false);
}

void PathGraphicsPort::FillRectangle(double left, double top, double right, double bottom)
{
    juce::Path path;
    path.addRectangle(juce::Rectangle<double>(juce::Point<double>(left, top), {right, bottom}).toFloat());
    Paint(path, state_, true);
}

void JuceGraphicsPort::Paint(const juce::Path& path, const State& state, bool fill)
{
    // Rectangles and straight lines (marks, frames, bands) go through JUCE's rectangle filling.
    if (fill ? rectilinear_.OfFill(path) : rectilinear_.OfStroke(path, state.lineWidth))
    {
        g_.setColour(state.colour);
        for (const auto& rectangle : rectilinear_.Rectangles())
            g_.fillRect(rectangle);
        return;
    }
    // A stroke is filled as its outline, as juce::Graphics::strokePath does; the outline's
    // storage is kept from one stroke to the next.
    if (!fill)
        juce::PathStrokeType(state.lineWidth, juce::PathStrokeType::mitered)
            .createStrokedPath(outline_, path, {}, g_.getInternalContext().getPhysicalPixelScaleFactor());
    const juce::Path& shape = fill ? path : outline_;
    // The renderer sweeps a coverage table as tall as the clip, whatever the shape's size: a
    // mark of a few pixels on a page would cost the page's height. Clipped to the shape's
    // bounds (which hold every pixel it touches), the same pixels cost only the shape's rows.
    const juce::Graphics::ScopedSaveState saved(g_);
    g_.reduceClipRegion(shape.getBounds().getSmallestIntegerContainer().expanded(1));
    g_.setColour(state.colour);
    g_.fillPath(shape);
}
} // namespace host
