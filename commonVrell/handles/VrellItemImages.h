#pragma once
// A PNG snapshot of a page item written into a host byte stream rather than a file.

#include "commonVrell/handles/VrellPageItem.h"
#include "host/kernel/XferBytes.h"

#include <string>

// The item rendered at the scale and resolution given, as PNG at the stream's position.
bool WriteItemSnapshotPNG(const VrellPageItem& item, host::IXferBytes& stream, double scaleX, double scaleY,
                          double resolution);
