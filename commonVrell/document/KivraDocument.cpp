/*
 * Pairs a handle on an open document with one counted reference to the record the session shares
 * for it. Bind takes the reference and Unbind gives it back; constructors, assignment, Open,
 * AttachToFrontDocument and Close use them to keep the record in step with the document the handle
 * points to. Ids, kind, version and style values go to the record and read as 0 without one, while
 * workflow, preview and closing values sit in the document's data interface. SaveRecord and Close
 * write changes of the record into the document.
 */
#include "commonVrell/document/KivraDocument.h"

#include "commonVrell/handles/VrellHost.h"

#include "host/kernel/ObjectInterfaces.h"
#include "session/api/KivraDocData.h"
#include "session/api/KivraDocRecord.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/TextConversions.h"

#include <filesystem>

KivraDocument::KivraDocument(host::Database* database, host::UID root) : VrellDocument(database, root)
{
    record_ = KivraDocRecord::Acquire(GetUIDRef());
}

KivraDocument::KivraDocument(const VrellDocument& document) : VrellDocument(document)
{
    Bind();
}

// A copy takes its own reference, because each handle's destructor gives one back.
KivraDocument::KivraDocument(const KivraDocument& other) : VrellDocument(other)
{
    record_ = KivraDocRecord::Acquire(GetUIDRef());
}

// The cast selects the overload below; without it the call would come back here without end.
KivraDocument& KivraDocument::operator=(const KivraDocument& other)
{
    return *this = static_cast<const VrellDocument&>(other);
}

KivraDocument& KivraDocument::operator=(const VrellDocument& other)
{
    // Releasing first: assigning a handle to itself keeps the record only through other holders.
    Unbind();
    VrellDocument::operator=(other);
    Bind();
    return *this;
}

// Attaches to the first open document with this id and kind, passing over read-only copies, which
// FindReadOnlyCopy looks for. Without a match the handle stays unattached.
KivraDocument::KivraDocument(int32_t docId, int32_t kind)
{
    std::vector<VrellDocument> open;
    GetOpenDocuments(open);
    for (const VrellDocument& each : open)
    {
        const KivraDocument candidate(each);
        const KivraDocRecord* record = candidate.record_;
        if (record != nullptr && record->IsReadOnly())
            continue;
        // A document without a record counts as kind 0 with id 0, so asking for 0 and 0 can match
        // one.
        const int32_t candidateKind = record == nullptr ? 0 : record->GetKind();
        const int32_t candidateId = record == nullptr ? 0 : record->GetDocId();
        if (candidateKind == kind && candidateId == docId)
        {
            *this = candidate;
            return;
        }
    }
}

KivraDocument::KivraDocument(const std::wstring& path)
{
    std::vector<VrellDocument> open;
    GetOpenDocuments(open);
    for (const VrellDocument& each : open)
    {
        std::wstring file;
        if (!each.GetFilePath(file))
            continue;
        std::error_code error;
        // Compares the files themselves, not the spelling of the paths, so a link or a relative
        // path still matches. An error, such as a file that no longer exists, counts as no match.
        if (std::filesystem::equivalent(std::filesystem::path(WideToUtf8(file)),
                                        std::filesystem::path(WideToUtf8(path)), error) &&
            !error)
        {
            *this = each;
            return;
        }
    }
}

KivraDocument::~KivraDocument()
{
    Unbind();
}

// Overwrites record_ without releasing it, so it may only run on a fresh handle or after Unbind.
// An invalid document gets no record.
void KivraDocument::Bind()
{
    if (IsValid())
        record_ = KivraDocRecord::Acquire(GetUIDRef());
}

// Clearing the pointer lets this run again, as the destructor does after Close, without giving the
// reference back twice.
void KivraDocument::Unbind()
{
    KivraDocRecord::Release(record_);
    record_ = nullptr;
}

// A document without a record cannot match here, even for id 0 and kind 0, since nothing marks it
// read-only.
KivraDocument KivraDocument::FindReadOnlyCopy(int32_t docId, int32_t kind)
{
    std::vector<VrellDocument> open;
    GetOpenDocuments(open);
    for (const VrellDocument& each : open)
    {
        const KivraDocument candidate(each);
        const KivraDocRecord* record = candidate.record_;
        if (record != nullptr && record->IsReadOnly() && record->GetKind() == kind &&
            record->GetDocId() == docId)
            return candidate;
    }
    return {};
}

void KivraDocument::GetOpenDocumentsOfKind(int32_t kind, std::vector<KivraDocument>& documents)
{
    std::vector<VrellDocument> open;
    GetOpenDocuments(open);
    for (const VrellDocument& each : open)
    {
        KivraDocument candidate(each);
        // No record means kind 0, the same reading as in GetDocKind.
        if (candidate.record_ == nullptr ? kind == 0 : candidate.record_->GetKind() == kind)
            documents.push_back(candidate);
    }
}

// The list for kind 0 holds documents without a record too, hence the null test. Read-only copies
// that hold the EI are passed over.
KivraDocument KivraDocument::FindByEI(int32_t eiId, int32_t kind)
{
    std::vector<KivraDocument> documents;
    GetOpenDocumentsOfKind(kind, documents);
    for (const KivraDocument& each : documents)
        if (each.record_ != nullptr && !each.record_->IsReadOnly() && each.record_->HasEI(eiId))
            return each;
    return {};
}

void KivraDocument::CloseServerDocuments()
{
    host::Application* app = HostApplication();
    if (app == nullptr)
        return;
    // Closing changes the application's list: visit each document of the list as it was.
    for (host::Document* document : app->GetDocuments())
    {
        // Closing an earlier document of the list may have closed this one as well.
        if (!app->IsOpen(document))
            continue;
        KivraDocument handle(document, host::Database::kRootUID);
        // Documents with id 0, or without a record, stay open.
        if (handle.GetDocId() != 0)
            handle.Close();
    }
}

// The old record is released first, so a failed open leaves the handle without one.
bool KivraDocument::Open(const std::wstring& path, bool flag)
{
    Unbind();
    const bool opened = VrellDocument::Open(path, flag);
    if (opened)
        Bind();
    return opened;
}

// The base handle has been moved by the time Unbind runs; that works because the record knows its
// own document. When attaching fails the old record is released all the same.
bool KivraDocument::AttachToFrontDocument()
{
    const bool attached = VrellDocument::AttachToFrontDocument();
    Unbind();
    if (attached)
        Bind();
    return attached;
}

// The closing mark comes first, so that CloseMarkedA or CloseMarkedB called while the document
// closes only set their flag. The record is written and released while the document is still there
// to receive it.
void KivraDocument::Close()
{
    auto data = DocData();
    if (data != nullptr)
        data->SetClosing(true);
    if (record_ != nullptr)
    {
        record_->Write();
        Unbind();
    }
    VrellDocument::Close();
}

// Each call queries the interface anew and the caller owns the result. It is null without a
// document, which the getters below read as 0 and the setters ignore.
std::unique_ptr<KivraDocData> KivraDocument::DocData() const
{
    return Doc() == nullptr
               ? nullptr
               : host::QueryObjectInterface<KivraDocData>(GetUIDRef(), tarvo::session::kDocumentDataIID);
}

int32_t KivraDocument::GetDocId() const
{
    return record_ == nullptr ? 0 : record_->GetDocId();
}

// False when there is no record to take the id; the other record setters drop the value silently.
bool KivraDocument::SetDocId(int32_t value)
{
    if (record_ == nullptr)
        return false;
    record_->SetDocId(value);
    return true;
}

int32_t KivraDocument::GetDocKind() const
{
    return record_ == nullptr ? 0 : record_->GetKind();
}

void KivraDocument::SetDocKind(int32_t value)
{
    if (record_ != nullptr)
        record_->SetKind(value);
}

bool KivraDocument::IsReadOnly() const
{
    return record_ != nullptr && record_->IsReadOnly();
}

void KivraDocument::SetReadOnly(bool value)
{
    if (record_ != nullptr)
        record_->SetReadOnly(value);
}

int32_t KivraDocument::GetVersion() const
{
    return record_ == nullptr ? 0 : record_->GetVersion();
}

void KivraDocument::SetVersion(int32_t value)
{
    if (record_ != nullptr)
        record_->SetVersion(value);
}

int32_t KivraDocument::GetLastId() const
{
    return record_ == nullptr ? 0 : record_->GetLastId();
}

// Counts up the last id in the record and returns it: 41 becomes 42, and 42 is handed out. The
// count sits in the record, not in the handle, so handles sharing a record do not repeat an id.
// Without a record the answer is 0, which ReindexEIs treats as no box id.
int32_t KivraDocument::NextBoxId()
{
    if (record_ == nullptr)
        return 0;
    record_->SetLastId(record_->GetLastId() + 1);
    return record_->GetLastId();
}

int32_t KivraDocument::GetLastTextFlowId() const
{
    return record_ == nullptr ? 0 : record_->GetLastTextFlowId();
}

void KivraDocument::SetLastTextFlowId(int32_t value)
{
    if (record_ != nullptr)
        record_->SetLastTextFlowId(value);
}

int32_t KivraDocument::GetStylesValueA() const
{
    return record_ == nullptr ? 0 : record_->GetStylesValueA();
}

void KivraDocument::SetStylesValueA(int32_t value)
{
    if (record_ != nullptr)
        record_->SetStylesValueA(value);
}

int32_t KivraDocument::GetStylesValueB() const
{
    return record_ == nullptr ? 0 : record_->GetStylesValueB();
}

void KivraDocument::SetStylesValueB(int32_t value)
{
    if (record_ != nullptr)
        record_->SetStylesValueB(value);
}

void KivraDocument::SetStylesDocName(const std::wstring& value)
{
    if (record_ != nullptr)
        record_->SetStylesDocName(value);
}

int32_t KivraDocument::GetCheckInValue() const
{
    return record_ == nullptr ? 0 : record_->GetCheckInValue();
}

void KivraDocument::SetCheckInValue(int32_t value)
{
    if (record_ != nullptr)
        record_->SetCheckInValue(value);
}

int32_t KivraDocument::GetDamValue() const
{
    return record_ == nullptr ? 0 : record_->GetDamValue();
}

void KivraDocument::SetDamValue(int32_t value)
{
    if (record_ != nullptr)
        record_->SetDamValue(value);
}

void KivraDocument::SaveRecord()
{
    if (record_ != nullptr)
        record_->Write();
}

// Removes the stored data, gives up the record and binds again. The old record stays alive while
// other handles hold it. A handle that had no record just tries to get one.
void KivraDocument::ResetRecord()
{
    if (record_ != nullptr)
    {
        record_->RemoveStored();
        Unbind();
    }
    Bind();
}

// Sets flag A and closes, unless a close is already running: then only the flag is set, so a call
// made from within the closing does not start a second one.
void KivraDocument::CloseMarkedA()
{
    auto data = DocData();
    if (data == nullptr)
        return;
    data->SetFlagA(true);
    if (!data->IsClosing())
    {
        data->SetClosing(true);
        Close();
    }
}

// Takes the same course as CloseMarkedA, with flag B.
void KivraDocument::CloseMarkedB()
{
    auto data = DocData();
    if (data == nullptr)
        return;
    data->SetFlagB(true);
    if (!data->IsClosing())
    {
        data->SetClosing(true);
        Close();
    }
}

// The CE id is kept as the workflow id of the document data, not in the record, so SaveRecord does
// not write it.
void KivraDocument::SetCEId(int32_t value)
{
    if (auto data = DocData())
        data->SetWorkflowId(value);
}

int32_t KivraDocument::GetCEId() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetWorkflowId();
}

// Kept as the second context id of the document data.
void KivraDocument::SetDocDataValue2(int32_t value)
{
    if (auto data = DocData())
        data->SetSecondContextId(value);
}

int32_t KivraDocument::GetDocDataValue2() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetSecondContextId();
}

void KivraDocument::SetInstPupId(int32_t value)
{
    if (auto data = DocData())
        data->SetInstPupId(value);
}

int32_t KivraDocument::GetInstPupId() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetInstPupId();
}

void KivraDocument::SetPreviewResolution(int32_t value)
{
    if (auto data = DocData())
        data->SetPreviewResolution(value);
}

int32_t KivraDocument::GetPreviewResolution() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetPreviewResolution();
}

void KivraDocument::SetPreviewScale(int32_t value)
{
    if (auto data = DocData())
        data->SetPreviewScale(value);
}

int32_t KivraDocument::GetPreviewScale() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetPreviewScale();
}

void KivraDocument::SetPreviewWidth(int32_t value)
{
    if (auto data = DocData())
        data->SetPreviewWidth(value);
}

int32_t KivraDocument::GetPreviewWidth() const
{
    auto data = DocData();
    return data == nullptr ? 0 : data->GetPreviewWidth();
}

// Saves the document with no EI marked as checked out, then puts the flags back. The ids are
// collected first because, once the flags are cleared, nothing else tells which ones to restore.
bool KivraDocument::SaveCleanCopy()
{
    std::set<int32_t> layout, content;
    GetCheckedOutEIIds(layout);
    GetEditedEIIds(content);
    for (int32_t id : layout)
        SetEIFlagsA(id, false, false);
    for (int32_t id : content)
        SetEIFlagsB(id, false, false);
    // The record must be written before Save, or the file would carry the old flags.
    SaveRecord();
    const bool saved = Save();
    // Runs whether or not the save worked, so a failed save does not lose the check-outs.
    for (int32_t id : layout)
        SetEIFlagsA(id, false, true);
    for (int32_t id : content)
        SetEIFlagsB(id, false, true);
    // The restored flags go back into the open document, not into the file just saved.
    SaveRecord();
    return saved;
}

// Appends and does not clear, so one vector can take the spreads in one call and the masters in a
// second. Items that report IsSkipped are left out.
void KivraDocument::GetPageItems(std::vector<KivraPageItem>& items, bool descend, bool masters, bool texts,
                                 bool cells) const
{
    host::UIDList list;
    CollectSpreadItems(list, descend, masters, texts, cells);
    for (host::UID uid : list.uids)
        if (const KivraPageItem item(database_, uid); !item.IsSkipped())
            items.push_back(item);
}

void KivraDocument::GetSelectedPageItems(std::vector<KivraPageItem>& items, bool recurse,
                                         bool withTexts) const
{
    host::UIDList list;
    GetSelectedItems(list, recurse, withTexts, false);
    // The database comes from the collected list, not from this handle.
    for (host::UID uid : list.uids)
        if (const KivraPageItem item(list.database, uid); !item.IsSkipped())
            items.push_back(item);
}
