#pragma once
// The session plug-in's merge and placer (interface 0xC1A39 of the workspace): merges the content
// of an EI that the editor side changed into the content the session keeps for it, and places
// the content of one EI's node into another.

#include "host/kernel/HostObject.h"

#include <array>
#include <cstdint>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

class TARVO_HOST_API ITarvoMergePlacer : public host::IPMUnknown
{
public:
    // What PrepareMerge hands back for the merges of one package; opaque to the plug-in.
    using MergeToken = std::array<uint8_t, 16>;

    // Places the content of the source EI into the target EI of the document; true when placed.
    virtual bool PlaceNodeContent(int32_t docId, int32_t sourceEI, int32_t mode, int32_t targetEI) = 0;
    virtual MergeToken PrepareMerge(int32_t sourceNumber, const std::wstring& packagePath,
                                    const std::wstring& sourcePath) = 0;
    // Takes over the content (one "EI-<n>.xml" of a package); false when the session refused it.
    virtual bool MergeEIContent(int32_t docId, xercesc::DOMDocument* content, int32_t mode, int32_t targetEI,
                                int32_t contentId, const MergeToken& token) = 0;
};
