#pragma once
// Downsamples an image a strip of rows at a time with MuPDF's own scaler, so that the result is
// byte for byte what scaling the whole image at once gives: each strip is the whole image's
// scaling clipped to those rows, computed from the source rows that contribute to them, which
// are all the source holds meanwhile.

#include "common/media/ImageRows.h"

#include <cstddef>

namespace media
{
class StripScaler
{
public:
    // The source scaled to width x height (each at least 1).
    StripScaler(fz_context* ctx, ImageRows& source, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Samples a pixel: those of the source pixmap.
    int Components() const;

    // Scaled rows made per call of MuPDF's scaler, whose source rows are held for the call. Each
    // call makes its column weights again and scales the source rows it shares with the call
    // before again, so calls are not made too small.
    static constexpr int kRowsPerCall = 64;

    // Scaled rows begin..end-1 into rows, stride bytes apart; strips are asked for top to bottom.
    // MuPDF errors are thrown as MuPdfError.
    void Scale(int begin, int end, unsigned char* rows, std::ptrdiff_t stride);

    // The source rows that scaled rows begin..end-1 are computed from, with a margin for the
    // scaler's rounding: [first, end).
    struct Span
    {
        int first = 0;
        int end = 0;
    };
    Span SourceRows(int begin, int end) const;

private:
    fz_context* ctx_;
    ImageRows& source_;
    int width_;
    int height_;
};
} // namespace media
