#pragma once
// The frame of every blob stored in a document: a uint32 tag, a uint32 payload length (0: no
// record), then the payload, little-endian.

#include "host/model/Database.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace tarvo::session
{
// The payload under the key of the object; none when nothing is stored, the length is 0 or the
// header announces more than the blob holds.
std::optional<juce::MemoryBlock> ReadFramedPayload(const host::Database& database, host::UID uid,
                                                   uint32_t key);
// Stores the payload framed with the tag under the key.
void WriteFramedPayload(host::Database& database, host::UID uid, uint32_t key, uint32_t tag,
                        const void* payload, std::size_t size);
} // namespace tarvo::session
