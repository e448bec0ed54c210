// The plug-in's side of the document record the session plug-in shares: the reference
// protocol, storing the record in its document, and the operations on its EI entries.

#include "session/api/KivraDocRecord.h"

#include "commonVrell/document/NorlaDocBlackBoxSerializer.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/Logger.h"

namespace
{
// Null without a session; Acquire and Release both have to cope with that.
ITarvoSessionData* SessionData()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoSessionData>(tarvo::session::kSessionDataIID);
}
} // namespace

KivraDocRecord* KivraDocRecord::Acquire(const host::UIDRef& document)
{
    ITarvoSessionData* data = SessionData();
    return data == nullptr ? nullptr : data->AcquireDocRecord(document);
}

// Gives back one reference; null is accepted. At the last one the session data drops the record
// before it is deleted, so that it cannot hand out a freed pointer, and the record's document is
// read while the record still exists.
void KivraDocRecord::Release(KivraDocRecord* record)
{
    if (record == nullptr || --record->refCount_ > 0)
        return;
    if (ITarvoSessionData* data = SessionData())
        data->DropDocRecord(record->document_.database);
    delete record;
}

// Stores only when something changed since the last write. Standard exceptions are logged here and
// go no further, so a document being closed still gets closed.
void KivraDocRecord::Write()
{
    if (dirty_ != 0)
    {
        try
        {
            NorlaDocBlackBoxSerializer serializer(document_, 1, kStorageTag, kStorageKey);
            Write(serializer);
        }
        catch (const std::exception& e)
        {
            Logger::Instance().LogFormat(Logger::Error, "Storing a document record: {}", e.what());
        }
    }
    dirty_ = 0;
}

// Only the stored data goes; the object in memory lives until its last holder releases it.
void KivraDocRecord::RemoveStored()
{
    NorlaDocBlackBoxSerializer serializer(document_, 0, kStorageTag, kStorageKey);
    serializer.Remove();
    removed_ = 1;
}

// Null when the EI has no entry. Writing through the pointer does not mark the record as changed,
// so a caller that edits should copy the entry and hand it to PutEI, as ReindexEIs does.
NorlaDocEiInfo* KivraDocRecord::FindEI(int32_t eiId)
{
    const auto found = eis_.find(eiId);
    return found == eis_.end() ? nullptr : &found->second;
}

const NorlaDocEiInfo* KivraDocRecord::FindEI(int32_t eiId) const
{
    const auto found = eis_.find(eiId);
    return found == eis_.end() ? nullptr : &found->second;
}

// The entries are not keyed by linked id, hence the scan; the first match wins.
const NorlaDocEiInfo* KivraDocRecord::FindEIByLinkedId(int32_t linkedId) const
{
    for (const auto& [id, entry] : eis_)
        if (entry.LinkedId == linkedId)
            return &entry;
    return nullptr;
}

// Replaces the whole entry under its EI id, or adds it.
void KivraDocRecord::PutEI(const NorlaDocEiInfo& entry)
{
    eis_[entry.EIId] = entry;
    dirty_ = 1;
}

void KivraDocRecord::RemoveEI(int32_t eiId)
{
    if (eis_.erase(eiId) != 0)
        dirty_ = 1;
}

void KivraDocRecord::ClearEIs()
{
    eis_.clear();
    dirty_ = 1;
}

// An EI checked out for both layout and content counts once.
int KivraDocRecord::CountCheckedOutEIs() const
{
    int count = 0;
    for (const auto& [id, entry] : eis_)
        if (entry.CheckedOutLayout || entry.CheckedOutContent)
            ++count;
    return count;
}

void KivraDocRecord::CollectEIIds(std::set<int32_t>& ids) const
{
    for (const auto& [id, entry] : eis_)
        ids.insert(id);
}

void KivraDocRecord::CollectLayoutCheckedOutEIIds(std::set<int32_t>& ids) const
{
    for (const auto& [id, entry] : eis_)
        if (entry.CheckedOutLayout)
            ids.insert(id);
}

void KivraDocRecord::CollectContentCheckedOutEIIds(std::set<int32_t>& ids) const
{
    for (const auto& [id, entry] : eis_)
        if (entry.CheckedOutContent)
            ids.insert(id);
}

// Adds to the set without clearing it first.
void KivraDocRecord::CollectEIIdsOfPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids,
                                         bool checkedOutOnly) const
{
    for (const auto& [id, entry] : eis_)
        if (pageIds.contains(entry.PageId) &&
            (!checkedOutOnly || entry.CheckedOutLayout || entry.CheckedOutContent))
            ids.insert(id);
}

void KivraDocRecord::ResetForReindex()
{
    for (auto& [id, entry] : eis_)
    {
        // Kinds 0 and 1 keep their page id. The unsigned compare also resets negative kinds: -1
        // becomes 4294967295, which is above 1.
        if (static_cast<uint32_t>(entry.EIKind) > 1)
            entry.PageId = 0;
        entry.InLayout = false;
    }
    dirty_ = 1;
}
