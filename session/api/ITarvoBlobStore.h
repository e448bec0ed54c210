#pragma once
// A store of exactly one blob that the session plug-in keeps with an object of a document: the
// page data of a page (0xC1A03) and the text-flow data of a story (0xC1A3D).

#include "host/kernel/HostObject.h"

#include <cstdint>

class TARVO_HOST_API ITarvoBlobStore : public host::IPMUnknown
{
public:
    // Bytes stored; 0 when none.
    virtual uint32_t GetSize() const = 0;
    // Copies up to length bytes; the number copied, 0 when nothing is stored.
    virtual uint32_t Read(void* buffer, uint32_t length) const = 0;
    virtual void Write(const void* bytes, uint32_t length) = 0;
};
