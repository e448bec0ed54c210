#pragma once
// The server record of one open document, shared by every handle on it. The session plug-in
// makes, loads and caches it (its constructor, destructor and payload are the session's); the
// plug-in counts its references, reads and changes it and stores it in the document (the
// members below without a body here are compiled into the plug-in).

#include "host/kernel/HostTypes.h"
#include "session/api/NorlaDocEiInfo.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class KivraDocRecord : public NorlaSerializable
{
public:
    static constexpr uint32_t kStorageKey = 0xC1A00;
    static constexpr uint32_t kStorageTag = 1;

    // The session plug-in's side.
    explicit KivraDocRecord(const host::UIDRef& document);
    ~KivraDocRecord() override;
    KivraDocRecord(const KivraDocRecord&) = delete;
    KivraDocRecord& operator=(const KivraDocRecord&) = delete;
    bool Write(NorlaSerializer& serializer) const override;
    bool Read(NorlaSerializer& serializer) override;
    void AddReference() { ++refCount_; }

    // The reference protocol: Acquire asks the session for the document's record with one more
    // reference; Release gives one back and deletes the record with the last.
    static KivraDocRecord* Acquire(const host::UIDRef& document);
    static void Release(KivraDocRecord* record);
    // Stores the record in the document when it is dirty.
    void Write();
    void RemoveStored();

    int32_t GetDocId() const { return docId_; }
    void SetDocId(int32_t value) { SetTracked(docId_, value); }
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t value) { SetTracked(kind_, value); }
    bool IsReadOnly() const { return readOnly_ != 0; }
    // Reaches the document only with a write another change made necessary.
    void SetReadOnly(bool value) { readOnly_ = value ? 1 : 0; }
    int32_t GetLastId() const { return lastId_; }
    void SetLastId(int32_t value) { SetTracked(lastId_, value); }
    int32_t GetLastTextFlowId() const { return lastTextFlowId_; }
    void SetLastTextFlowId(int32_t value) { SetTracked(lastTextFlowId_, value); }
    int32_t GetVersion() const { return version_; }
    void SetVersion(int32_t value) { SetTracked(version_, value); }
    const host::UIDRef& GetDocument() const { return document_; }
    bool IsDirty() const { return dirty_ != 0; }
    void SetDirty(bool dirty) { dirty_ = dirty ? 1 : 0; }
    bool IsRemoved() const { return removed_ != 0; }
    int32_t GetStylesValueA() const { return stylesValueA_; }
    void SetStylesValueA(int32_t value) { SetAlways(stylesValueA_, value); }
    int32_t GetStylesValueB() const { return stylesValueB_; }
    void SetStylesValueB(int32_t value) { SetAlways(stylesValueB_, value); }
    const std::wstring& GetStylesDocName() const { return stylesDocName_; }
    void SetStylesDocName(const std::wstring& value) { SetAlways(stylesDocName_, value); }
    int32_t GetCheckInValue() const { return checkInValue_; }
    void SetCheckInValue(int32_t value) { SetAlways(checkInValue_, value); }
    int32_t GetDamValue() const { return damValue_; }
    void SetDamValue(int32_t value) { SetAlways(damValue_, value); }
    int32_t GetRefCount() const { return refCount_; }

    // The EI entries, by EI id.
    const std::map<int32_t, NorlaDocEiInfo>& GetEIs() const { return eis_; }
    NorlaDocEiInfo* FindEI(int32_t eiId);
    const NorlaDocEiInfo* FindEI(int32_t eiId) const;
    // The first entry in EI-id order with that linked id.
    const NorlaDocEiInfo* FindEIByLinkedId(int32_t linkedId) const;
    bool HasEI(int32_t eiId) const { return eis_.contains(eiId); }
    // Replaces every field of an entry with the same EI id, or inserts a copy.
    void PutEI(const NorlaDocEiInfo& entry);
    void RemoveEI(int32_t eiId);
    void ClearEIs();
    int CountCheckedOutEIs() const;
    void CollectEIIds(std::set<int32_t>& ids) const;
    void CollectLayoutCheckedOutEIIds(std::set<int32_t>& ids) const;
    void CollectContentCheckedOutEIIds(std::set<int32_t>& ids) const;
    void CollectEIIdsOfPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids,
                             bool checkedOutOnly) const;
    // Before a re-index: page ids of EIs of kinds other than 0 and 1 and every in-layout mark cleared.
    void ResetForReindex();

private:
    template <class T>
    void SetTracked(T& member, const T& value)
    {
        if (member != value)
        {
            member = value;
            dirty_ = 1;
        }
    }
    template <class T>
    void SetAlways(T& member, const T& value)
    {
        member = value;
        dirty_ = 1;
    }

    int32_t docId_ = 0;
    int32_t kind_ = 0;
    uint8_t readOnly_ = 0;
    int32_t lastId_ = 0;
    int32_t lastTextFlowId_ = 0;
    int32_t version_ = 0;
    host::UIDRef document_;
    uint8_t dirty_ = 0;
    uint8_t removed_ = 0;
    std::map<int32_t, NorlaDocEiInfo> eis_;
    int32_t stylesValueA_ = 0;
    int32_t stylesValueB_ = 0;
    std::wstring stylesDocName_;
    int32_t checkInValue_ = 0;
    int32_t refCount_ = 0;
    int32_t damValue_ = 0;
};
