/*
 * Keeps the EI entries of a document record by copying an entry, changing the copy and putting it
 * back; the table itself holds only the pointer to the record. Apart from renumbering, the setters
 * go through one template that starts a new entry for an unknown id, so setting a single value is
 * enough to add an EI. The linked id ties what the layout stores to an entry, and two mapping
 * methods translate between it and the current id. The flag, kind and page queries do not tell an
 * unknown EI from one whose value is false or 0.
 */
#include "commonVrell/document/KivraEITable.h"

#include "session/api/KivraDocRecord.h"

template <typename Change>
void KivraEITable::Update(int32_t eiId, Change change)
{
    if (record_ == nullptr)
        return;
    // The entry is copied whole, so fields that the change does not touch keep their values.
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    change(entry);
    record_->PutEI(entry);
}

void KivraEITable::SetInfo(int32_t eiId, int32_t linkedId, int32_t pageId, bool content, bool layout)
{
    if (record_ == nullptr)
        return;
    // Must come first: if the linked id belongs to an older EI id, that entry moves here and the
    // update then finds it with its boxes. Filling the new id first would make a second entry for
    // the same linked id.
    SetLinkedId(eiId, linkedId);
    Update(eiId,
           [&](NorlaDocEiInfo& entry)
           {
               entry.PageId = pageId;
               entry.CheckedOutContent = content;
               entry.CheckedOutLayout = layout;
               entry.LinkedId = linkedId;
           });
}

void KivraEITable::SetLinkedId(int32_t eiId, int32_t linkedId)
{
    if (record_ == nullptr)
        return;
    if (const NorlaDocEiInfo* bound = record_->FindEIByLinkedId(linkedId))
    {
        if (bound->EIId == eiId)
            return;
        // The server renumbered the EI: its entry moves to the new id and keeps its boxes.
        NorlaDocEiInfo renumbered = *bound;
        const int32_t oldId = renumbered.EIId;
        renumbered.EIId = eiId;
        // With linked id 12 bound to EI 12, SetLinkedId(40, 12) stores the copy under 40 and then
        // drops 12; from then on EIIdFromLinkedId(12) gives 40. The pointer bound is not used once
        // the record has changed.
        record_->PutEI(renumbered);
        record_->RemoveEI(oldId);
        return;
    }
    Update(eiId, [&](NorlaDocEiInfo& entry) { entry.LinkedId = linkedId; });
}

void KivraEITable::SetLayoutFlags(int32_t eiId, bool firstFlag, bool layout)
{
    // The content flag stays as it is, but FirstFlag is also written by SetContentFlags, so the
    // later of the two calls decides it.
    Update(eiId,
           [&](NorlaDocEiInfo& entry)
           {
               entry.FirstFlag = firstFlag;
               entry.CheckedOutLayout = layout;
           });
}

void KivraEITable::SetContentFlags(int32_t eiId, bool firstFlag, bool content)
{
    Update(eiId,
           [&](NorlaDocEiInfo& entry)
           {
               entry.FirstFlag = firstFlag;
               entry.CheckedOutContent = content;
           });
}

void KivraEITable::SetKind(int32_t eiId, int32_t kind)
{
    Update(eiId, [&](NorlaDocEiInfo& entry) { entry.EIKind = kind; });
}

void KivraEITable::SetName(int32_t eiId, const std::wstring& name)
{
    Update(eiId, [&](NorlaDocEiInfo& entry) { entry.Name = name; });
}

void KivraEITable::Remove(int32_t eiId)
{
    if (record_ != nullptr)
        record_->RemoveEI(eiId);
}

void KivraEITable::Clear()
{
    if (record_ != nullptr)
        record_->ClearEIs();
}

bool KivraEITable::IsLayoutCheckedOut(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->CheckedOutLayout;
}

bool KivraEITable::IsContentCheckedOut(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->CheckedOutContent;
}

int32_t KivraEITable::Kind(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry == nullptr ? 0 : entry->EIKind;
}

int32_t KivraEITable::PageId(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry == nullptr ? 0 : entry->PageId;
}

bool KivraEITable::IsInLayout(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->InLayout;
}

int KivraEITable::CountCheckedOut() const
{
    return record_ == nullptr ? 0 : record_->CountCheckedOutEIs();
}

void KivraEITable::CollectLayoutCheckedOut(std::set<int32_t>& ids) const
{
    // Without a record the set stays as the caller passed it.
    if (record_ != nullptr)
        record_->CollectLayoutCheckedOutEIIds(ids);
}

void KivraEITable::CollectContentCheckedOut(std::set<int32_t>& ids) const
{
    if (record_ != nullptr)
        record_->CollectContentCheckedOutEIIds(ids);
}

void KivraEITable::CollectAll(std::set<int32_t>& ids) const
{
    if (record_ != nullptr)
        record_->CollectEIIds(ids);
}

void KivraEITable::CollectOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids,
                                  bool checkedOutOnly) const
{
    if (record_ != nullptr)
        record_->CollectEIIdsOfPages(pageIds, ids, checkedOutOnly);
}

int32_t KivraEITable::EIIdFromLinkedId(int32_t linkedId) const
{
    if (linkedId == 0 || record_ == nullptr)
        return linkedId;
    const NorlaDocEiInfo* entry = record_->FindEIByLinkedId(linkedId);
    // Falling back to the given id lets a box whose EI has no entry still report the id it stores.
    return entry == nullptr ? linkedId : entry->EIId;
}

int32_t KivraEITable::LinkedIdFromEIId(int32_t eiId) const
{
    if (eiId == 0 || record_ == nullptr)
        return eiId;
    const NorlaDocEiInfo* entry = record_->FindEI(eiId);
    return entry == nullptr ? eiId : entry->LinkedId;
}
