#pragma once
// Paths made only of axis-aligned rectangles and straight lines, as plug-ins' marks and boxes
// are, painted as rectangles: JUCE's path filling builds a coverage table for the whole clip,
// its rectangle filling only touches the pixels it covers. The covered area is the same.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace host
{
// Rectangles whose union is the area that filling or stroking a path covers. They may overlap.
// The buffers are kept from one path to the next.
class RectilinearArea
{
public:
    // A non-zero fill: every part of the path must be an axis-aligned rectangle or enclose
    // nothing. False for any other path (curves, slants, other polygons).
    bool OfFill(const juce::Path& path);
    // A mitered stroke with butt ends: every part must be made of axis-aligned lines meeting at
    // right angles or going straight on (a single line closed back on itself included). False
    // for any other path.
    bool OfStroke(const juce::Path& path, float width);

    const std::vector<juce::Rectangle<float>>& Rectangles() const { return rectangles_; }

private:
    struct Part
    {
        size_t begin = 0, end = 0;
        bool closed = false;
    };
    bool ReadParts(const juce::Path& path);
    bool AddStrokedPart(size_t begin, size_t end, bool closed, float width);
    void JoinNeighbours();

    std::vector<juce::Point<float>> points_;
    std::vector<Part> parts_;
    std::vector<juce::Rectangle<float>> rectangles_;
};
} // namespace host
