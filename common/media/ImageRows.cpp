#include "common/media/ImageRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace media
{
namespace
{

struct FrameSize
{
    int width = 0;
    int height = 0;
};

// The size a JPEG stream's frame header declares; none when there is no frame header.
std::optional<FrameSize> JpegFrameSize(const unsigned char* data, std::size_t length)
{
    std::size_t at = 2;
    while (at + 9 <= length && data[at] == 0xFF)
    {
        const unsigned char marker = data[at + 1];
        const std::size_t segment = (std::size_t{data[at + 2]} << 8) | data[at + 3];
        // Start-of-frame markers; C4, C8 and CC share their range but are not.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return FrameSize{(data[at + 7] << 8) | data[at + 8], (data[at + 5] << 8) | data[at + 6]};
        at += 2 + segment;
    }
    return std::nullopt;
}

// Stream kinds whose decoder hands out the rows as they are; the others are decoded whole by
// MuPDF's own image loaders.
bool IsRowStream(int type)
{
    switch (type)
    {
    case FZ_IMAGE_RAW:
    case FZ_IMAGE_FLATE:
    case FZ_IMAGE_LZW:
    case FZ_IMAGE_RLD:
    case FZ_IMAGE_JPEG:
        return true;
    default:
        return false;
    }
}
} // namespace

bool EncodedGray(fz_context* ctx, fz_colorspace* space)
{
    return fz_colorspace_is_gray(ctx, space);
}

DecodedImageRows::DecodedImageRows(fz_context* ctx, fz_pixmap* pixmap)
    : pixmap_(ctx, fz_keep_pixmap(ctx, pixmap))
{
}

StreamedImageRows::StreamedImageRows(fz_context* ctx, fz_compressed_buffer* buffer, int width, int height,
                                     fz_colorspace* samples)
    : ctx_(ctx), width_(width), height_(height), samples_(samples),
      convert_(!EncodedGray(ctx, samples) && samples != fz_device_rgb(ctx)),
      stride_(static_cast<std::size_t>(width) * (EncodedGray(ctx, samples) ? 1 : 3)), stream_(ctx),
      window_(2 * kSlackRows * stride_), raw_(ctx), pixmap_(ctx)
{
    MuPdfCall(ctx_,
              [&]
              {
                  int noSubsampling = 0;
                  stream_.reset(fz_open_image_decomp_stream_from_buffer(ctx_, buffer, &noSubsampling));
                  // The samples are pointed at the window's rows on every call (given none, MuPDF
                  // would allocate the whole image's).
                  pixmap_.reset(fz_new_pixmap_with_data(ctx_, convert_ ? fz_device_rgb(ctx_) : samples_,
                                                        width_, height_, nullptr, 0,
                                                        static_cast<int>(stride_), window_.data()));
              });
}

void StreamedImageRows::Read(unsigned char* target, std::size_t bytes)
{
    std::size_t got = 0;
    if (!ended_)
    {
        MuPdfCall(ctx_, [&] { got = fz_read(ctx_, stream_.get(), target, bytes); });
        ended_ = got < bytes;
    }
    // A stream that ends early reads as zeros, as MuPDF pads a truncated image.
    std::memset(target + got, 0, bytes - got);
}

void StreamedImageRows::Decode(unsigned char* target, int count)
{
    if (!convert_)
    {
        Read(target, static_cast<std::size_t>(count) * stride_);
        return;
    }
    for (int done = 0; done < count;)
    {
        const int rows = std::min(kConvertRows, count - done);
        if (raw_.get() == nullptr || raw_->h != rows)
            MuPdfCall(ctx_, [&] { raw_.reset(fz_new_pixmap(ctx_, samples_, width_, rows, nullptr, 0)); });
        Read(raw_->samples, static_cast<std::size_t>(raw_->stride) * rows);
        PixmapRef converted(ctx_);
        MuPdfCall(ctx_,
                  [&]
                  {
                      converted.reset(fz_convert_pixmap(ctx_, raw_.get(), fz_device_rgb(ctx_), nullptr,
                                                        nullptr, fz_default_color_params, 1));
                  });
        for (int y = 0; y < rows; ++y, ++done)
            std::memcpy(target + done * stride_, converted->samples + y * converted->stride, stride_);
    }
}

void StreamedImageRows::Rows(int first, int end)
{
    end = std::clamp(end, 0, height_);
    first = std::clamp(first, 0, end);
    // Rows no longer asked for go; those still held move to the window's start.
    const int keep = std::clamp(first, first_, decoded_);
    unsigned char* start = window_.data() + kSlackRows * stride_;
    if (keep > first_)
    {
        std::memmove(start, start + static_cast<std::size_t>(keep - first_) * stride_,
                     static_cast<std::size_t>(decoded_ - keep) * stride_);
        first_ = keep;
    }
    // Rows passed over are decoded, a few at a time, and dropped.
    while (decoded_ < first)
    {
        const int count = std::min(first - decoded_, std::max(1, WindowRows()));
        Decode(start, count);
        first_ = decoded_ += count;
    }
    if (end > decoded_)
    {
        const std::size_t needed = static_cast<std::size_t>(end - first_ + 2 * kSlackRows) * stride_;
        if (window_.size() < needed)
            window_.resize(needed);
        Decode(window_.data() + static_cast<std::size_t>(kSlackRows + decoded_ - first_) * stride_,
               end - decoded_);
        decoded_ = end;
    }
    // MuPDF reads row y at samples + y * stride: the window's first row is row first_. Counted
    // in integers, since the start of the whole image lies before the window.
    pixmap_->samples = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(window_.data()) +
                                                        kSlackRows * stride_ - first_ * stride_);
}

bool CanStreamImage(fz_context* ctx, fz_image* image, fz_colorspace* samples)
{
    fz_compressed_buffer* buffer = fz_compressed_image_buffer(ctx, image);
    if (buffer == nullptr || buffer->buffer == nullptr || !IsRowStream(buffer->params.type))
        return false;
    if (image->bpc != 8 || image->imagemask || image->use_colorkey || image->use_decode || image->decoded ||
        image->scalable || image->w < 1 || image->h < 1)
        return false;
    if (samples == nullptr || fz_colorspace_is_indexed(ctx, samples) ||
        fz_colorspace_n(ctx, samples) != image->n)
        return false;
    if (buffer->params.type == FZ_IMAGE_JPEG)
    {
        // MuPDF mends a frame header whose height is missing or too large, and inverts CMYK where
        // the image says so; such streams are decoded whole.
        if (image->invert_cmyk_jpeg && fz_colorspace_is_cmyk(ctx, samples))
            return false;
        const auto frame = JpegFrameSize(buffer->buffer->data, buffer->buffer->len);
        if (!frame || frame->width != image->w || frame->height != image->h)
            return false;
    }
    return true;
}
} // namespace media
