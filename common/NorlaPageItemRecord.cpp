/*
 * Stores and loads a page item's record as a plain sequence of items, so the order of the calls is
 * the format itself. Write puts out the full layout of the current version. Read takes the version
 * first and stops after the last item that version has. The two must stay in step: an item added
 * or moved in one alone shifts everything behind it in the other.
 */
#include "common/NorlaPageItemRecord.h"

#include "common/NorlaSerializer.h"

bool NorlaPageItemRecord::Write(NorlaSerializer& s) const
{
    const NorlaPageItemRecord& d = *this;
    // The chain runs left to right and stops at the first failure, which leaves a partial record
    // in the serializer. The constant false, zeros and empty string hold the places of items that
    // Read discards; dropping one would break the layout.
    return s.WriteInt32(kVersion) && s.WriteInt32(d.itemKind) && s.WriteInt32(d.itemId) &&
           s.WriteBool(d.isTemplate) && s.WriteBool(d.reservedFlags[0]) && s.WriteBool(d.reservedFlags[1]) &&
           s.WriteBool(d.reservedFlags[2]) && s.WriteWString(d.reservedText1) &&
           s.WriteInt32(d.reservedValue1) && s.WriteInt32(d.boxId) && s.WriteInt32(d.reservedValues[0]) &&
           s.WriteInt32(d.reservedValues[1]) && s.WriteInt32(d.reservedValues[2]) &&
           s.WriteInt32(d.reservedValues[3]) && s.WriteWString(d.reservedText2) &&
           s.WriteInt32(d.reservedValue2) && s.WriteInt32(d.eiId) && s.WriteBool(d.automaticEI) &&
           s.WriteUInt32(d.tagObjectType) && s.WriteInt32(d.tagObjectId) && s.WriteInt32(d.tagIndex) &&
           s.WriteWString(d.tagName) && s.WriteBool(d.hasPreview) && s.WriteWString(d.previewName) &&
           s.WriteBool(false) && s.WriteUInt32(0) && s.WriteUInt32(0) && s.WriteInt32(d.binaryId) &&
           s.WriteWString({}) && s.WriteInt32(d.eiType) && s.WriteInt32(d.documentId) && s.WriteUInt32(0) &&
           s.WriteInt32(d.virtualPathId) && s.WriteWString(d.relativeVirtualPath) &&
           s.WriteBool(d.replaceTags) && s.WriteBool(d.noFixedImageWidth) && s.WriteString(d.snapshotHash) &&
           s.WriteBool(d.previewLinksOk);
}

bool NorlaPageItemRecord::Read(NorlaSerializer& s)
{
    NorlaPageItemRecord& d = *this;
    int32_t version = 0;
    bool ignoredFlag = false;
    uint32_t ignored = 0;
    // The flag and the two numbers after previewName are read only to bring the position to
    // binaryId.
    if (!(s.ReadInt32(version) && s.ReadInt32(d.itemKind) && s.ReadInt32(d.itemId) &&
          s.ReadBool(d.isTemplate) && s.ReadBool(d.reservedFlags[0]) && s.ReadBool(d.reservedFlags[1]) &&
          s.ReadBool(d.reservedFlags[2]) && s.ReadWString(d.reservedText1) && s.ReadInt32(d.reservedValue1) &&
          s.ReadInt32(d.boxId) && s.ReadInt32(d.reservedValues[0]) && s.ReadInt32(d.reservedValues[1]) &&
          s.ReadInt32(d.reservedValues[2]) && s.ReadInt32(d.reservedValues[3]) &&
          s.ReadWString(d.reservedText2) && s.ReadInt32(d.reservedValue2) && s.ReadInt32(d.eiId) &&
          s.ReadBool(d.automaticEI) && s.ReadUInt32(d.tagObjectType) && s.ReadInt32(d.tagObjectId) &&
          s.ReadInt32(d.tagIndex) && s.ReadWString(d.tagName) && s.ReadBool(d.hasPreview) &&
          s.ReadWString(d.previewName) && s.ReadBool(ignoredFlag) && s.ReadUInt32(ignored) &&
          s.ReadUInt32(ignored) && s.ReadInt32(d.binaryId)))
        return false;
    // From version 2 on a string stands between binaryId and eiType; in version 1 eiType follows
    // directly.
    if (version >= 2 && !s.SkipString())
        return false;
    if (!s.ReadInt32(d.eiType))
        return false;
    // Fields an older version does not have.
    d.documentId = 0;
    // The resets come before the version returns, so reading a version 2 record into a used object
    // leaves documentId at 0 instead of its earlier value.
    d.virtualPathId = 0;
    d.relativeVirtualPath.clear();
    d.replaceTags = false;
    d.noFixedImageWidth = false;
    if (version < 3)
        return true;
    if (!s.ReadInt32(d.documentId))
        return false;
    if (version < 4)
        return true;
    // A version 4 record ends with this discarded number and returns below, with virtualPathId
    // still at its reset value.
    if (!s.ReadUInt32(ignored))
        return false;
    if (version < 5)
        return true;
    if (!(s.ReadInt32(d.virtualPathId) && s.ReadWString(d.relativeVirtualPath)))
        return false;
    if (version < 6)
        return true;
    if (!s.ReadBool(d.replaceTags))
        return false;
    // Version 7 reads like 6, 8 and above like 9.
    if (version < 8)
        return true;
    // Versions above kVersion are not refused: they are read like 9, and whatever follows these
    // three items stays unread.
    return s.ReadBool(d.noFixedImageWidth) && s.ReadString(d.snapshotHash) && s.ReadBool(d.previewLinksOk);
}
