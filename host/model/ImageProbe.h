#pragma once
// Reads what the host records of a placed image from the file's own header: pixel size,
// resolution, colour kind and channels (PNG, JPEG, GIF), or the bounding box of an EPS file.

#include "host/model/Links.h"

#include <optional>

namespace host
{
class ImageProbe
{
public:
    // None when the bytes are not a file of that type.
    static std::optional<ImageInfo> Probe(const juce::MemoryBlock& bytes, FileType type);
};
} // namespace host
