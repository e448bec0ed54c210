#pragma once
// One image's new JPEG 2000 stream, made on the calling thread from its rows downsampled and
// encoded a strip at a time: whatever the image's size, about one strip of the scaled image, the
// source rows it is made from and the codec's working data for it are held at once.

#include "common/media/ImageRows.h"

#include <cstddef>
#include <vector>

namespace media
{
// The image's rows (gray or RGB, with or without alpha) scaled to width x height and encoded at
// the quality (Jpeg2000Encoder.h). Throws MuPdfError or std::runtime_error.
std::vector<unsigned char> ReencodeImage(fz_context* ctx, ImageRows& rows, int width, int height,
                                         int quality);

// Rows a strip of an encoded image of that width and samples a pixel: about a fixed number of
// bytes, a whole number of code-block heights.
int StripRows(int width, int components);

// About the memory re-encoding an image takes: ReencodeImage's for an image of sourceWidth x
// sourceHeight pixels of components samples (as encoded) scaled to width x height; streamed: its
// rows are decoded as they are needed (from sourceComponents samples), else the image is held
// decoded whole; and the image's own.
struct ReencodeSize
{
    int sourceWidth = 0;
    int sourceHeight = 0;
    int sourceComponents = 0;
    int components = 0;
    int width = 0;
    int height = 0;
    bool streamed = false;
    std::size_t imageBytes = 0; // what the image itself holds meanwhile: its compressed data or pixels
};
std::size_t ReencodeWorkingBytes(const ReencodeSize& size);
} // namespace media
