#pragma once
// Images in and out of page items: placing an image file into a frame, embedded or linked, and a
// PNG snapshot of an item written into a host byte stream rather than a file.

#include "commonVrell/handles/VrellPageItem.h"
#include "host/kernel/XferBytes.h"

#include <string>

// With embed the document keeps the file's bytes, so the file may go afterwards; keep keeps the
// frame's text style as placing a text file would. False for a frame whose content is locked.
bool PlaceImageInFrame(VrellPageItem& frame, const std::wstring& path, bool keep, bool embed);

// The item rendered at the scale and resolution given, as PNG at the stream's position.
bool WriteItemSnapshotPNG(const VrellPageItem& item, host::IXferBytes& stream, double scaleX, double scaleY,
                          double resolution);
