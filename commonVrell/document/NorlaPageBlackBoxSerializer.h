#pragma once
// The record blob of a page, kept by the session plug-in's page data (0xC1A03).

#include "commonVrell/document/NorlaBufferSerializer.h"

#include "session/api/SessionInterfaceIDs.h"

class NorlaPageBlackBoxSerializer : public NorlaBlackBoxSerializer
{
public:
    NorlaPageBlackBoxSerializer(const host::UIDRef& page, int mode)
        : NorlaBlackBoxSerializer(page, mode, tarvo::session::kPageDataIID)
    {
    }

    void Clear() { StoreEmptyFrame(); }
};
