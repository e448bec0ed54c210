#pragma once
// What the session's tag utilities (interface 0xC1A35 of the workspace) are told besides their
// tags: a tagged frame whose link changed (placed, relinked, updated or embedded), so that the
// session's bookkeeping of the frame's tag follows. Queried on the tag utilities' object.

#include "host/kernel/HostObject.h"

#include <cstdint>

class ITarvoTagLinkNotice : public host::IPMUnknown
{
public:
    virtual void LinkChanged(uint32_t objectType, int32_t objectId, int32_t tagIndex) = 0;
};
