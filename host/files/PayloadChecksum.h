#pragma once
// The checksum of a host file's payload, taken piece by piece: zlib's Adler-32, which keeps up
// with the disk on large documents (the file's header keeps it in 64 bits).

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace host
{
class PayloadChecksum
{
public:
    void Add(const void* data, std::size_t size)
    {
        sum_ = adler32_z(sum_, static_cast<const Bytef*>(data), size);
    }

    uint64_t Get() const { return sum_; }

private:
    uLong sum_ = adler32_z(0, nullptr, 0);
};
} // namespace host
