#pragma once
// The formula blob of a page item: key 0xC1A14, read from the older key 0xC1A13 when the new
// one holds nothing.

#include "commonVrell/document/NorlaBufferSerializer.h"

class NorlaItemMathSerializer : public NorlaKeyedBlobSerializer
{
public:
    static constexpr uint32_t kTag = 1;
    static constexpr uint32_t kKey = 0xC1A14;
    static constexpr uint32_t kOlderKey = 0xC1A13;

    NorlaItemMathSerializer(const host::UIDRef& item, int mode)
        : NorlaKeyedBlobSerializer(item, mode, kTag, kKey, kOlderKey)
    {
    }
};
