#pragma once
// JPEG 2000 (JP2) encoding in memory with OpenJPEG: the image library of the system has no JP2
// coder of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media
{
struct Jpeg2000Input
{
    int width = 0;
    int height = 0;
    int colourComponents = 3;               // 1 gray or 3 RGB
    bool alpha = false;                     // one more component after the colour ones
    const unsigned char* samples = nullptr; // interleaved 8-bit components, rows of width pixels
    std::ptrdiff_t stride = 0;
};

// Quality q of 2..100 gives one layer at the compression ratio 100/q, so 100 is lossless;
// any other value leaves OpenJPEG's own default (lossless). Throws std::runtime_error with
// OpenJPEG's complaint when the encoding fails.
std::vector<unsigned char> EncodeJpeg2000(const Jpeg2000Input& input, int quality);

inline bool QualityIsPassedOn(int quality)
{
    return quality >= 2 && quality <= 100;
}
} // namespace media
