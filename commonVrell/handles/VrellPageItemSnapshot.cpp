// Snapshots of a page item: PNG files, the appearance fingerprint, and a placed image's pixels.
#include "commonVrell/handles/VrellPageItem.h"

#include "host/model/Links.h"
#include "host/output/Renderer.h"

#include "common/Encodings.h"
#include "common/TextConversions.h"

#include <Magick++.h>

#include <algorithm>
#include <mutex>

namespace
{
// Colour channels (alpha aside) of a host colour kind.
int ColourChannels(int kind)
{
    switch (kind)
    {
    case 1:
        return 1;
    case 2:
    case 8:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

void InitialiseMagick()
{
    static std::once_flag once;
    // Magick++ has to be initialised before its images are used; call_once makes that happen a
    // single time, even when several threads export at once.
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}
} // namespace

// The target folder must exist, as it is not created here. The higher of the two resolutions is
// used, so 72 with a minimum of 150 renders at 150. The value of fitToBounds does not affect the
// picture.
bool VrellPageItem::WriteSnapshotPNG(const std::wstring& path, bool fitToBounds, double scaleX, double scaleY,
                                     double resolution, double minimumResolution) const
{
    const host::Document* doc = Doc();
    const juce::File file(juce::String(path.c_str()));
    if (doc == nullptr || !file.getParentDirectory().isDirectory())
        return false;
    (void)fitToBounds;
    const juce::Image image =
        host::Renderer::RenderItem(*doc, uid_, scaleX, scaleY, std::max(resolution, minimumResolution));
    return host::Renderer::WritePng(image, file);
}

std::string VrellPageItem::GetSnapshotHash() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return {};
    // Scale and resolution are fixed, because hashes can be compared only between renderings of
    // the same size. Changing them changes the hashes.
    const juce::Image image = host::Renderer::RenderItem(*doc, uid_, 1.0, 1.0, 72.0);
    if (!image.isValid())
        return {};
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // Hashes the raw bitmap rows at their full stride, so the value depends on the pixel layout in
    // memory as well as on the colours.
    return Sha1Base64(reinterpret_cast<const char*>(pixels.data),
                      static_cast<std::size_t>(pixels.lineStride) * static_cast<std::size_t>(pixels.height));
}

// Exports the first child's pixels, provided it is a graphic. The four output values are set only
// after the file is written, so a false return leaves them untouched.
bool VrellPageItem::ExportImagePixels(const std::wstring& path, int& width, int& height, double& xResolution,
                                      double& yResolution) const
{
    const host::Document* doc = Doc();
    const host::UIDRef child = GetFirstChild();
    if (doc == nullptr || child.IsNull() || doc->GetType(child.uid) != host::ObjectType::Graphic)
        return false;
    const host::ImageInfo info = host::Links::GetImageInfo(*doc, child.uid);
    // Channels beyond those of the colour kind mean alpha. Kind 2 with 4 channels is read as RGBA
    // and with 3 as RGB; kind 4 with 4 channels has no extra one and is read as RGB.
    const bool alpha = info.channels > ColourChannels(info.colourKind);
    const int channels = alpha ? 4 : 3;
    const std::vector<uint8_t> pixels = host::Links::ReadPixels(*doc, child.uid, channels);
    if (pixels.empty())
        return false;
    // The resolutions are 16.16 fixed-point numbers: 4718592 / 65536 = 72.
    const double xDpi = info.xResolution / 65536.0, yDpi = info.yResolution / 65536.0;
    InitialiseMagick();
    // The channel map must agree with the count given to ReadPixels, since Magick takes width x
    // height x channels bytes from the buffer.
    Magick::Image image(static_cast<unsigned>(info.width), static_cast<unsigned>(info.height),
                        alpha ? "RGBA" : "RGB", Magick::CharPixel, pixels.data());
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    // The file gets whole numbers for its density, while the caller receives the unrounded values.
    image.density(
        Magick::Geometry(static_cast<unsigned>(std::lround(xDpi)), static_cast<unsigned>(std::lround(yDpi))));
    image.write(WideToUtf8(path));
    width = info.width;
    height = info.height;
    xResolution = xDpi;
    yResolution = yDpi;
    return true;
}
