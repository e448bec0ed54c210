/*
 * Gives typed access to an in-memory copy of a page item's record. Getters read the copy, and
 * setters go through Set, which marks the object dirty when a value really changes. The destructor
 * uses that mark to decide whether to store, so a change reaches the document when the object goes
 * away, not when the setter returns.
 */
#pragma once
// The record the plug-in keeps on a page item (a frame): its box id, its information entity
// (EI), tag, preview, binary, virtual-path file and snapshot state. Loaded when constructed,
// stored (always as version 9) when destroyed after a setter changed it.

#include "common/NorlaPageItemRecord.h"
#include "common/NorlaSerializable.h"
#include "commonVrell/handles/VrellPageItem.h"

#include <cstdint>
#include <string>

// Each object holds its own copy of the whole record. If two live at once on one item and both are
// changed, the one destroyed last overwrites the other's changes, so keep their scopes apart.
class NorlaVrellItemData : public NorlaSerializable
{
public:
    static constexpr int32_t kVersion = NorlaPageItemRecord::kVersion;
    using Stored = NorlaPageItemRecord;

    explicit NorlaVrellItemData(const VrellPageItem& item);
    ~NorlaVrellItemData() override;
    // Not copyable, since a copy would carry the same dirty mark and store the record a second
    // time from its own destructor.
    NorlaVrellItemData(const NorlaVrellItemData&) = delete;
    NorlaVrellItemData& operator=(const NorlaVrellItemData&) = delete;

    bool Write(NorlaSerializer& s) const override;
    bool Read(NorlaSerializer& s) override;
    // Erases the stored record under both keys; this object stores nothing afterwards.
    void Remove();

    const Stored& GetStored() const { return stored_; }
    // Stays true after Remove, although the destructor then stores nothing.
    bool IsDirty() const { return dirty_; }

    int32_t GetItemKind() const { return stored_.itemKind; }
    void SetItemKind(int32_t v) { Set(stored_.itemKind, v); }
    int32_t GetItemId() const { return stored_.itemId; }
    void SetItemId(int32_t v) { Set(stored_.itemId, v); }
    bool GetIsTemplate() const { return stored_.isTemplate; }
    void SetIsTemplate(bool v) { Set(stored_.isTemplate, v); }
    int32_t GetBoxId() const { return stored_.boxId; }
    void SetBoxId(int32_t v) { Set(stored_.boxId, v); }
    int32_t GetEIId() const { return stored_.eiId; }
    void SetEIId(int32_t v) { Set(stored_.eiId, v); }
    // Has no setter here, so the value is the one the record was loaded with, or its default.
    bool GetAutomaticEI() const { return stored_.automaticEI; }
    uint32_t GetTagObjectType() const { return stored_.tagObjectType; }
    void SetTagObjectType(uint32_t v) { Set(stored_.tagObjectType, v); }
    int32_t GetTagObjectId() const { return stored_.tagObjectId; }
    void SetTagObjectId(int32_t v) { Set(stored_.tagObjectId, v); }
    int32_t GetTagIndex() const { return stored_.tagIndex; }
    void SetTagIndex(int32_t v) { Set(stored_.tagIndex, v); }
    // The string getters return references into this object: they show later changes by a setter
    // and must not outlive it.
    const std::wstring& GetTagName() const { return stored_.tagName; }
    void SetTagName(const std::wstring& v) { Set(stored_.tagName, v); }
    bool GetHasPreview() const { return stored_.hasPreview; }
    void SetHasPreview(bool v) { Set(stored_.hasPreview, v); }
    const std::wstring& GetPreviewName() const { return stored_.previewName; }
    void SetPreviewName(const std::wstring& v) { Set(stored_.previewName, v); }
    int32_t GetBinaryId() const { return stored_.binaryId; }
    void SetBinaryId(int32_t v) { Set(stored_.binaryId, v); }
    int32_t GetEIType() const { return stored_.eiType; }
    void SetEIType(int32_t v) { Set(stored_.eiType, v); }
    int32_t GetDocumentId() const { return stored_.documentId; }
    void SetDocumentId(int32_t v) { Set(stored_.documentId, v); }
    int32_t GetVirtualPathId() const { return stored_.virtualPathId; }
    void SetVirtualPathId(int32_t v) { Set(stored_.virtualPathId, v); }
    const std::wstring& GetRelativeVirtualPath() const { return stored_.relativeVirtualPath; }
    void SetRelativeVirtualPath(const std::wstring& v) { Set(stored_.relativeVirtualPath, v); }
    bool GetReplaceTags() const { return stored_.replaceTags; }
    void SetReplaceTags(bool v) { Set(stored_.replaceTags, v); }
    bool GetNoFixedImageWidth() const { return stored_.noFixedImageWidth; }
    void SetNoFixedImageWidth(bool v) { Set(stored_.noFixedImageWidth, v); }
    const std::string& GetSnapshotHash() const { return stored_.snapshotHash; }
    void SetSnapshotHash(const std::string& v) { Set(stored_.snapshotHash, v); }
    bool GetPreviewLinksOk() const { return stored_.previewLinksOk; }
    void SetPreviewLinksOk(bool v) { Set(stored_.previewLinksOk, v); }

private:
    // An equal value leaves the object clean, so setting box id 5 over 5 causes no store. The mark
    // is not taken back: going from 5 to 7 and back to 5 still stores the record. Both parameters
    // share T, so the value must have exactly the member's type.
    template <class T>
    void Set(T& member, const T& value)
    {
        if (member != value)
        {
            member = value;
            dirty_ = true;
        }
    }

    Stored stored_;
    // Kept because the destructor and Remove open serializers of their own on the same item.
    VrellPageItem item_;
    bool dirty_ = false;
    // Set by Remove and checked before dirty_ in the destructor, so a setter called after Remove
    // does not bring the record back.
    bool removed_ = false;
};
