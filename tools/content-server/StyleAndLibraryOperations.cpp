// Styles documents (documents of kind 9), libraries, related editor documents, object previews
// and PDF export presets. Check-outs lock for the user; check-ins store the attached file as the
// next version and unlock, except a library's check-in as a new version, which keeps it locked;
// undoing a check-out only unlocks.
#include "tools/content-server/DocumentOperationsSupport.h"
#include "tools/content-server/ObjectFilterMatching.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCCheckinDocStyles.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutDocStyles.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCDeleteLibraries.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetObjectPreview.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCImportDocStyles.h"
#include "soap/Commands/SCImportLibraries.h"
#include "soap/Commands/SCModifyContentSequence.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCUploadEditorDocument.h"

#include <fmt/xchar.h>

using namespace document_operations;

namespace
{
constexpr int32_t kStylesDocument = 9;
constexpr int32_t kEditorPackage = 10;

// A document of another kind fails just as a missing one does, so a layout's id is not taken for a
// styles document. The result refers to the document in the model, and changes made through it
// stay.
ContentModel::Document& ExpectStylesDocument(ContentModel& content, int32_t id)
{
    ContentModel::Document* document = content.FindDocument(id);
    if (document == nullptr || wire::Get(document->record, SDInfoDoc::DocumentKind) != kStylesDocument)
        Fail(ERR_DOCSTYLENOTEXISTS, fmt::format(L"Styles document {} does not exist.", id));
    return *document;
}

// A new document of the kind whose first version is the file.
int32_t AddDocument(ContentModel& content, int32_t kind, const std::wstring& reference,
                    const std::filesystem::path& file)
{
    // A name must be unique among the documents of every kind, so styles cannot take the name of a
    // layout. The test comes before NewId, so a refused document uses up no id.
    for (const auto& [id, existing] : content.Documents())
        if (wire::Get(existing.record, SDInfoDoc::FileReference) == reference)
            Fail(ERR_GRUPOINSTEXISTE, fmt::format(L"A document named {} already exists.", reference));
    const int32_t id = content.NewId(SODocument::kKind);
    ContentModel::Document document;
    document.record = wire::New<SDInfoDoc>();
    wire::Set(document.record, SDInfoDoc::DocumentId, id);
    wire::Set(document.record, SDInfoDoc::Version, 1);
    wire::Set(document.record, SDInfoDoc::FileReference, reference);
    wire::Set(document.record, SDInfoDoc::DocumentKind, kind);
    wire::Set(document.record, SDInfoDoc::DocumentName, reference);
    // Without a file the record says version 1 but versions stays empty. UploadEditorDocument
    // looks for that state to number the first file.
    if (!file.empty())
        document.versions[1] = content.KeepVersion("document", id, 1, file, reference);
    content.Documents().emplace(id, std::move(document));
    return id;
}

WireItem StylesRow(const ContentModel::Document& document)
{
    // The row carries only the id and the current file; its other values stay as a new record has
    // them.
    WireItem row = wire::New<SDDocStyle>();
    wire::Set(row, SDDocStyle::StylesDocumentId, DocumentId(document));
    wire::Put(row, SDDocStyle::File.kPosition, CurrentFileItem(document));
    return row;
}

void ImportDocStyles(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    const WireFile* file = wire::Get(request.params, SCImportDocStyles::StylesDocument);
    if (file == nullptr)
        Fail(ERR_FICHERO_NO_EXISTE, L"No styles document was attached.");
    std::wstring name = wire::Get(request.params, SCImportDocStyles::FileName);
    // A request without a name takes that of the attached file. The file is received before
    // AddDocument runs, and so before a duplicate name is noticed.
    AddDocument(content, kStylesDocument, name.empty() ? file->name : name, content.Receive(request, *file));
}

void CheckoutDocStyles(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::vector<int32_t> ids = wire::Get(request.params, SCCheckoutDocStyles::StylesDocumentIds);
    // All ids are tested before any lock is set. If 5 is free and 6 is held by another user, the
    // request fails with 5 still unlocked; with a single loop 5 would stay locked.
    for (int32_t id : ids)
        ExpectNotLockedByOther(content, ExpectStylesDocument(content, id), request.userId);
    std::vector<WireItem> rows;
    for (int32_t id : ids)
    {
        ContentModel::Document& document = ExpectStylesDocument(content, id);
        // The lock is set in the model itself, through the reference, and it is what
        // CheckinDocStyles later compares with its user.
        document.lockedBy = request.userId;
        rows.push_back(StylesRow(document));
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
}

void DownloadDocStyles(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> rows;
    for (int32_t id : wire::Get(request.params, SCDownloadDocStyles::StylesDocumentIds))
    {
        // A layout document stands for its styles document (a check-in asks so); none: no row.
        if (const ContentModel::Document* layout = content.FindDocument(id);
            layout != nullptr && wire::Get(layout->record, SDInfoDoc::DocumentKind) != kStylesDocument)
            id = wire::Get(layout->record, SDInfoDoc::StylesValue1);
        // The id is 0 here when a layout has no styles document, and then the answer has fewer
        // rows than were asked for. A layout whose StylesValue1 is 12 gives the row of document
        // 12. An id that no document has is left as it is and fails in ExpectStylesDocument.
        if (id != 0)
            rows.push_back(StylesRow(ExpectStylesDocument(content, id)));
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
}

void CheckinDocStyles(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    // Undoing wins over the revision flag: with both set nothing is stored and the document is
    // unlocked.
    const bool undo = wire::Get(request.params, SCCheckinDocStyles::UndoCheckOut);
    // A revision stores the file and keeps the document checked out.
    const bool revision = !undo && wire::Get(request.params, SCCheckinDocStyles::Item2);
    for (const WireItem& row : wire::Get(request.params, SCCheckinDocStyles::StylesDocuments))
    {
        ContentModel::Document& document =
            ExpectStylesDocument(content, wire::Get(row, SDDocStyle::StylesDocumentId));
        // Undoing needs the lock as well. A document that nobody holds has 0 here and is refused
        // too.
        if (document.lockedBy != request.userId)
            Fail(ERR_UNLOCKDOCSTYLES,
                 fmt::format(L"Styles document {} is not checked out by you.", DocumentId(document)));
        if (!undo)
        {
            const WireFile* file = wire::Get(row, SDDocStyle::File);
            if (file == nullptr)
                Fail(ERR_FICHERO_NO_EXISTE, L"No styles document was attached.");
            // The number is taken before the new entry goes into versions: a document at version 3
            // stores its file as 4. The file is kept under the document's own reference, whatever
            // name it was sent with.
            const int32_t version = ContentModel::CurrentVersion(document) + 1;
            document.versions[version] = content.KeepVersion(
                "document", DocumentId(document), version, content.Receive(request, *file),
                wire::Get(document.record, SDInfoDoc::FileReference));
            // The record's version is kept in step with the newest entry of versions.
            wire::Set(document.record, SDInfoDoc::Version, version);
        }
        // Both a plain check-in and an undo end here with the lock gone; 0 stands for no holder.
        if (!revision)
            document.lockedBy = 0;
    }
}

ContentModel::Library& ExpectLibrary(ContentModel& content, int32_t id)
{
    ContentModel::Library* library = content.FindLibrary(id);
    // The unlock error also stands for an unknown library in the check-out and the deletion, which
    // come through here as well.
    if (library == nullptr)
        Fail(ERR_UNLOCKLIBRARIES, fmt::format(L"Library {} does not exist.", id));
    return *library;
}

WireItem LibraryRow(const ContentModel::Library& library)
{
    // The row is a copy, so the file is attached to the answer only and the library's own record
    // stays without it. A library that has no file yet gets an empty item.
    WireItem row = library.record;
    wire::Put(row, SDLibrary::File.kPosition,
              library.file.empty()
                  ? WireItem::Empty()
                  : WireItem::AttachedFile(library.file, PathToWide(library.file.filename()), ""));
    return row;
}

void ImportLibraries(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    for (const WireItem& row : wire::Get(request.params, SCImportLibraries::Libraries))
    {
        // Every row must bring its own file. Rows are taken one after the other, each with a new
        // id.
        const WireFile* file = wire::Get(row, SDLibrary::File);
        if (file == nullptr)
            Fail(ERR_FICHERO_NO_EXISTE, L"No library file was attached.");
        ContentModel::Library library;
        const int32_t id = content.NewId(SOLibrary::kKind);
        library.record = wire::New<SDLibrary>();
        wire::Set(library.record, SDLibrary::Id, id);
        const std::wstring name = wire::Get(row, SDLibrary::Name);
        // The name shown falls back to that of the attached file. The file itself is kept under
        // its own name even when the row gives another.
        wire::Set(library.record, SDLibrary::Name, name.empty() ? file->name : name);
        library.file = content.KeepVersion("library", id, 1, content.Receive(request, *file), file->name);
        content.Libraries().emplace(id, std::move(library));
    }
}

} // namespace

// Stands outside the unnamed namespace because queries over libraries build their records with it
// too. The object shows the library as it is at the call, so a handler that changes the lock or
// the version must call this afterwards.
WireItem LibraryObject(int32_t id, const ContentModel::Library& library)
{
    WireItem object = wire::NewRecord(9);
    wire::Set(object, SOBase::Kind, SOLibrary::kKind);
    wire::Set(object, SOBase::Id, id);
    wire::Set(object, SOLibrary::Name, wire::Get(library.record, SDLibrary::Name));
    // Item6 carries the version, and the item after it the id of the user who holds the library, 0
    // for none.
    wire::Set(object, SOLibrary::Item6, library.version);
    wire::Set(object, SOLibrary::CheckedOutByUserId, library.lockedBy);
    wire::Put(object, SOLibrary::ExtraProperties.kPosition, WireItem::Array({}));
    return object;
}

namespace
{
// The libraries that pass the request's filters, as server objects.
void GetLibraries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> objects;
    for (const auto& [id, library] : content.Libraries())
        objects.push_back(LibraryObject(id, library));
    // The filter works on the finished objects and drops from the list those that do not match, so
    // it compares what the client would see.
    KeepMatchingObjects(request.params, SOLibrary::kKind, content.Store(), objects);
    reply.data = WireItem::Array({WireItem::Array(std::move(objects))});
}

void CheckoutLibraries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::vector<int32_t> ids = wire::Get(request.params, SCCheckoutLibraries::LibraryIds);
    const bool readOnly = wire::Get(request.params, SCCheckoutLibraries::ReadOnly);
    // As with styles documents, every id is tested before the first lock is set. A read-only
    // request passes over another user's lock but still needs the library to exist. A library the
    // user already holds may be checked out again.
    for (int32_t id : ids)
        if (const ContentModel::Library& library = ExpectLibrary(content, id);
            !readOnly && library.lockedBy != 0 && library.lockedBy != request.userId)
            Fail(ERR_CHECKOUTDOC,
                 fmt::format(L"Library {} is checked out by {}.", id, content.UserName(library.lockedBy)));
    std::vector<WireItem> rows;
    std::vector<WireItem> changed;
    for (int32_t id : ids)
    {
        ContentModel::Library& library = ExpectLibrary(content, id);
        // The lock comes before the object is built below, so the changed object names the new
        // holder. A read-only check-out leaves the holder as it was.
        if (!readOnly)
            library.lockedBy = request.userId;
        rows.push_back(LibraryRow(library));
        changed.push_back(LibraryObject(id, library));
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
    // The checked-out libraries as changed objects, so the client's views follow.
    reply.updateGroup =
        WireItem::Array({WireItem::Array(std::move(changed)), WireItem::Array({}), WireItem::Array({})});
}

void CheckinLibraries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> changed;
    // As for styles, undoing wins: with both flags set no file is stored and the library is
    // unlocked.
    const bool undo = wire::Get(request.params, SCCheckinLibraries::UndoCheckOut);
    // A check-in as a new version keeps the library checked out to its user, who works on.
    const bool asVersion = !undo && wire::Get(request.params, SCCheckinLibraries::NewVersion);
    for (const WireItem& row : wire::Get(request.params, SCCheckinLibraries::Libraries))
    {
        ContentModel::Library& library = ExpectLibrary(content, wire::Get(row, SDLibrary::Id));
        // The request's user must hold the library, to undo as well as to store.
        if (library.lockedBy != request.userId)
            Fail(ERR_UNLOCKLIBRARIES,
                 fmt::format(L"Library {} is not checked out by you.", wire::Get(row, SDLibrary::Id)));
        if (!undo)
        {
            const WireFile* file = wire::Get(row, SDLibrary::File);
            if (file == nullptr)
                Fail(ERR_FICHERO_NO_EXISTE, L"No library file was attached.");
            // The version is raised in the call, so version 2 stores its file as 3 and the object
            // built below already shows 3. A library that has a file passes on that file's name,
            // so a client's differently named copy does not rename it.
            library.file = content.KeepVersion(
                "library", wire::Get(row, SDLibrary::Id), ++library.version, content.Receive(request, *file),
                library.file.empty() ? file->name : PathToWide(library.file.filename()));
        }
        if (!asVersion)
            library.lockedBy = 0;
        // Built after the unlock, so the clients see the library free, or still held after a
        // check-in as a new version. An undo is reported as a change too.
        changed.push_back(LibraryObject(wire::Get(row, SDLibrary::Id), library));
    }
    reply.updateGroup =
        WireItem::Array({WireItem::Array(std::move(changed)), WireItem::Array({}), WireItem::Array({})});
}

void DeleteLibraries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> removed;
    for (int32_t id : wire::Get(request.params, SCDeleteLibraries::LibraryIds))
    {
        const ContentModel::Library& library = ExpectLibrary(content, id);
        // A library may be deleted by the user who holds it or when nobody does.
        if (library.lockedBy != 0 && library.lockedBy != request.userId)
            Fail(ERR_UNLOCKLIBRARIES,
                 fmt::format(L"Library {} is checked out by {}.", id, content.UserName(library.lockedBy)));
        // The object must be built before the erase, which ends the life of the library it is read
        // from. An id given twice fails the second time, as the library is gone by then.
        removed.push_back(LibraryObject(id, library));
        content.Libraries().erase(id);
    }
    // The group has three lists: removed objects go in the last one, while the check-outs and
    // check-ins fill the first with changed objects.
    reply.updateGroup =
        WireItem::Array({WireItem::Array({}), WireItem::Array({}), WireItem::Array(std::move(removed))});
}

// The editor package of a layout document is a document of kind 10 of its own; from then on the
// layout's check-ins must send its package.
void CreateRelatedEditorDocument(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t documentId = wire::Get(request.params, SCCreateRelatedEditorDocument::DocumentId);
    // This reference is used again after AddDocument has put another document into the same
    // container, so the container must keep references valid on insertion, as std::map does.
    ContentModel::Document& layout = ExpectDocument(content, documentId);
    // The name comes from the layout's id, so layout 40 gets "editor-40.tarvoe". A second request
    // for the same layout fails in AddDocument, which finds the name taken. The empty path leaves
    // the package without a file until UploadEditorDocument brings one.
    const int32_t id = AddDocument(content, kEditorPackage, fmt::format(L"editor-{}.tarvoe", documentId), {});
    layout.editorDocument = id;
    // The new package's id comes first, then the id of the layout it belongs to.
    reply.data = WireItem::Array({WireItem::Int(id), WireItem::Int(documentId)});
}

void UploadEditorDocument(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    ContentModel::Document& document =
        ExpectDocument(content, wire::Get(request.params, SCUploadEditorDocument::EditorDocumentId));
    const WireFile* file = wire::Get(request.params, SCUploadEditorDocument::EditorPackage);
    if (file == nullptr)
        Fail(ERR_FICHERO_NO_EXISTE, L"No editor package was attached.");
    // A package fresh from CreateRelatedEditorDocument has a version but no file, so its first
    // upload fills the current version. Later uploads add one, say from 2 to 3.
    const int32_t version = ContentModel::CurrentVersion(document) + (document.versions.empty() ? 0 : 1);
    document.versions[version] =
        content.KeepVersion("document", DocumentId(document), version, content.Receive(request, *file),
                            wire::Get(document.record, SDInfoDoc::FileReference));
}

void GetObjectPreview(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::wstring name = wire::Get(request.params, SCGetObjectPreview::Preview);
    // The preview is named by a file of the fixture, and the store looks names up as UTF-8. The
    // answer carries the name as the client sent it.
    const auto file = content.Store().File(WideToUtf8(name));
    if (!file)
        Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"Preview {} does not exist.", name));
    reply.data = WireItem::Array({WireItem::AttachedFile(*file, name, "")});
}

void GetPresets(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    // 0 asks for all presets. An id that is not there gives an empty list, not an error.
    const int32_t wanted = wire::Get(request.params, SCGetPresets::PresetId);
    std::vector<WireItem> presets;
    for (const auto& [id, preset] : content.Presets())
        if (wanted == 0 || wanted == id)
            presets.push_back(preset);
    reply.data = WireItem::Array({WireItem::Array(std::move(presets))});
}

// A known id gets a new version of its preset; any other a new preset.
void SetPresets(const RecordedRequest& request, ScriptedReply&, ContentModel& content)
{
    int32_t id = wire::Get(request.params, SCSetPresets::PresetId);
    auto& presets = content.Presets();
    auto found = presets.find(id);
    int32_t version = 1;
    // An unknown id is not kept: the new preset gets the highest id plus one. With presets 1 and
    // 4, a request for 9 makes preset 5; with none at all it makes 1. This needs the presets
    // sorted by id, as the last one is taken for the highest.
    if (found == presets.end())
        id = presets.empty() ? 1 : presets.rbegin()->first + 1;
    else
        version = wire::Get(found->second, SDPresetInfo::Version) + 1;
    // The preset is built anew, so nothing but the id and the raised version carries over from the
    // old one.
    WireItem preset = wire::New<SDPresetInfo>();
    wire::Set(preset, SDPresetInfo::Id, id);
    wire::Set(preset, SDPresetInfo::Name, wire::Get(request.params, SCSetPresets::Name));
    wire::Set(preset, SDPresetInfo::Version, version);
    wire::Put(preset, SDPresetInfo::Content.kPosition,
              WireItem::Base64(wire::Get(request.params, SCSetPresets::Content)));
    // Replaces the preset of a known id and adds one for a new id; only the newest version is held
    // here.
    presets[id] = std::move(preset);
}
} // namespace

void InstallStyleAndLibraryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    // All these handlers work on the one model, which is how a lock set by a check-out is found by
    // the later check-in or deletion.
    Handle(server, model, SCImportDocStyles::kCode, ImportDocStyles);
    Handle(server, model, SCCheckoutDocStyles::kCode, CheckoutDocStyles);
    Handle(server, model, SCCheckinDocStyles::kCode, CheckinDocStyles);
    Handle(server, model, SCDownloadDocStyles::kCode, DownloadDocStyles);
    Handle(server, model, SCImportLibraries::kCode, ImportLibraries);
    Handle(server, model, SCGetLibraries::kCode, GetLibraries);
    Handle(server, model, SCCheckoutLibraries::kCode, CheckoutLibraries);
    Handle(server, model, SCCheckinLibraries::kCode, CheckinLibraries);
    Handle(server, model, SCDeleteLibraries::kCode, DeleteLibraries);
    Handle(server, model, SCCreateRelatedEditorDocument::kCode, CreateRelatedEditorDocument);
    Handle(server, model, SCUploadEditorDocument::kCode, UploadEditorDocument);
    Handle(server, model, SCGetObjectPreview::kCode, GetObjectPreview);
    // This command is accepted and does nothing: the reply stays as it was handed over and the
    // model is not changed.
    Handle(server, model, SCModifyContentSequence::kCode,
           [](const RecordedRequest&, ScriptedReply&, ContentModel&) {});
    Handle(server, model, SCGetPresets::kCode, GetPresets);
    Handle(server, model, SCSetPresets::kCode, SetPresets);
}
