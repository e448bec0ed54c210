#pragma once
// A blob of a document (or of any object) under the key and tag its creator names.

#include "commonVrell/document/NorlaBufferSerializer.h"

class NorlaDocBlackBoxSerializer : public NorlaKeyedBlobSerializer
{
public:
    NorlaDocBlackBoxSerializer(const host::UIDRef& target, int mode, uint32_t tag, uint32_t key)
        : NorlaKeyedBlobSerializer(target, mode, tag, key, key)
    {
    }

    void Remove() { Erase({key_}); }
};
