#pragma once
// JPEG 2000 (JP2) encoding in memory with OpenJPEG: the image library of the system has no JP2
// coder of its own. An image is encoded a strip of rows at a time, each strip a tile as wide as
// the image, so that the codec holds one strip's working data whatever the image's height; an
// image of one strip is encoded as it would be whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media
{
struct Jpeg2000Layout
{
    int width = 0;
    int height = 0;
    int colourComponents = 3; // 1 gray or 3 RGB
    bool alpha = false;       // one more component after the colour ones
    int stripRows = 0;        // rows a strip; 0 (or the height or more): one strip

    int Components() const { return colourComponents + (alpha ? 1 : 0); }
    int RowsPerStrip() const { return stripRows > 0 && stripRows < height ? stripRows : height; }
};

// Quality q of 2..100 gives one layer at the compression ratio 100/q, so 100 is lossless;
// any other value leaves OpenJPEG's own default (lossless).
inline bool QualityIsPassedOn(int quality)
{
    return quality >= 2 && quality <= 100;
}

class Jpeg2000StripEncoder
{
public:
    // Throws std::runtime_error with OpenJPEG's complaint when the set-up fails.
    Jpeg2000StripEncoder(const Jpeg2000Layout& layout, int quality);
    ~Jpeg2000StripEncoder();
    Jpeg2000StripEncoder(const Jpeg2000StripEncoder&) = delete;
    Jpeg2000StripEncoder& operator=(const Jpeg2000StripEncoder&) = delete;

    // The next strip's rows (the last strip: the rows left), interleaved 8-bit components, rows
    // stride bytes apart. Throws std::runtime_error when the encoding fails.
    void Write(const unsigned char* samples, std::ptrdiff_t stride);
    // After the last strip: the JP2 file. Throws std::runtime_error when a strip is missing.
    std::vector<unsigned char> Finish();

    // About what the codec holds while it encodes a strip of this layout.
    static std::size_t WorkingBytes(const Jpeg2000Layout& layout);

private:
    struct Codec;
    std::unique_ptr<Codec> codec_;
};

struct Jpeg2000Input
{
    int width = 0;
    int height = 0;
    int colourComponents = 3;
    bool alpha = false;
    const unsigned char* samples = nullptr; // interleaved 8-bit components, rows of width pixels
    std::ptrdiff_t stride = 0;
};

// The whole image as one strip. Throws std::runtime_error when the encoding fails.
std::vector<unsigned char> EncodeJpeg2000(const Jpeg2000Input& input, int quality);
} // namespace media
