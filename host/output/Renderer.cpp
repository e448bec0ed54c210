/*
 * Draws page content into ARGB images in memory. A request for an item, page or area works out a
 * canvas size from the area and resolution, puts the transform from spread coordinates to pixels
 * on the graphics context, and runs a list of operations through one shared drawing loop. The
 * methods keep no state, and an invalid image tells the caller that nothing was rendered. Writing
 * a PNG is a separate step, which refuses such an image.
 */
#include "host/output/Renderer.h"

#include "host/kernel/TextFromBytes.h"
#include "host/model/Links.h"
#include "host/text/PinnedFont.h"

#include <cmath>

namespace host
{
namespace
{
juce::Colour ColourOf(uint32_t rgb)
{
    return juce::Colour(static_cast<juce::uint8>(rgb >> 16), static_cast<juce::uint8>(rgb >> 8),
                        static_cast<juce::uint8>(rgb));
}

juce::Rectangle<float> Float(const Bounds& b)
{
    return b.toFloat();
}

// Each side is rounded up so that a partly covered last pixel is kept, less 1e-6 so that rounding
// noise does not add one. An area 72 wide at scale 1 and 300 pixels per inch gives 300 pixels;
// 72.1 gives 301.
juce::Image Canvas(const Bounds& area, double sx, double sy, double resolution,
                   juce::AffineTransform& toPixels)
{
    const double fx = sx * resolution / 72.0, fy = sy * resolution / 72.0;
    const int w = static_cast<int>(std::ceil(area.getWidth() * fx - 1e-6));
    const int h = static_cast<int>(std::ceil(area.getHeight() * fy - 1e-6));
    if (w < 1 || h < 1 || w > 20000 || h > 20000)
        return {};
    // Moves first and scales after, so the area's top left corner lands on pixel 0, 0. With the
    // left edge at 100 and fx 2, x 110 becomes 20.
    toPixels =
        juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY()))
            .scaled(static_cast<float>(fx), static_cast<float>(fy));
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}
} // namespace

void Renderer::Draw(juce::Graphics& g, const Document& doc, const std::vector<DrawOp>& ops,
                    const TextHooks* hooks)
{
    for (const DrawOp& op : ops)
    {
        switch (op.kind)
        {
        case DrawOp::Kind::Fill:
            g.setColour(ColourOf(op.rgb));
            g.fillRect(Float(op.rect));
            break;
        case DrawOp::Kind::Stroke:
            g.setColour(ColourOf(op.rgb));
            g.drawRect(Float(op.rect), static_cast<float>(op.strokeWeight));
            break;
        case DrawOp::Kind::Text:
        {
            if (hooks != nullptr && hooks->before)
                hooks->before(op);
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText(PinnedFont::Get(op.pointSize), StringFromUtf8(op.utf8),
                                 static_cast<float>(op.rect.getX()), static_cast<float>(op.baseline));
            // Set after the hook has run, so a colour the hook leaves on the context does not
            // reach the text.
            g.setColour(juce::Colours::black);
            glyphs.draw(g);
            if (hooks != nullptr && hooks->after)
                hooks->after(op);
            break;
        }
        case DrawOp::Kind::Image:
            if (const juce::Image image = Links::LoadImage(doc, op.graphic); image.isValid())
            {
                // Undone at the end of this block, so one image's clip does not cut off later
                // operations.
                juce::Graphics::ScopedSaveState state(g);
                g.reduceClipRegion(Float(op.clip).getSmallestIntegerContainer());
                g.drawImage(image, Float(op.rect), juce::RectanglePlacement::stretchToFit);
            }
            break;
        }
    }
}

juce::Image Renderer::RenderItem(const Document& doc, UID item, double scaleX, double scaleY,
                                 double resolution)
{
    const auto type = doc.GetType(item);
    if (type != ObjectType::Frame && type != ObjectType::Group)
        return {};
    const Bounds area = doc.GetBounds(item);
    juce::AffineTransform toPixels;
    juce::Image image = Canvas(area, scaleX, scaleY, resolution, toPixels);
    if (!image.isValid())
        return {};
    juce::Graphics g(image);
    g.addTransform(toPixels);
    Draw(g, doc, PageContent::OfItem(doc, item));
    return image;
}

juce::Image Renderer::RenderArea(const Document& doc, UID spread, const Bounds& area, double scale,
                                 double resolution)
{
    return RenderArea(doc, spread, area, scale, scale, resolution);
}

juce::Image Renderer::RenderArea(const Document& doc, UID spread, const Bounds& area, double scaleX,
                                 double scaleY, double resolution)
{
    juce::AffineTransform toPixels;
    juce::Image image = Canvas(area, scaleX, scaleY, resolution, toPixels);
    if (!image.isValid())
        return {};
    juce::Graphics g(image);
    g.addTransform(toPixels);
    // The pages go down before the content, which the white would otherwise cover.
    g.setColour(juce::Colours::white);
    for (UID page : doc.GetPages(spread))
        g.fillRect(Float(doc.GetBounds(page)));
    Draw(g, doc, PageContent::OfArea(doc, spread, area));
    return image;
}

juce::Image Renderer::RenderPage(const Document& doc, UID page, double scale, double resolution)
{
    return RenderArea(doc, doc.GetParent(page), doc.GetBounds(page), scale, resolution);
}

bool Renderer::WritePng(const juce::Image& image, const juce::File& file)
{
    if (!image.isValid() || !file.getParentDirectory().isDirectory())
        return false;
    juce::TemporaryFile temporary(file);
    {
        // The stream has its own block so that the file is closed before it replaces the target;
        // some systems refuse to move an open file.
        juce::FileOutputStream out(temporary.getFile());
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream(image, out))
            return false;
        out.flush();
        // Buffered bytes can fail as late as the flush, so the status is read after it. An early
        // return leaves the target as it was.
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace host
