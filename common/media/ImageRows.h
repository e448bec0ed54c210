#pragma once
// The rows of an image in the form it is re-encoded from (8-bit gray or RGB), seen as one pixmap
// of the whole image of which the rows asked for can be read. Either the image was decoded whole
// beforehand, or its compressed stream is decoded as its rows are asked for into a window that
// holds only those rows.

#include "common/media/MuPdfSupport.h"

#include <cstddef>
#include <vector>

namespace media
{
class ImageRows
{
public:
    virtual ~ImageRows() = default;

    // The whole image's pixmap: its size and form. Its rows can be read as Rows allows.
    virtual fz_pixmap* Pixmap() const = 0;
    // Rows first..end-1 can be read from Pixmap() until the next call; calls move down the
    // image, and rows before first are not asked for again. MuPDF errors are thrown as MuPdfError.
    virtual void Rows(int first, int end) = 0;
};

// An image decoded whole beforehand, already in its target form.
class DecodedImageRows final : public ImageRows
{
public:
    // Keeps its own reference to the pixmap.
    DecodedImageRows(fz_context* ctx, fz_pixmap* pixmap);

    fz_pixmap* Pixmap() const override { return pixmap_.get(); }
    void Rows(int, int) override {}

private:
    PixmapRef pixmap_;
};

// An image decoded from its compressed stream as its rows are asked for, and converted to device
// RGB unless it is gray or RGB already: the rows MuPDF would decode whole for an 8-bit image
// without a decode array, colour key or palette (CanStreamImage).
class StreamedImageRows final : public ImageRows
{
public:
    // samples: the colour space the stream's samples are in; the buffer stays alive and
    // unchanged meanwhile (its image is kept).
    StreamedImageRows(fz_context* ctx, fz_compressed_buffer* buffer, int width, int height,
                      fz_colorspace* samples);

    fz_pixmap* Pixmap() const override { return pixmap_.get(); }
    void Rows(int first, int end) override;

    // Rows the window holds memory for.
    int WindowRows() const { return static_cast<int>(window_.size() / stride_) - 2 * kSlackRows; }

    // Rows decoded at a time from a stream whose samples are converted to device RGB.
    static constexpr int kConvertRows = 16;

    // Rows of memory the window has beyond those asked for on either side: a read a row or two
    // outside them stays in the window's own memory, never another object's.
    static constexpr int kSlackRows = 4;

private:
    // The next count rows of the stream, in target form, to target.
    void Decode(unsigned char* target, int count);
    // Reads bytes of the stream's samples, zeros where the stream ends early.
    void Read(unsigned char* target, std::size_t bytes);

    fz_context* ctx_;
    int width_;
    int height_;
    fz_colorspace* samples_;
    bool convert_;
    std::size_t stride_;
    MuPdfRef<fz_stream, fz_drop_stream> stream_;
    bool ended_ = false;
    int decoded_ = 0; // rows read from the stream
    int first_ = 0;   // the window holds rows first_..decoded_-1
    std::vector<unsigned char> window_;
    PixmapRef raw_; // rows of the stream's samples being converted
    PixmapRef pixmap_;
};

// Whether the image's rows can be streamed as StreamedImageRows reads them, byte for byte what
// decoding it whole gives, taking its samples to be in the colour space samples.
bool CanStreamImage(fz_context* ctx, fz_image* image, fz_colorspace* samples);

// Whether the pixmap of an image in this colour space is re-encoded gray (else device RGB).
bool EncodedGray(fz_context* ctx, fz_colorspace* space);
} // namespace media
