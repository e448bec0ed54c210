#pragma once
// The record blob of a page item: key 0xC1A01, read from the older key 0xC1A00 when the new
// one holds nothing.

#include "common/NorlaPageItemRecord.h"
#include "commonVrell/document/NorlaBufferSerializer.h"

class NorlaItemBlackBoxSerializer : public NorlaKeyedBlobSerializer
{
public:
    static constexpr uint32_t kTag = NorlaPageItemRecord::kBlobTag;
    static constexpr uint32_t kKey = NorlaPageItemRecord::kKey;
    static constexpr uint32_t kOlderKey = NorlaPageItemRecord::kOlderKey;

    NorlaItemBlackBoxSerializer(const host::UIDRef& item, int mode)
        : NorlaKeyedBlobSerializer(item, mode, kTag, kKey, kOlderKey)
    {
    }

    void Clear() { Erase({kKey, kOlderKey}); }
};
