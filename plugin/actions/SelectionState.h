#pragma once
// The process-wide state of the current selection, recomputed by the selection observer on
// every selection change and read by the suppressed-UI rules. 0 until the observer runs.

#include "host/kernel/HostTypes.h"
#include "session/api/KivraTagRecords.h"

#include <cstdint>
#include <string>

inline int16_t SelectionHasEIBoxNotCheckedOut = 0;
inline int16_t FrontDocIsWritableServerDoc = 0;
inline int32_t SelectedDocId = 0;
inline int32_t SelectedInstPupId = 0;
// The front document the last refresh saw.
inline host::UIDRef LastFrontDocument;
