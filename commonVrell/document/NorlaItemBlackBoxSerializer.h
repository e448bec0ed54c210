#pragma once
// The record blob of a page item: key 0xC1A01, read from the older key 0xC1A00 when the new
// one holds nothing.

#include "commonVrell/document/NorlaBufferSerializer.h"

class NorlaItemBlackBoxSerializer : public NorlaKeyedBlobSerializer
{
public:
    static constexpr uint32_t kTag = 1;
    static constexpr uint32_t kKey = 0xC1A01;
    static constexpr uint32_t kOlderKey = 0xC1A00;

    NorlaItemBlackBoxSerializer(const host::UIDRef& item, int mode)
        : NorlaKeyedBlobSerializer(item, mode, kTag, kKey, kOlderKey)
    {
    }

    void Clear() { Erase({kKey, kOlderKey}); }
};
