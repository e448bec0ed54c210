#pragma once
// The host's byte stream: what a plug-in implements to receive (or give) bytes that the host
// writes or reads, such as a snapshot exported into memory.

#include "host/kernel/HostTypes.h"

#include <cstdint>

namespace host
{
class TARVO_HOST_API IXferBytes
{
public:
    enum StreamState : int32_t
    {
        kStreamStateGood = 0,
        kStreamStateEOF = 1,
    };
    enum SeekMode : int32_t
    {
        kSeekFromStart = 1,
        kSeekFromCurrent = 2,
        kSeekFromEnd = 4,
    };

    virtual ~IXferBytes();
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
    virtual uint32_t Write(const void* source, uint32_t count) = 0;
    virtual uint32_t Seek(int32_t offset, int32_t mode) = 0;
    virtual void Flush() = 0;
    virtual int32_t GetStreamState() const = 0;
    virtual uint32_t SetEndOfStream() = 0;
};
} // namespace host
