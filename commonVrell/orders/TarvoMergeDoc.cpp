/*
 * Merges a server version of a document into the copy open here. Both entry points download a file
 * and, for a layout document, open it as a second document, stamp it with the server's identity
 * and version, and merge its pages into the target before closing it. An editor package is instead
 * handed to the workflow's merge function. Guards around either merge hold observers, document
 * state and the session's merge value for its duration and put them back on the way out, also
 * after an exception. The target takes over the server's version only once its pages have merged
 * completely.
 */
#include "commonVrell/orders/TarvoMergeDoc.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraDocumentStateOff.h"
#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/document/KivraServerFiles.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/ScopedCommandSequence.h"
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/TextConversions.h"

#include <filesystem>
#include <optional>
#include <set>

namespace
{
constexpr int32_t kPrivilegeEditLayout = 57;
// The document kind that sends MergeFromInfo down the package path.
constexpr int32_t kEditorPackage = 10;

// Null without a session; MergeValueOn then does nothing.
ITarvoSessionData* SessionData()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoSessionData>(tarvo::session::kSessionDataIID);
}

// The session's merge value is 1 for the length of a merge.
class MergeValueOn
{
public:
    MergeValueOn() : data_(SessionData())
    {
        if (data_ == nullptr)
            return;
        // The earlier value is kept rather than assumed to be 0, so nested merges work: an inner
        // one finds 1 and puts back 1, and the outer one still puts back 0.
        previous_ = data_->GetMergeValue();
        data_->SetMergeValue(1);
    }
    ~MergeValueOn()
    {
        if (data_ != nullptr)
            data_->SetMergeValue(previous_);
    }
    // A copy would restore the value a second time, possibly in the middle of a merge.
    MergeValueOn(const MergeValueOn&) = delete;
    MergeValueOn& operator=(const MergeValueOn&) = delete;

private:
    ITarvoSessionData* data_;
    int32_t previous_ = 0;
};

// A document without the state interface is passed over.
void TellOpenedForMerge(const KivraDocument& copy)
{
    if (auto state = host::QueryObjectInterface<ITarvoDocumentState>(copy.GetUIDRef(),
                                                                     tarvo::session::kDocumentStateIID))
        state->OpenedForMerge();
}

// The privilege is looked up for this particular document, and the answer decides how the locks
// are applied after a merge.
bool MayEditLayout(const KivraDocument& document)
{
    return TarvoPrivileges::Instance().HasPrivilege(kPrivilegeEditLayout, document.GetCEId(),
                                                    document.GetDocDataValue2());
}

// A folder of its own for one download, removed with what it holds when it goes.
class DownloadFolder
{
public:
    // The new UUID in the name keeps downloads apart even when they run under the same parent. A
    // folder that cannot be created raises nothing here.
    explicit DownloadFolder(const std::wstring& parent)
        : path_(WideToPath(parent) / WideToPath(L"merge-" + NewUuidString()))
    {
        std::error_code error;
        std::filesystem::create_directories(path_, error);
    }
    ~DownloadFolder()
    {
        std::error_code error;
        // The error code overload is used because a destructor must not throw; a folder that
        // cannot be removed is left where it is.
        std::filesystem::remove_all(path_, error);
    }
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    std::wstring GetPath() const { return PathToWide(path_); }

private:
    std::filesystem::path path_;
};

// Empty when the answer has no readable record, which Merge treats as a failure.
std::optional<KivraServerDocument> FirstRecord(const SCGetLastDocument& command)
{
    SDInfoDoc record;
    if (!command.GetRecord(SCGetLastDocument::Document, record))
        return std::nullopt;
    return KivraServerDocument::From(record);
}
} // namespace

bool TarvoMergeDoc::Merge(int32_t docId)
{
    KivraDocument target(docId, kKivraDocLayout);
    if (!target.IsValid())
        return false;

    // Unlike MergeFromInfo, this downloads into the document's own repository folder, and the file
    // is not removed afterwards.
    downloadFolder_ = KivraRepositorioLocal::ForCurrentUser().GetDocumentosPath(docId);
    std::optional<KivraServerDocument> server;
    {
        TarvoServerCall call;
        SCGetLastDocument command;
        command.Set(SCGetLastDocument::DocumentId, docId);
        command.Set(SCGetLastDocument::Version, target.GetVersion());
        command.Set(SCGetLastDocument::Item2, false);
        SoapUserContext context;
        context.SetTargetFolder(downloadFolder_);
        if (!call.Perform(command, &context, false))
            return false;
        // The record is copied out of the command, so it outlives the call's objects, which end
        // with this block.
        server = FirstRecord(command);
    }
    if (!server)
        return false;
    const auto file = ReceivedServerFile(downloadFolder_, server->attachedFile);
    if (!file)
        return false;
    downloadedPath_ = *file;

    KivraDocument copy;
    if (!copy.Open(downloadedPath_, false))
        return false;
    // The copy must have its version before the merge, because MergeInto takes the target's new
    // version from it. With the target at version 3 and the server at 5, the copy is set to 5 here
    // and the target gets 5 at the end.
    ApplyServerInformation(*server, copy);
    TellOpenedForMerge(copy);
    return MergeCopy(copy, target);
}

// The record decides the route: a layout document is opened and merged page by page, an editor
// package goes to MergeEditorPackage, and any other kind gives false after the download.
bool TarvoMergeDoc::MergeFromInfo(const SDInfoDoc& record, KivraDocument& target)
{
    const KivraServerDocument server = KivraServerDocument::From(record);
    // Temp holds other files under server names (the styles file of a check-out): the download
    // goes into a folder of its own, which goes with it once the merge is done.
    const DownloadFolder download(KivraRepositorioLocal::ForCurrentUser().GetTempPath());
    downloadFolder_ = download.GetPath();
    {
        TarvoServerCall call;
        SCDownloadDoc command;
        command.Set(SCDownloadDoc::FileReference, server.fileReference);
        command.Set(SCDownloadDoc::DocumentKind, server.kind);
        command.Set(SCDownloadDoc::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
        SoapUserContext context;
        context.SetTargetFolder(downloadFolder_);
        if (!call.Perform(command, &context, true))
            return false;
    }
    const auto file = ReceivedServerFile(downloadFolder_, server.fileReference);
    if (!file)
        return false;
    downloadedPath_ = *file;

    if (server.kind == kKivraDocLayout)
    {
        KivraDocument copy;
        if (!copy.Open(downloadedPath_, true))
            return false;
        TellOpenedForMerge(copy);
        ApplyServerInformation(server, copy);
        TarvoMergeDoc merge;
        return merge.MergeCopy(copy, target);
    }
    if (server.kind == kEditorPackage)
        return MergeEditorPackage(downloadedPath_, target);
    return false;
}

// The values are set before SaveRecord so that the saved record includes them.
void TarvoMergeDoc::ApplyServerInformation(const KivraServerDocument& server, KivraDocument& copy)
{
    copy.SetDocId(server.docId);
    copy.SetVersion(server.version);
    copy.SetDocKind(server.kind);
    server.WritePageRecords(copy);
    copy.SaveRecord();
}

// Closing the copy must happen on success, failure and exception alike, so exceptions stop here
// and become a logged false. MergeInto's guards have already been released by the time the copy is
// closed.
bool TarvoMergeDoc::MergeCopy(KivraDocument& copy, KivraDocument& target)
{
    bool merged = false;
    try
    {
        merged = MergeInto(copy, target);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Merging document {} failed: {}", target.GetDocId(),
                                     DescribeException(e));
    }
    // The copy was only a source: nothing of it is kept.
    copy.CloseMarkedA();
    return merged;
}

bool TarvoMergeDoc::MergeInto(const KivraDocument& copy, KivraDocument& target)
{
    // These guards are released in reverse order, so the merge value and the document states are
    // back before the observers are unlocked, and the command sequence ends last.
    ScopedCommandSequence sequence;
    TarvoDBObserverLocker observers;
    KivraDocumentStateOff copyState(copy.GetUIDRef());
    KivraDocumentStateOff targetState(target.GetUIDRef());
    MergeValueOn mergeValue;

    target.CopyAnnotationsFrom(copy, TarvoLoginData::Instance().GetUserId());
    // The set unites what is checked out with what has been edited; an item in both counts once.
    // MergePages receives it so that this user's own work is left alone.
    std::set<int32_t> kept;
    target.GetCheckedOutEIIds(kept);
    target.GetEditedEIIds(kept);
    const bool complete = target.MergePages(kept, copy, 0, true);
    // The locks are applied before the result is looked at, so they are set after an incomplete
    // merge as well.
    target.ApplyEILocks(MayEditLayout(target));
    if (!complete)
    {
        Logger::Instance().LogFormat(
            Logger::Error, "Document {}: a text thread of the server's version could not be rebuilt",
            target.GetDocId());
        // Returning before SetVersion keeps the old version on the target, which therefore does
        // not pass for up to date. Nothing is saved on this path either.
        return false;
    }
    target.SetVersion(copy.GetVersion());
    target.BringToFront();
    target.RefreshLayout();
    target.SaveRecord();
    // The result is that of the save: pages that merged but could not be saved still give false.
    return target.Save();
}

// Leaves out only edited items, whereas MergeInto also keeps the checked-out ones. The target's
// version is not set and the document is not saved here.
bool TarvoMergeDoc::MergeEditorPackage(const std::wstring& package, KivraDocument& target)
{
    TarvoDBObserverLocker observers;
    KivraDocumentStateOff targetState(target.GetUIDRef());
    MergeValueOn mergeValue;
    WorkflowSeams::EditorPackageMerge what;
    target.GetEditedEIIds(what.leftOut);
    what.idMap = eiIdMap_;
    what.sourceNumber = mergeSource_;
    what.sourcePath = mergeSourcePath_;
    const bool merged = Workflow().mergeEditorPackage(target, package, what);
    // Locks and display are refreshed whatever the merge returned, since a failed one may have
    // changed part of the document.
    target.ApplyEILocks(MayEditLayout(target));
    target.BringToFront();
    target.RefreshLayout();
    return merged;
}
