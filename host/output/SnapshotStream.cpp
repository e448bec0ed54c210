/*
 * Renders an item, encodes it as PNG in memory and hands the bytes over in one write, so a failed
 * encoding leaves the stream untouched.
 */
#include "host/output/SnapshotStream.h"

#include "host/output/Renderer.h"

#include <juce_graphics/juce_graphics.h>

namespace host
{
IXferBytes::~IXferBytes() = default;

bool WriteSnapshotPngToStream(const Document& document, UID item, double scaleX, double scaleY,
                              double resolution, IXferBytes& stream)
{
    const juce::Image image = Renderer::RenderItem(document, item, scaleX, scaleY, resolution);
    if (!image.isValid())
        return false;
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, bytes) || bytes.getDataSize() == 0)
        return false;
    const auto size = static_cast<uint32_t>(bytes.getDataSize());
    // A short write counts as failure.
    return stream.Write(bytes.getData(), size) == size;
}
} // namespace host
