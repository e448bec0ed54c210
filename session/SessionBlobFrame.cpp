/*
 * Packs a payload behind an 8-byte header into an object's black box data and takes it out again.
 * Numbers are shifted into place byte by byte, so the stored order does not depend on the
 * machine's. Reading hands back a copy of the payload without its header.
 */
#include "session/SessionBlobFrame.h"

namespace tarvo::session
{
namespace
{
uint32_t ReadUInt32(const juce::MemoryBlock& block, std::size_t offset)
{
    const auto* bytes = static_cast<const uint8_t*>(block.getData()) + offset;
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void AppendUInt32(juce::MemoryBlock& block, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    block.append(bytes, sizeof bytes);
}
} // namespace

std::optional<juce::MemoryBlock> ReadFramedPayload(const host::Database& database, host::UID uid,
                                                   uint32_t key)
{
    if (!database.Contains(uid))
        return std::nullopt;
    const auto blob = database.GetBlackBoxData(uid, key);
    if (!blob || blob->getSize() < 8)
        return std::nullopt;
    const uint32_t length = ReadUInt32(*blob, 4);
    // The size is at least 8 here, so the subtraction cannot wrap: a 20-byte blob may announce 1
    // to 12 payload bytes. Bytes past the announced length are ignored.
    if (length == 0 || length > blob->getSize() - 8)
        return std::nullopt;
    return juce::MemoryBlock(static_cast<const uint8_t*>(blob->getData()) + 8, length);
}

void WriteFramedPayload(host::Database& database, host::UID uid, uint32_t key, uint32_t tag,
                        const void* payload, std::size_t size)
{
    juce::MemoryBlock blob;
    AppendUInt32(blob, tag);
    AppendUInt32(blob, static_cast<uint32_t>(size));
    blob.append(payload, size);
    database.SetBlackBoxData(uid, key, blob);
}
} // namespace tarvo::session
