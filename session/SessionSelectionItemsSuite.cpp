/*
 * Reads and writes the tag fields of page-item records for the boxes selected in the host
 * application. TagBox and UntagSelection collect the selected items and pass each through
 * ChangeBoxRecord, which loads the record, edits it and stores it if it changed. GetBoxTagInfo
 * reads one record only, that of the current target. A text selection yields no items, so tagging
 * and untagging then do nothing, while the target is still the text's frame.
 */
#include "session/SessionSelectionItemsSuite.h"

#include "host/kernel/Application.h"
#include "session/SessionBlobFrame.h"

#include "common/NorlaMemSerializer.h"
#include "common/NorlaPageItemRecord.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace tarvo::session
{
namespace
{
void ChangeBoxRecord(host::Database& database, host::UID uid,
                     const std::function<void(NorlaPageItemRecord&)>& change)
{
    // The whole record is loaded and written back, so fields the change does not touch keep their
    // values. Storing only on a difference means that applying the same tag twice writes to the
    // database once.
    NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(database, uid);
    const NorlaPageItemRecord before = record;
    change(record);
    if (record != before)
        SessionSelectionItemsSuite::StoreBoxRecord(database, uid, record);
}
} // namespace

void SessionSelectionItemsSuite::StoreBoxRecord(host::Database& database, host::UID uid,
                                                const NorlaPageItemRecord& record)
{
    NorlaMemSerializer writer(nullptr, 0, 1);
    if (!record.Write(writer))
        throw std::runtime_error("a page item's record could not be written");
    // The record goes under the current key even when it was loaded from the older one.
    // LoadBoxRecord asks for the current key first, so the new record wins from then on.
    WriteFramedPayload(database, uid, NorlaPageItemRecord::kKey, NorlaPageItemRecord::kBlobTag, writer.Data(),
                       static_cast<std::size_t>(writer.Size()));
}

// A damaged record reads as far as it could be read, as the plug-in reads it.
NorlaPageItemRecord SessionSelectionItemsSuite::LoadBoxRecord(const host::Database& database, host::UID uid)
{
    NorlaPageItemRecord record;
    auto payload = ReadFramedPayload(database, uid, NorlaPageItemRecord::kKey);
    // The older key is tried only when the current one has no payload; with neither, the
    // default-constructed record is returned.
    if (!payload)
        payload = ReadFramedPayload(database, uid, NorlaPageItemRecord::kOlderKey);
    if (payload)
    {
        NorlaMemSerializer reader(payload->getData(), payload->getSize(), 0);
        record.Read(reader);
    }
    return record;
}

bool SessionSelectionItemsSuite::IsTextSelection() const
{
    return application_.GetTextSelection().frame != host::kInvalidUID;
}

void SessionSelectionItemsSuite::GetSelectedItems(host::UIDList& items) const
{
    const host::UIDList& selection = application_.GetSelection();
    if (IsTextSelection() || selection.database == nullptr)
        return;
    // The database is replaced but the uids are appended, so ids already in the list stay. On the
    // early return above the list is left untouched; callers that start with an empty list then
    // loop over nothing and do not dereference its null database.
    items.database = selection.database;
    items.uids.insert(items.uids.end(), selection.uids.begin(), selection.uids.end());
}

host::UIDRef SessionSelectionItemsSuite::GetCurrentTarget() const
{
    return TargetOf(application_);
}

void SessionSelectionItemsSuite::RefreshItem(const host::UIDRef& item)
{
    refreshed_.push_back(item);
}

host::UIDRef SessionSelectionItemsSuite::TargetOf(const host::Application& application)
{
    host::Database* front = application.GetFrontDocument();
    // A text frame goes before the item selection and is paired with the front document, as the
    // text selection supplies only the frame's uid.
    if (const host::UID frame = application.GetTextSelection().frame; frame != host::kInvalidUID)
        return {front, frame};
    const host::UIDList& selection = application.GetSelection();
    return selection.empty() ? host::UIDRef{} : selection.GetRef(0);
}

bool SessionSelectionItemsSuite::CanTag() const
{
    return !IsTextSelection() && !application_.GetSelection().empty();
}

void SessionSelectionItemsSuite::TagBox(const KivraTagCajaInfo& info)
{
    host::UIDList items;
    GetSelectedItems(items);
    for (const host::UID uid : items.uids)
        ChangeBoxRecord(*items.database, uid,
                        [&info](NorlaPageItemRecord& record)
                        {
                            record.tagObjectType = static_cast<uint32_t>(info.GetObjectType());
                            record.tagObjectId = info.GetObjectId();
                            record.tagIndex = info.GetTagIndex();
                            record.tagName = info.GetTagName();
                        });
}

void SessionSelectionItemsSuite::GetBoxTagInfo(KivraTagCajaInfo& info) const
{
    // The caller's info is reset first, so without a target it comes back empty instead of keeping
    // an earlier tag.
    info = KivraTagCajaInfo();
    const host::UIDRef target = GetCurrentTarget();
    if (target.database == nullptr || target.uid == host::kInvalidUID)
        return;
    const NorlaPageItemRecord record = LoadBoxRecord(*target.database, target.uid);
    info.SetObjectType(static_cast<int32_t>(record.tagObjectType));
    info.SetObjectId(record.tagObjectId);
    info.SetTagIndex(record.tagIndex);
    info.SetTagName(record.tagName);
}

int SessionSelectionItemsSuite::CheckNodeForBox(xercesc::DOMDocument*, const xercesc::DOMElement*,
                                                int32_t docId, ContentRecord*)
{
    checkedDocIds_.push_back(docId);
    return 0;
}

void SessionSelectionItemsSuite::UntagSelection()
{
    host::UIDList items;
    GetSelectedItems(items);
    for (const host::UID uid : items.uids)
        ChangeBoxRecord(*items.database, uid,
                        [](NorlaPageItemRecord& record)
                        {
                            // Clearing the four tag fields is how a box becomes untagged; the
                            // record itself stays. A box whose tag fields are already clear
                            // compares equal and is not written.
                            record.tagObjectType = 0;
                            record.tagObjectId = 0;
                            record.tagIndex = 0;
                            record.tagName.clear();
                        });
}
} // namespace tarvo::session
