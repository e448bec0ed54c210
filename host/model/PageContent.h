#pragma once
// What is drawn for items, in spread coordinates and in stacking order: fills, strokes, text
// lines and placed images, each image clipped to its frame. The software renderer and the PDF
// writer both draw from this list, so a page looks the same on screen and in its PDF.

#include "host/model/Document.h"

#include <string>
#include <vector>

namespace host
{
struct DrawOp
{
    enum class Kind
    {
        Fill,
        Stroke,
        Text,
        Image,
    };
    Kind kind = Kind::Fill;
    // Fill and stroke area, image area, or the text line's box.
    Bounds rect;
    // Where an image is clipped (its frame).
    Bounds clip;
    uint32_t rgb = 0;
    double strokeWeight = 0.0;
    double baseline = 0.0;
    double pointSize = 0.0;
    std::string utf8;
    UID graphic = kInvalidUID;
    // A text line: the text it shows (a story, a cell's or a footnote's text), its characters
    // and whether it lies in a table cell, for the drawing hooks of text.
    UID text = kInvalidUID;
    int textStart = 0;
    int textLength = 0;
    bool inTable = false;
};

class TARVO_HOST_API PageContent
{
public:
    // The item and everything in it.
    static std::vector<DrawOp> OfItem(const Document& doc, UID item);
    // Every item of the spread that touches the area, master items of its pages first.
    static std::vector<DrawOp> OfArea(const Document& doc, UID spread, const Bounds& area);
};
} // namespace host
