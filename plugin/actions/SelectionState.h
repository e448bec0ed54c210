#pragma once
// The process-wide state of the current selection, recomputed by the selection observer on
// every selection change and read by the suppressed-UI rules. 0 until the observer runs.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <string>

inline int16_t SelectionHasEIBoxNotCheckedOut = 0;
inline int16_t FrontDocIsWritableServerDoc = 0;
inline int32_t SelectedDocId = 0;
inline int32_t SelectedInstPupId = 0;
// The front document the last refresh saw.
inline host::UIDRef LastFrontDocument;

// The tag under the selection, as the palettes that follow the selection are given it.
struct KivraTagInfo
{
    std::wstring name;
    bool hasTag = false;
    bool multiple = false;
    int32_t index = 0;
    uint32_t objectType = 0;
    int32_t objectId = 0; // an EI's current id
    bool edited = false;  // an EI whose content is checked out
};
