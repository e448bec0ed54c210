#pragma once
// Snapshots of page items exported as PNG into a byte stream rather than a file.

#include "host/kernel/HostTypes.h"
#include "host/kernel/XferBytes.h"

namespace host
{
class Document;

// Renders the item at the scale and resolution given and writes the PNG bytes at the stream's
// position. False when the item cannot be rendered or the stream takes fewer bytes.
TARVO_HOST_API bool WriteSnapshotPngToStream(const Document& document, UID item, double scaleX, double scaleY,
                                             double resolution, IXferBytes& stream);
} // namespace host
