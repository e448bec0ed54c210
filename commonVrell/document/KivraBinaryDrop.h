#pragma once
// The drop side of dragging a server binary onto a frame of the front document: which frames
// take one (a graphic frame without text, filled or not), and the drop itself, which fetches the
// binary's exchange file for the document, places it and binds the frame to the binary.

#include "host/kernel/HostTypes.h"

#include <cstdint>

bool CanFrameTakeBinary(const host::UIDRef& target);
// False, with the frame, its binary id and the document's folder as they were, when the front
// document cannot have the file (never saved, the server failed, the file is not on disk) or
// placing fails.
bool DropBinaryOnFrame(const host::UIDRef& target, int32_t binaryId);
