#pragma once
// The information entities' (EIs') entries of one document record: what each EI is, where it
// stands, which part of it the user checked out, and the id the layout stores for it (the
// linked id), which stays when the server renumbers the EI. A table without record reads as
// empty and ignores writes.

#include <cstdint>
#include <set>
#include <string>

class KivraDocRecord;

class KivraEITable
{
public:
    explicit KivraEITable(KivraDocRecord* record) : record_(record) {}

    void SetInfo(int32_t eiId, int32_t linkedId, int32_t pageId, bool content, bool layout);
    // A linked id already bound to another EI moves that entry to the new id.
    void SetLinkedId(int32_t eiId, int32_t linkedId);
    void SetLayoutFlags(int32_t eiId, bool firstFlag, bool layout);
    void SetContentFlags(int32_t eiId, bool firstFlag, bool content);
    void SetKind(int32_t eiId, int32_t kind);
    void SetName(int32_t eiId, const std::wstring& name);
    void Remove(int32_t eiId);
    void Clear();

    bool IsLayoutCheckedOut(int32_t eiId) const;
    bool IsContentCheckedOut(int32_t eiId) const;
    int32_t Kind(int32_t eiId) const;
    int32_t PageId(int32_t eiId) const;
    bool IsInLayout(int32_t eiId) const;
    int CountCheckedOut() const;
    void CollectLayoutCheckedOut(std::set<int32_t>& ids) const;
    void CollectContentCheckedOut(std::set<int32_t>& ids) const;
    void CollectAll(std::set<int32_t>& ids) const;
    void CollectOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids, bool checkedOutOnly) const;
    // The current EI id of a stored (linked) id, and back; unknown ids and 0 map to themselves.
    int32_t EIIdFromLinkedId(int32_t linkedId) const;
    int32_t LinkedIdFromEIId(int32_t eiId) const;

private:
    template <typename Change>
    void Update(int32_t eiId, Change change);

    KivraDocRecord* record_;
};
