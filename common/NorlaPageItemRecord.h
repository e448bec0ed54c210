#pragma once
// The record kept on a page item (a frame): its box id, its information entity (EI), the content
// node it is tagged with, preview, binary, virtual-path file and snapshot state. The plug-in
// keeps it, and the session plug-in writes a box's tag into it, so both read and write these
// bytes: always stored as version 9, read from every older version.

#include <cstdint>
#include <string>

class NorlaSerializer;

struct NorlaPageItemRecord
{
    static constexpr int32_t kVersion = 9;
    // The blob of the record: framed with tag 1 under the key, read from the older key when
    // the key holds nothing.
    static constexpr uint32_t kBlobTag = 1;
    static constexpr uint32_t kKey = 0xC1A01;
    static constexpr uint32_t kOlderKey = 0xC1A00;

    // Every stored field, reserved and kept-as-read ones included.
    int32_t itemKind = 0;
    int32_t itemId = 0;
    bool isTemplate = false;
    bool reservedFlags[3] = {};
    std::wstring reservedText1;
    int32_t reservedValue1 = 0;
    int32_t boxId = 0;
    int32_t reservedValues[4] = {};
    std::wstring reservedText2;
    int32_t reservedValue2 = 0;
    int32_t eiId = 0;
    bool automaticEI = false;
    uint32_t tagObjectType = 0;
    int32_t tagObjectId = 0;
    int32_t tagIndex = 0;
    std::wstring tagName;
    bool hasPreview = false;
    std::wstring previewName;
    int32_t binaryId = 0;
    int32_t eiType = 0;
    int32_t documentId = 0;
    int32_t virtualPathId = 0;
    std::wstring relativeVirtualPath;
    bool replaceTags = false;
    bool noFixedImageWidth = false;
    std::string snapshotHash;
    bool previewLinksOk = false;

    bool Write(NorlaSerializer& s) const;
    // False when the bytes end early; what was read before stays.
    bool Read(NorlaSerializer& s);

    friend bool operator==(const NorlaPageItemRecord&, const NorlaPageItemRecord&) = default;
};
