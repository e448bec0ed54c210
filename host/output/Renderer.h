#pragma once
// The host's software renderer: items and page areas drawn with juce::Graphics into ARGB
// images (no display needed), at a scale and a resolution in pixels per inch.

#include "host/model/Document.h"
#include "host/model/PageContent.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace host
{
class TARVO_HOST_API Renderer
{
public:
    // The item's bounds on a transparent background; an invalid image when the item has no
    // area to draw (under one pixel either way).
    static juce::Image RenderItem(const Document& doc, UID item, double scaleX, double scaleY,
                                  double resolution);
    // An area of a spread (spread coordinates), pages white, pasteboard transparent.
    static juce::Image RenderArea(const Document& doc, UID spread, const Bounds& area, double scale,
                                  double resolution);
    static juce::Image RenderArea(const Document& doc, UID spread, const Bounds& area, double scaleX,
                                  double scaleY, double resolution);
    static juce::Image RenderPage(const Document& doc, UID page, double scale, double resolution);

    // Called before and after each text line is drawn (the text adornments of the screen).
    struct TextHooks
    {
        std::function<void(const DrawOp&)> before;
        std::function<void(const DrawOp&)> after;
    };
    // Draws the operations with the graphics context in spread coordinates.
    static void Draw(juce::Graphics& g, const Document& doc, const std::vector<DrawOp>& ops,
                     const TextHooks* hooks = nullptr);
    // Atomically (temporary file, then rename); false when the file cannot be written.
    static bool WritePng(const juce::Image& image, const juce::File& file);
};
} // namespace host
