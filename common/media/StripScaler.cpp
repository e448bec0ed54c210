#include "common/media/StripScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// MuPDF 1.21 builds this but leaves it out of its public headers.
extern "C" fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                                      const fz_irect* clip);

namespace media
{
namespace
{
// Source rows beyond the scaler's reach on either side, against its float rounding.
constexpr int kMargin = 3;
} // namespace

StripScaler::StripScaler(fz_context* ctx, ImageRows& source, int width, int height)
    : ctx_(ctx), source_(source), width_(std::max(1, width)), height_(std::max(1, height))
{
}

int StripScaler::Components() const
{
    return source_.Pixmap()->n;
}

StripScaler::Span StripScaler::SourceRows(int begin, int end) const
{
    // The scaler's filter reaches one scaled row either side of a row's centre, widened to the
    // source rows that one scaled row covers when shrinking; each scaled row then reads a run of
    // maxRun source rows, moved up to stay inside the image.
    const int sourceHeight = source_.Pixmap()->h;
    const double perRow = static_cast<double>(sourceHeight) / height_;
    const double reach = std::max(1.0, perRow);
    const int maxRun = std::min(sourceHeight, static_cast<int>(std::ceil(2.0 * std::max(1.0, perRow))));
    const auto centre = [&](int row) { return (row + 0.5) * perRow - 0.5; };
    Span span;
    span.first = static_cast<int>(std::floor(centre(begin) - reach)) - kMargin;
    span.first = std::clamp(std::min(span.first, sourceHeight - maxRun - kMargin), 0, sourceHeight);
    span.end = static_cast<int>(std::ceil(centre(end - 1) + reach)) + maxRun + kMargin;
    span.end = std::clamp(span.end, 0, sourceHeight);
    return span;
}

void StripScaler::Scale(int begin, int end, unsigned char* rows, std::ptrdiff_t stride)
{
    fz_pixmap* source = source_.Pixmap();
    for (int first = begin; first < end; first += kRowsPerCall)
    {
        const int last = std::min(end, first + kRowsPerCall);
        const Span span = SourceRows(first, last);
        source_.Rows(span.first, span.end);
        PixmapRef scaled(ctx_);
        // The clip is in the scaled image's place, which starts where the source does.
        const fz_irect clip{source->x, source->y + first, source->x + width_, source->y + last};
        MuPdfCall(ctx_,
                  [&]
                  {
                      scaled.reset(fz_scale_pixmap(ctx_, source, static_cast<float>(source->x),
                                                   static_cast<float>(source->y), static_cast<float>(width_),
                                                   static_cast<float>(height_), &clip));
                      if (scaled.get() == nullptr || scaled->w != width_ || scaled->h != last - first ||
                          scaled->n != source->n)
                          fz_throw(ctx_, FZ_ERROR_GENERIC, "cannot scale image to %dx%d", width_, height_);
                  });
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * scaled->n;
        for (int y = first; y < last; ++y)
            std::memcpy(rows + (y - begin) * stride, scaled->samples + (y - first) * scaled->stride,
                        rowBytes);
    }
}
} // namespace media
