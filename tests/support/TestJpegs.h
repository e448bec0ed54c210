#pragma once
// JPEG files made at test time with the image library: photograph-like fields of colour with a
// little grain, in gray, RGB or CMYK, so that decoders have real work and neighbouring rows differ.

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testjpeg
{
enum class Colours
{
    Gray,
    Rgb,
    Cmyk,
};

inline std::string Photo(int width, int height, int seed, Colours colours = Colours::Rgb, int quality = 85)
{
    static const bool ready = []
    {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    (void)ready;
    const std::string map = colours == Colours::Gray ? "I" : colours == Colours::Cmyk ? "CMYK" : "RGB";
    const std::size_t n = map.size();
    std::vector<unsigned char> samples(static_cast<std::size_t>(width) * height * n);
    uint32_t noise = 977u * static_cast<uint32_t>(seed + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (std::size_t c = 0; c < n; ++c)
            {
                noise = noise * 1103515245u + 12345u;
                const int base =
                    (x / (6 + static_cast<int>(c)) + y / (4 + static_cast<int>(c)) + seed * 37) % 256;
                samples[(static_cast<std::size_t>(y) * width + x) * n + c] =
                    static_cast<unsigned char>((base + static_cast<int>(noise >> 29)) % 256);
            }
    Magick::Image image(width, height, map, Magick::CharPixel, samples.data());
    if (colours == Colours::Gray)
        image.type(Magick::GrayscaleType);
    image.magick("JPEG");
    image.quality(quality);
    Magick::Blob blob;
    image.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}
} // namespace testjpeg
