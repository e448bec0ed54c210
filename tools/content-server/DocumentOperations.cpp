// Documents and pages: check-out, download, page synchronisation, check-in, undo, unlock,
// versions, registration of imported documents and the page queries. A check-out locks the
// document for the user and marks the entities taken; the synchronisation before a check-in
// locks it for that check-in until the check-in or an unlock, holding the stages it was asked
// for until the check-in lands (an unlock drops them); a check-in stores the file uploaded before
// it as the next version.
#include "common/TextConversions.h"
#include "tools/content-server/DocumentOperationsSupport.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCDownloadDocVersion.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"

#include <fmt/xchar.h>

#include <set>

using namespace document_operations;

namespace
{
// Works in three passes: find the documents and entities, check the locks, then take them. With
// ReadOnly the records are still answered, but nothing is locked or marked.
void CheckOut(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem& params = request.params;
    const bool readOnly = wire::Get(params, SCCheckOut::ReadOnly);
    const bool layout = wire::Get(params, SCCheckOut::CheckOutLayout);
    const bool contentToo = wire::Get(params, SCCheckOut::CheckOutContent);
    const std::vector<int32_t> pageIds = wire::Get(params, SCCheckOut::PageIds);

    // The documents asked for and, per document, the entities taken.
    std::map<int32_t, std::set<int32_t>> taken;
    for (int32_t pageId : pageIds)
    {
        ContentModel::Document* document = content.DocumentOfPage(pageId);
        if (document == nullptr)
            Fail(ERR_NO_PAGINA, fmt::format(L"Page {} does not exist.", pageId));
        // Grouped by document, so pages 11 and 12 of document 5 give one entry with both entities,
        // and one record in the answer.
        std::set<int32_t>& entities = taken[DocumentId(*document)];
        entities.insert(PageEntity(*document, pageId));
        // Adds the other entities lying on the same page; the set drops the page's own entity if
        // it turns up again.
        if (wire::Get(params, SCCheckOut::AllEntities))
            for (const WireItem& entity : wire::Get(document->record, SDInfoDoc::EIs))
                if (wire::Get(entity, SDInfoEI::PageId) == pageId)
                    entities.insert(wire::Get(entity, SDInfoEI::EIId));
    }
    // Entities named directly join the same map, so one that was also reached through its page is
    // taken once.
    for (int32_t entityId : wire::Get(params, SCCheckOut::EntityIds))
    {
        ContentModel::Document* document = content.DocumentOfEntity(entityId);
        if (document == nullptr)
            Fail(ERR_NOEI, fmt::format(L"Information entity {} does not exist.", entityId));
        taken[DocumentId(*document)].insert(entityId);
    }

    // All documents are checked before the first is locked, so a refusal on one leaves none of the
    // others half taken.
    if (!readOnly)
        for (const auto& [id, entities] : taken)
            ExpectNotLockedByOther(content, *content.FindDocument(id), request.userId);

    std::vector<WireItem> documents;
    for (const auto& [id, entities] : taken)
    {
        ContentModel::Document& document = *content.FindDocument(id);
        if (!readOnly)
        {
            document.lockedBy = request.userId;
            for (int32_t entity : entities)
            {
                // Check-outs add up: layout taken earlier and content taken now leave both set. A
                // new entry starts with both false.
                auto& [layoutTaken, contentTaken] = document.checkedOut[entity];
                layoutTaken = layoutTaken || layout;
                contentTaken = contentTaken || contentToo;
            }
            MarkCheckedOut(content, document);
        }
        documents.push_back(AnswerRecord(document, request.userId, !readOnly));
        // Noted for read-only check-outs too, as the user has been given this version either way.
        document.handedVersions[request.userId] = ContentModel::CurrentVersion(document);
    }
    // The records form one list, which is itself the only item of the answer's data.
    reply.data = WireItem::Array({WireItem::Array(std::move(documents))});
}

void DownloadDoc(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::wstring reference = wire::Get(request.params, SCDownloadDoc::FileReference);
    const ContentModel::Document* document = content.DocumentOfFile(reference);
    // The reference finds the document, and what is sent is its current file, under the reference
    // the client asked for.
    if (document == nullptr || ContentModel::CurrentFile(*document).empty())
        Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"File {} does not exist.", reference));
    reply.data =
        WireItem::Array({WireItem::AttachedFile(ContentModel::CurrentFile(*document), reference, "")});
}

void UploadFile(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    const WireFile* file = wire::Get(request.params, SCUploadFile::File);
    if (file == nullptr)
        Fail(ERR_FICHERO_NO_EXISTE, L"No file was attached.");
    // The file is only put aside here; no document changes until a check-in names it by its
    // reference.
    content.Receive(request, *file);
}

// Prepares a check-in. The user must already hold the check-out, and the second lock taken here
// keeps another user from synchronising at the same time.
void SyncDocPages(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem& params = request.params;
    ContentModel::Document& document = ExpectDocument(content, wire::Get(params, SCSyncDocPages::DocumentId));
    ExpectCheckedOutBy(content, document, request.userId);
    // Zero means nobody is checking in. The same user may synchronise again, which starts over.
    if (document.syncLockedBy != 0 && document.syncLockedBy != request.userId)
        Fail(ERR_BLOQUEARDOC,
             fmt::format(L"{} is checking the document in.", content.UserName(document.syncLockedBy)));
    // A synchronisation starts the check-in afresh: what an earlier one held goes.
    ReleaseCheckinLock(document);
    // Set after the release above, which would otherwise take the new lock away again.
    document.syncLockedBy = request.userId;

    std::vector<WireItem> rows =
        SynchronisePages(content, document, wire::Get(params, SCSyncDocPages::Pages));
    AddPagePresets(content, document, rows);
    // Only held here; CheckIn applies them. If an entity is listed twice, its last stage counts.
    for (const WireItem& stage : wire::Get(params, SCSyncDocPages::EntityStages))
        document.heldEntityStages[wire::Get(stage, SDInfoStage::EIId)] =
            wire::Get(stage, SDInfoStage::NewStageId);

    WireItem newer = WireItem::Empty();
    // A client at version 3 while the document is at 4 gets the current record; one already at 4
    // gets an empty item in the same position.
    if (wire::Get(params, SCSyncDocPages::DocumentVersion) < ContentModel::CurrentVersion(document))
        newer = AnswerRecord(document, request.userId, true);
    // Clients read the answer by position: page rows, newer record or empty, a flag, and the
    // editor document.
    reply.data = WireItem::Array({WireItem::Array(std::move(rows)), std::move(newer), WireItem::Bool(true),
                                  WireItem::Int(document.editorDocument)});
}

// Stores the uploaded file as the next version, gives back what the client returns, then applies
// the held stages. The checks all come first, so a refused check-in leaves the document as it was.
void CheckIn(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem& params = request.params;
    const WireItem* sent = wire::RecordAt(params, SCCheckIn::Document.kPosition);
    if (sent == nullptr)
        Fail(ERR_NODOC, L"No document record was sent.");
    ContentModel::Document& document = ExpectDocument(content, wire::Get(*sent, SDInfoDoc::DocumentId));
    ExpectCheckedOutBy(content, document, request.userId);
    const std::wstring uploaded = wire::Get(*sent, SDInfoDoc::FileReference);
    // Looks up what UploadFile put aside, by the reference in the record sent; an upload must
    // therefore come before its check-in.
    const auto file = content.Received(uploaded);
    if (!file)
        Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"The file {} was not uploaded.", uploaded));

    // A document at version 3 gets its file stored as 4; earlier entries in the versions map stay
    // available for download.
    const int32_t version = ContentModel::CurrentVersion(document) + 1;
    const std::wstring reference = wire::Get(document.record, SDInfoDoc::FileReference);
    // The file is kept under the document's own reference when it has one, so that reference stays
    // the same from version to version. Only a document without one takes over the uploaded
    // reference.
    document.versions[version] = content.KeepVersion("document", DocumentId(document), version, *file,
                                                     reference.empty() ? uploaded : reference);
    if (reference.empty())
        wire::Set(document.record, SDInfoDoc::FileReference, uploaded);
    wire::Set(document.record, SDInfoDoc::Version, version);

    // A revision keeps everything checked out; otherwise the entities sent are given back.
    if (!wire::Get(params, SCCheckIn::Revision))
    {
        for (const WireItem& entity : wire::Get(params, SCCheckIn::Entities))
        {
            const int32_t id = wire::Get(entity, SDInfoEI::EIId);
            // An entity leaving the document is removed altogether, so there are no check-out
            // flags left to work out for it.
            if (wire::Get(entity, SDInfoEI::LeavesDocument))
            {
                RemoveEntity(document, id);
                continue;
            }
            auto taken = document.checkedOut.find(id);
            // An entity that was not checked out has nothing to give back and is passed over.
            if (taken == document.checkedOut.end())
                continue;
            // Each flag sent gives back that part. With layout and content both taken, an entity
            // sent with only the layout flag keeps its content checked out.
            taken->second.first = taken->second.first && !wire::Get(entity, SDInfoEI::LayoutCheckedOut);
            taken->second.second = taken->second.second && !wire::Get(entity, SDInfoEI::ContentCheckedOut);
            if (!taken->second.first && !taken->second.second)
                document.checkedOut.erase(taken);
        }
        // The user's lock goes only with the last entity; after a partial check-in the document
        // stays locked for the rest.
        if (document.checkedOut.empty())
            document.lockedBy = 0;
    }
    // Must come before the release, which drops the held stages.
    ApplyHeldStages(content, document);
    ReleaseCheckinLock(document);
    MarkCheckedOut(content, document, true);
    // The user now has the version just stored, as it was their own file.
    document.handedVersions[request.userId] = version;
    // The record is answered as checked out only if the user still holds the lock, after a
    // revision or a partial check-in.
    reply.data =
        WireItem::Array({AnswerRecord(document, request.userId, document.lockedBy == request.userId)});
}

// Gives entities back without storing a file, so the version stays the same.
void UndoCheckOut(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    for (int32_t entityId : wire::Get(request.params, SCUndoCheckOut::EntityIds))
    {
        ContentModel::Document* document = content.DocumentOfEntity(entityId);
        if (document == nullptr)
            Fail(ERR_NOEI, fmt::format(L"Information entity {} does not exist.", entityId));
        ExpectCheckedOutBy(content, *document, request.userId);
        // Drops layout and content together, unlike a check-in, which can give back one of them.
        document->checkedOut.erase(entityId);
        if (document->checkedOut.empty())
        {
            document->lockedBy = 0;
            // With nothing left checked out there can be no check-in to finish, so its lock and
            // held stages go too.
            ReleaseCheckinLock(*document);
        }
        // Run for each entity, after the map and the lock have changed, so the marks follow the
        // new state.
        MarkCheckedOut(content, *document);
    }
}

void UnlockDocument(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    // Ends only the lock of a synchronisation; the check-out itself stays. Unknown documents and
    // those another user is checking in are skipped without an error.
    for (int32_t id : wire::Get(request.params, SCUnlockDocument::DocumentIds))
        if (ContentModel::Document* document = content.FindDocument(id);
            document != nullptr && document->syncLockedBy == request.userId)
            ReleaseCheckinLock(*document);
}

void GetLastDocument(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    ContentModel::Document& document =
        ExpectDocument(content, wire::Get(request.params, SCGetLastDocument::DocumentId));
    WireItem record = AnswerRecord(document, request.userId, document.lockedBy == request.userId);
    // The current file travels inside the record, at the record's file position, so no separate
    // download is needed.
    wire::Put(record, SDInfoDoc::File.kPosition, CurrentFileItem(document));
    reply.data = WireItem::Array({std::move(record)});
}

void DownloadDocVersion(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const ContentModel::Document& document =
        ExpectDocument(content, wire::Get(request.params, SCDownloadDocVersion::DocumentId));
    const int32_t version = wire::Get(request.params, SCDownloadDocVersion::Version);
    auto found = document.versions.find(version);
    if (found == document.versions.end())
        Fail(ERR_VERSION, fmt::format(L"Document {} has no version {}.", DocumentId(document), version));
    const std::filesystem::path& file = found->second;
    // Version 3 of a stored file "page.ext" is sent as "page-v3.ext", so copies of several
    // versions can lie side by side.
    const std::wstring name =
        fmt::format(L"{}-v{}{}", PathToWide(file.stem()), version, PathToWide(file.extension()));
    // The title for display comes from the document's name instead: "Front" becomes "Front (v3)".
    const std::wstring shown =
        fmt::format(L"{} (v{})", wire::Get(document.record, SDInfoDoc::DocumentName), version);
    reply.data =
        WireItem::Array({WireItem::AttachedFile(file, name, ""), WireItem::Empty(), WireItem::String(shown)});
}

void GetDocuments(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> rows;
    std::vector<WireItem> entities;
    // Clients name the documents in any of the three id lists; each is answered once.
    std::set<int32_t> ids;
    // The set merges the lists and sorts them: {7, 3}, {3} and an empty list give one row each for
    // 3 and 7, in that order.
    for (const auto& list :
         {wire::Get(request.params, SCGetDocuments::DocumentIds),
          wire::Get(request.params, SCGetDocuments::Item1), wire::Get(request.params, SCGetDocuments::Item2)})
        ids.insert(list.begin(), list.end());
    for (int32_t id : ids)
    {
        // An unknown id refuses the whole command instead of being left out of the rows.
        const ContentModel::Document& document = ExpectDocument(content, id);
        const WireItem& record = document.record;
        WireItem row = wire::New<SDGDInfoDoc>();
        wire::Set(row, SDGDInfoDoc::DocumentId, id);
        wire::Set(row, SDGDInfoDoc::Version, ContentModel::CurrentVersion(document));
        wire::Put(row, SDGDInfoDoc::File.kPosition, CurrentFileItem(document));
        wire::Set(row, SDGDInfoDoc::CheckInValue, wire::Get(record, SDInfoDoc::CheckInValue));
        wire::Set(row, SDGDInfoDoc::AssetValue, wire::Get(record, SDInfoDoc::AssetValue));
        wire::Set(row, SDGDInfoDoc::PreviewResolution, wire::Get(record, SDInfoDoc::PreviewResolution));
        wire::Set(row, SDGDInfoDoc::PreviewScale, wire::Get(record, SDInfoDoc::PreviewScale));
        wire::Set(row, SDGDInfoDoc::PreviewWidth, wire::Get(record, SDInfoDoc::PreviewWidth));
        rows.push_back(std::move(row));
        // The entities of all documents go into one common list beside the rows, not into the row
        // of their document.
        for (const WireItem& entity : wire::Get(record, SDInfoDoc::EIs))
            entities.push_back(entity);
    }
    WireItem array = wire::New<SDArrayInfoEI>();
    wire::Put(array, SDArrayInfoEI::EIs.kPosition, WireItem::Array(std::move(entities)));
    reply.data = WireItem::Array({WireItem::Array(std::move(rows)), std::move(array)});
}

void RegisterDocPages(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    reply.data = RegisterDocument(content, request);
}
} // namespace

// Ties each command code to its function. All of them share one model, which is how a check-in
// finds the file and the stages that earlier commands left there.
void InstallDocumentOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCCheckOut::kCode, CheckOut);
    Handle(server, model, SCDownloadDoc::kCode, DownloadDoc);
    Handle(server, model, SCUploadFile::kCode, UploadFile);
    Handle(server, model, SCSyncDocPages::kCode, SyncDocPages);
    Handle(server, model, SCCheckIn::kCode, CheckIn);
    Handle(server, model, SCUndoCheckOut::kCode, UndoCheckOut);
    Handle(server, model, SCUnlockDocument::kCode, UnlockDocument);
    Handle(server, model, SCGetLastDocument::kCode, GetLastDocument);
    Handle(server, model, SCDownloadDocVersion::kCode, DownloadDocVersion);
    Handle(server, model, SCGetDocuments::kCode, GetDocuments);
    Handle(server, model, SCRegisterDocPages::kCode, RegisterDocPages);
    InstallPageOperations(server, model);
    InstallCheckinOperations(server, model);
}
