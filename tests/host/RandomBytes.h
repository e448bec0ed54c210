#pragma once
// Bytes that do not compress, the same for the same seed: the bulk of a large document's stored
// data in the host's tests.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <random>

inline juce::MemoryBlock RandomBytes(std::size_t size, unsigned seed)
{
    juce::MemoryBlock bytes(size);
    std::mt19937 random(seed);
    auto* data = static_cast<uint8_t*>(bytes.getData());
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(random());
    return bytes;
}
