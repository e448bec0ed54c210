/*
 * Reads an image's size, channels, colour kind, resolution and ICC profile flag from its headers,
 * without decoding any pixels. Probe picks a reader by the file type the caller names, and that
 * reader gives up when the opening bytes do not match its format. What a header does not state
 * keeps the default of ImageInfo. Probe finally drops a result whose size or resolution is not
 * positive, so the PNG, JPEG and GIF readers leave that test to it.
 */
#include "host/model/ImageProbe.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <regex>

namespace host
{
namespace
{
// The casts come before the shifts so that a first byte of 0x80 or more is not shifted into the
// sign bit of an int.
uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t BigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Resolutions are kept as 16.16 fixed point: 72 dpi becomes 72 * 65536 = 4718592.
int32_t Fixed(double dpi)
{
    return static_cast<int32_t>(std::lround(dpi * 65536.0));
}

std::optional<ImageInfo> ProbePng(const uint8_t* data, std::size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 33 bytes are the signature (8) and a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. The fixed offsets below rely on this test.
    if (size < 33 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    ImageInfo info;
    // A value above 2147483647 turns negative here and is then dropped by Probe.
    info.width = static_cast<int>(BigEndian32(data + 16));
    info.height = static_cast<int>(BigEndian32(data + 20));
    const uint8_t colourType = data[25];
    // Grey, RGB, palette, grey + alpha, RGBA.
    info.colourKind = colourType == 0 || colourType == 4 ? 1 : 2;
    // A palette image (type 3) counts as three channels, those of its palette colours.
    info.channels = colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 6 ? 4 : 3;
    // A chunk takes 12 bytes besides its data. The loop condition keeps size - at - 12 from
    // wrapping below zero, and a chunk that runs past the end stops the walk but keeps what was
    // found.
    for (std::size_t at = 8; at + 12 <= size;)
    {
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12)
            break;
        const uint8_t* type = data + at + 4;
        // The ninth data byte is the unit, and only 1, the metre, gives a usable density. 2835
        // pixels per metre * 0.0254 is 72.009 dpi.
        if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9 && data[at + 16] == 1)
        {
            // Pixels per metre.
            info.xResolution = Fixed(BigEndian32(data + at + 8) * 0.0254);
            info.yResolution = Fixed(BigEndian32(data + at + 12) * 0.0254);
        }
        if (std::memcmp(type, "iCCP", 4) == 0)
            info.hasIccProfile = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return info;
}

std::optional<ImageInfo> ProbeJpeg(const uint8_t* data, std::size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    ImageInfo info;
    bool haveFrame = false;
    // Stops at the first frame header, so a density or profile is seen only if its segment comes
    // earlier.
    for (std::size_t at = 2; at + 4 <= size && !haveFrame;)
    {
        if (data[at] != 0xFF)
            return std::nullopt;
        const uint8_t marker = data[at + 1];
        // The length counts its own two bytes but not the marker's two. A segment at 2 with length
        // 16 is followed by one at 20.
        const std::size_t length = BigEndian16(data + at + 2);
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        const uint8_t* segment = data + at + 4;
        // Unit 1 means dots per inch; with another unit the default resolution stays.
        if (marker == 0xE0 && length >= 16 && std::memcmp(segment, "JFIF", 5) == 0 && segment[7] == 1)
        {
            info.xResolution = Fixed(BigEndian16(segment + 8));
            info.yResolution = Fixed(BigEndian16(segment + 10));
        }
        if (marker == 0xE2 && length >= 14 && std::memcmp(segment, "ICC_PROFILE", 11) == 0)
            info.hasIccProfile = true;
        // C4 is left out because it marks Huffman tables, not a frame. The frame data holds
        // precision, height, width and component count, with height before width.
        if ((marker >= 0xC0 && marker <= 0xC3) && length >= 8)
        {
            info.height = BigEndian16(segment + 1);
            info.width = BigEndian16(segment + 3);
            info.channels = segment[5];
            info.colourKind = info.channels == 1 ? 1 : 2;
            haveFrame = true;
        }
        at += 2 + length;
    }
    return haveFrame ? std::optional(info) : std::nullopt;
}

std::optional<ImageInfo> ProbeGif(const uint8_t* data, std::size_t size)
{
    // Four characters are enough to accept both GIF87a and GIF89a. The sizes are little-endian:
    // bytes 2C 01 give 300.
    if (size < 10 || std::memcmp(data, "GIF8", 4) != 0)
        return std::nullopt;
    ImageInfo info;
    info.width = data[6] | (data[7] << 8);
    info.height = data[8] | (data[9] << 8);
    return info;
}

std::optional<ImageInfo> ProbeEps(const char* data, std::size_t size)
{
    // Only the first 4096 bytes are searched. The matches point into this copy, so it must outlive
    // them.
    const std::string head(data, std::min<std::size_t>(size, 4096));
    if (head.rfind("%!PS", 0) != 0)
        return std::nullopt;
    static const std::regex box(R"(%%BoundingBox:\s*(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+))");
    std::smatch m;
    if (!std::regex_search(head, m, box))
        return std::nullopt;
    // The file's numbers are read whole: a corner past what a number holds, or a box whose sides
    // do not fit one, is no box.
    const auto side = [&m](int low, int high) -> std::optional<int32_t>
    {
        int64_t ends[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            const std::string digits = m[i == 0 ? low : high].str();
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ends[i]);
            if (error != std::errc() || end != digits.data() + digits.size() ||
                ends[i] < std::numeric_limits<int32_t>::min() ||
                ends[i] > std::numeric_limits<int32_t>::max())
                return std::nullopt;
        }
        // The 64-bit difference of two 32-bit corners cannot overflow. A box of 10 20 110 70 gives
        // width 100 and height 50; equal or reversed corners are refused.
        const int64_t length = ends[1] - ends[0];
        if (length <= 0 || length > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(length);
    };
    const std::optional<int32_t> width = side(1, 3);
    const std::optional<int32_t> height = side(2, 4);
    if (!width || !height)
        return std::nullopt;
    ImageInfo info;
    info.width = *width;
    info.height = *height;
    // Fixed values for EPS, not read from the file.
    info.channels = 4;
    info.colourKind = 2;
    return info;
}
} // namespace

std::optional<ImageInfo> ImageProbe::Probe(const juce::MemoryBlock& bytes, FileType type)
{
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    std::optional<ImageInfo> info;
    switch (type)
    {
    case kFileTypePNG:
        info = ProbePng(data, bytes.getSize());
        break;
    case kFileTypeJPEG:
        info = ProbeJpeg(data, bytes.getSize());
        break;
    case kFileTypeGIF:
        info = ProbeGif(data, bytes.getSize());
        break;
    case kFileTypeEPS:
        info = ProbeEps(static_cast<const char*>(bytes.getData()), bytes.getSize());
        break;
    default:
        break;
    }
    // GIF and EPS carry no resolution here, so they pass only if the defaults of ImageInfo are
    // positive.
    if (info && (info->width <= 0 || info->height <= 0 || info->xResolution <= 0 || info->yResolution <= 0))
        return std::nullopt;
    return info;
}
} // namespace host
