#include "session/TarvoSession.h"
#include "session/DocumentEntities.h"
#include "session/SessionFormulaAndNodes.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/kernel/Workspace.h"

namespace tarvo::session
{
namespace
{
const host::InterfaceID kRegistered[] = {kLoginDataIID,      kPrivilegesIID,      kCheckinNoticeIID,
                                         kKillUserNoticeIID, kSessionDataIID,     kContentManagerIID,
                                         kTagUtilsIID,       kDisplayDefaultsIID, kMergePlacerIID};
const host::InterfaceID kSelectionSuites[] = {kSelectionItemsSuiteIID, kSelectionSuiteIID};

std::string PathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

TarvoSession::TarvoSession(const SessionSettings& settings)
    : settings_(settings), loginData_(std::make_unique<SessionLoginData>(settings)),
      privileges_(std::make_unique<SessionPrivileges>(settings)),
      notices_(std::make_unique<SessionNotices>([this] { return loginData_->GetUserId(); })),
      data_(std::make_unique<SessionDataWithFormulaSwitch>()),
      contentManager_(std::make_unique<SessionContentManager>()),
      tagUtils_(std::make_unique<SessionTagUtils>()),
      mergePlacer_(std::make_unique<SessionMergePlacer>(*contentManager_)),
      eiClipboard_(std::make_unique<SessionEIClipboard>(*contentManager_))
{
    data_->SetEIClipboard(eiClipboard_.get());
    contentManager_->SetContentFolder(settings.contentFolder);
    contentManager_->SetLoginData(loginData_.get());
    displaySettings_->SetUntaggedHighlight(settings.untaggedHighlight);
    for (const int32_t object : settings.refusedTagObjects)
        tagUtils_->RefuseRegistrationsOf(object);
}

TarvoSession::~TarvoSession()
{
    Unregister();
}

void TarvoSession::Register(host::Workspace& workspace)
{
    Unregister();
    workspace_ = &workspace;
    workspace.AttachInterface(kLoginDataIID, loginData_.get());
    workspace.AttachInterface(kPrivilegesIID, privileges_.get());
    workspace.AttachInterface(kCheckinNoticeIID, static_cast<ITarvoCheckinNotice*>(notices_.get()));
    workspace.AttachInterface(kKillUserNoticeIID, static_cast<ITarvoKillUserNotice*>(notices_.get()));
    workspace.AttachInterface(kSessionDataIID, data_.get());
    workspace.AttachInterface(kContentManagerIID, contentManager_.get());
    workspace.AttachInterface(kTagUtilsIID, static_cast<ITarvoTagUtils*>(tagUtils_.get()));
    workspace.AttachInterface(kDisplayDefaultsIID, displaySettings_.get());
    workspace.AttachInterface(kMergePlacerIID, mergePlacer_.get());
}

void TarvoSession::Register(host::Session& session)
{
    Register(session.GetWorkspace());
    session_ = &session;
    documentStores_.Register(session.GetObjectInterfaces());
    host::Application& application = session.GetApplication();
    selectionItemsSuite_ = std::make_unique<SessionSelectionItemsSuite>(application);
    selectionSuite_ = std::make_unique<SessionSelectionSuite>(application, *tagUtils_);
    application.GetSelectionManager().AttachInterface(kSelectionItemsSuiteIID, selectionItemsSuite_.get());
    application.GetSelectionManager().AttachInterface(kSelectionSuiteIID, selectionSuite_.get());
    eiClipboard_->Register(session);
    // An edit of an entity's content is unsaved work of the documents that hold it. What a
    // check-in marks in the entities' content while it runs (its server notices paused) is its own,
    // kept by its own save, and no edit of the user's.
    contentManager_->Edits().Listen(
        [this, &application](int32_t eiId)
        {
            if (notices_->IsPaused())
                return;
            contentEdits_.Edited(eiId, application,
                                 [this](host::Document& document, int32_t entity)
                                 { return EntitiesHeldIn(document).contains(entity); });
        });
    // A document opened after an edit of an entity it holds has that edit for its work too. A
    // document opened only to be read (a copy being saved) is no work of the user's.
    openResponder_ = application.GetResponders().Add(
        host::DocumentSignal::AfterOpen,
        [this](const host::SignalData& signal)
        {
            if (signal.document != nullptr && !signal.document->IsOpenedWithoutWindow())
                contentEdits_.Opened(*signal.document, EntitiesHeldIn(*signal.document));
        });
    editWatcher_ = std::make_unique<SessionEditWatcher>(*tagUtils_);
    host::SessionHooks::Of(session).commands.Install(editWatcher_.get());
    closeResponder_ =
        session.GetApplication().GetResponders().Add(host::DocumentSignal::BeforeClose,
                                                     [this](const host::SignalData& signal)
                                                     {
                                                         DropDeclinedEdits(signal.document);
                                                         data_->Records().Forget(signal.document);
                                                         documentStores_.Forget(signal.document);
                                                         // A copy that closes is no longer saved.
                                                         documentStores_.CopyEnds(PathOf(signal.file));
                                                     });
    // A saved document's tags name content nodes: the content is kept with it, as it stands,
    // staged before the document is written and put in place once it was. The plug-in's keep of
    // a document in the local repository writes its file only.
    const auto prepareSave = [this](const host::SignalData& signal)
    {
        if (signal.document == nullptr)
            return;
        const std::string file = PathOf(signal.file);
        documentStores_.StoreAnnotations(*signal.document, file);
        contentManager_->PrepareSave(*signal.document, file,
                                     data_->IsKeepingDocumentFile() ? std::set<int32_t>()
                                                                    : EntitiesSavedWith(signal));
    };
    auto& responders = application.GetResponders();
    saveResponders_[0] = responders.Add(host::DocumentSignal::BeforeSave, prepareSave);
    saveResponders_[1] = responders.Add(host::DocumentSignal::BeforeSaveAs, prepareSave);
    // The host writes a copy, opens it and saves it: that save takes the document's changed lists.
    saveResponders_[2] =
        responders.Add(host::DocumentSignal::BeforeSaveACopy,
                       [this](const host::SignalData& signal)
                       {
                           if (signal.document != nullptr)
                               documentStores_.CopyStarts(*signal.document, PathOf(signal.file));
                       });
    saveResponders_[3] =
        responders.Add(host::DocumentSignal::AfterSaveACopy, [this](const host::SignalData& signal)
                       { documentStores_.CopyEnds(PathOf(signal.file)); });
    // Saved, the edits of the content kept are saved; a keep leaves the document's unsaved edits
    // its work, and the document modified.
    const auto finishSave = [this](const host::SignalData& signal)
    {
        contentManager_->FinishSave(PathOf(signal.file));
        if (signal.document == nullptr)
            return;
        if (data_->IsKeepingDocumentFile())
        {
            if (contentEdits_.HasUnsavedWork(*signal.document))
                signal.document->SetModified(true);
            return;
        }
        const std::set<int32_t> kept = EntitiesSavedWith(signal);
        contentEdits_.Saved(kept);
        contentManager_->NoteKept(kept);
    };
    saveResponders_[4] = responders.Add(host::DocumentSignal::AfterSave, finishSave);
    saveResponders_[5] = responders.Add(host::DocumentSignal::AfterSaveAs, finishSave);
}

std::set<int32_t> TarvoSession::EntitiesHeldIn(host::Document& document) const
{
    DocumentBinding binding;
    data_->Records().Read(document, [&](const KivraDocRecord& record) { binding = DocumentBinding(record); });
    return EntitiesHeldBy(document, binding);
}

std::set<int32_t> TarvoSession::EntitiesSavedWith(host::Document& document) const
{
    std::set<int32_t> entities = EntitiesHeldIn(document);
    entities.merge(contentEdits_.EditedFor(document));
    return entities;
}

std::set<int32_t> TarvoSession::EntitiesSavedWith(const host::SignalData& save) const
{
    std::set<int32_t> entities = EntitiesSavedWith(*save.document);
    // A copy is saved as a document of its own, so its save keeps the content too: what the copy
    // holds and what a save of its document would keep (opening the copy may have taken its tags
    // and links off).
    if (host::Document* original = documentStores_.OriginalOf(PathOf(save.file), *save.document))
        entities.merge(EntitiesSavedWith(*original));
    return entities;
}

void TarvoSession::DropDeclinedEdits(host::Document* closing)
{
    if (closing == nullptr)
        return;
    // Closed unsaved (Don't Save): the edits that were its work alone go, so that no later save,
    // keep or check-in writes what the user declined.
    if (!closing->IsModified())
    {
        contentEdits_.Forget(closing);
        return;
    }
    for (int32_t eiId : contentEdits_.ClosedUnsaved(closing))
        contentManager_->DropEdits(eiId);
}

void TarvoSession::Unregister()
{
    if (session_ != nullptr)
    {
        contentManager_->Edits().Listen({});
        documentStores_.Unregister(session_->GetObjectInterfaces());
        session_->GetApplication().GetResponders().Remove(closeResponder_);
        session_->GetApplication().GetResponders().Remove(openResponder_);
        for (int responder : saveResponders_)
            session_->GetApplication().GetResponders().Remove(responder);
        for (host::InterfaceID iid : kSelectionSuites)
            session_->GetApplication().GetSelectionManager().RemoveInterface(iid);
        host::SessionHooks::Of(*session_).commands.Deinstall(editWatcher_.get());
        eiClipboard_->Unregister();
        session_ = nullptr;
    }
    if (workspace_ == nullptr)
        return;
    for (host::InterfaceID iid : kRegistered)
        workspace_->RemoveInterface(iid);
    workspace_ = nullptr;
}

bool SessionData::CopyEI()
{
    return clipboard_ != nullptr && clipboard_->Copy(selectionEI_);
}

bool SessionData::PasteEI()
{
    const int32_t pasted = clipboard_ != nullptr ? clipboard_->Paste() : 0;
    if (pasted == 0)
        return false;
    pastedEIs_.push_back(pasted);
    return true;
}
} // namespace tarvo::session
