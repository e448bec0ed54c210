#include "common/media/ImageReencoder.h"

#include "common/media/Jpeg2000Encoder.h"
#include "common/media/StripScaler.h"

#include <algorithm>

namespace media
{
namespace
{
// A strip's scaled samples: small enough that the codec's working data for it (about eleven times
// as much) stays a few megabytes, large enough that the strips' own overhead does not show.
constexpr std::size_t kStripBytes = 512 * 1024;
// OpenJPEG's code-blocks are 64 rows high.
constexpr int kCodeBlockRows = 64;
} // namespace

int StripRows(int width, int components)
{
    const std::size_t rowBytes =
        static_cast<std::size_t>(std::max(1, width)) * static_cast<std::size_t>(std::max(1, components));
    const int rows = static_cast<int>(std::min<std::size_t>(kStripBytes / rowBytes, 1 << 20));
    return std::max(kCodeBlockRows, rows / kCodeBlockRows * kCodeBlockRows);
}

std::vector<unsigned char> ReencodeImage(fz_context* ctx, ImageRows& rows, int width, int height, int quality)
{
    StripScaler scaler(ctx, rows, width, height);
    const fz_pixmap* source = rows.Pixmap();
    Jpeg2000Layout layout;
    layout.width = scaler.Width();
    layout.height = scaler.Height();
    layout.alpha = source->alpha != 0;
    layout.colourComponents = source->n - source->alpha;
    layout.stripRows = StripRows(layout.width, layout.Components());
    Jpeg2000StripEncoder encoder(layout, quality);
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(layout.width) * layout.Components();
    std::vector<unsigned char> strip(static_cast<std::size_t>(stride) * layout.RowsPerStrip());
    for (int begin = 0; begin < layout.height; begin += layout.RowsPerStrip())
    {
        const int end = std::min(layout.height, begin + layout.RowsPerStrip());
        scaler.Scale(begin, end, strip.data(), stride);
        encoder.Write(strip.data(), stride);
    }
    return encoder.Finish();
}

std::size_t ReencodeWorkingBytes(const ReencodeSize& size)
{
    Jpeg2000Layout layout;
    layout.width = std::max(1, size.width);
    layout.height = std::max(1, size.height);
    layout.colourComponents = std::max(1, size.components);
    layout.stripRows = StripRows(layout.width, layout.Components());
    const std::size_t scaledRow = static_cast<std::size_t>(layout.width) * layout.Components();
    const std::size_t sourceRow = static_cast<std::size_t>(std::max(1, size.sourceWidth)) *
                                  static_cast<std::size_t>(std::max(1, size.components));
    // The strip, the scaler's output for one call, and the codec.
    std::size_t bytes = scaledRow * (layout.RowsPerStrip() + StripScaler::kRowsPerCall) +
                        Jpeg2000StripEncoder::WorkingBytes(layout);
    if (size.streamed)
    {
        // The source rows one call reads (a scaled row covers sourceHeight / height of them, and
        // the filter as many again), and a conversion's rows of the stream's samples.
        const std::size_t perRow =
            static_cast<std::size_t>(std::max(1, size.sourceHeight) / std::max(1, size.height) + 1);
        const std::size_t window = (StripScaler::kRowsPerCall + 4) * perRow + 8;
        const std::size_t rawRow = static_cast<std::size_t>(std::max(1, size.sourceWidth)) *
                                   static_cast<std::size_t>(std::max(1, size.sourceComponents));
        bytes += window * sourceRow + StreamedImageRows::kConvertRows * (rawRow + sourceRow);
    }
    else
    {
        bytes += sourceRow * static_cast<std::size_t>(std::max(1, size.sourceHeight));
    }
    return bytes + size.imageBytes;
}
} // namespace media
