#pragma once
// The 64-bit FNV-1a checksum of a host file's payload, taken piece by piece.

#include <cstddef>
#include <cstdint>

namespace host
{
class Fnv1aHash
{
public:
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        uint64_t hash = hash_;
        for (std::size_t i = 0; i < size; ++i)
        {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
        hash_ = hash;
    }

    uint64_t Get() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};
} // namespace host
