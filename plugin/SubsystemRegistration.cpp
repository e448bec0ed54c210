/*
 * Connects the plug-in's start-up, shutdown and idle code to the subsystems that do the work.
 * PluginSubsystems fills a table of functions that find their target when they are called, not
 * when the table is built. RegisterSubsystems installs that table, then the workflow functions and
 * the companion's requests. NorlaPlugin::Load calls it before the host's own Load, and
 * NorlaStartupShutdown later reaches the table through Seams().
 */
#include "plugin/SubsystemRegistration.h"
#include "plugin/NorlaIdleTask.h"
#include "plugin/SubsystemSeams.h"
#include "plugin/views/PaletteSelection.h"
#include "plugin/views/TarvoAnnotPanel.h"
#include "ui/content/TarvoTagTaskManager.h"

#include "common/openai/AIImageDescription.h"
#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/annotations/NorlaAnnotSpreadDrawing.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/VrellDocument.h"
#include "commonVrell/orders/DefaultWorkflowSeams.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "plugin/NorlaCheckinNotice.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/images/NorlaDAMImageProcess.h"
#include "ui/images/TarvoMathManager.h"
#include "ui/items/TarvoCurrentSelection.h"
#include "ui/items/TarvoUpdateManager.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/ThumbnailDownloader.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "host/kernel/Session.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/actions/NorlaKivraSelectionObserver.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

namespace
{
// The plug-in's own service as start-up and shutdown see it.
class MiniService : public LocalService
{
public:
    MiniService(const std::string& host, int port, int backlog) : service_(host, port, backlog) {}
    bool Start() override { return service_.Start(); }
    void Stop() override { service_.Stop(); }
    std::wstring GetLastError() const override { return service_.GetLastError(); }

private:
    // Held by value, so resetting the LocalService pointer that start-up keeps destroys the
    // service with its adapter.
    KivraMiniSSvrImpl service_;
};
} // namespace

// Only assigns functions and calls no subsystem itself, so it can run at load time, before there
// is a login to work with.
SubsystemSeams PluginSubsystems()
{
    SubsystemSeams s;
    s.setDisplayStatusDisabled = [](bool disabled)
    { TarvoDisplayStatusManager::Instance().SetDisabled(disabled); };
    s.clearRepositoryFolders = [](const std::wstring& userName)
    {
        // A failure is logged and goes no further: start-up continues with whatever the folders
        // still hold.
        try
        {
            KivraRepositorioLocal::ForUser(userName).ClearStartupFolders();
        }
        catch (const std::exception& e)
        {
            Logger::Instance().LogFormat(Logger::Error, "Cannot empty the local repository: {}", e.what());
        }
    };
    s.attachSelectionObserver = []
    {
        // Does nothing without a session, or when the application has no selection observer.
        auto* session = host::GetExecutionContextSession();
        if (auto* observer = session != nullptr ? session->GetApplication().Query<INorlaSelectionObserver>(
                                                      norla::kSelectionObserverIID)
                                                : nullptr)
            observer->AutoAttach();
    };
    s.followSelection = FollowSelectionInPalettes;
    s.checkDocumentPassword = [](host::Document& document) {
        NorlaLocalLoginUtils::GetInstance().CheckDocumentPassword({&document, host::Database::kRootUID});
    };
    s.makeLocalService = [](const std::string& host, int port, int backlog)
    { return std::make_unique<MiniService>(host, port, backlog); };
    s.mathInit = [] { TarvoMathManager::GetInstance().Init(); };
    s.mathShutdown = [] { TarvoMathManager::GetInstance().Shutdown(); };
    // The instance itself is not used here. An exception from the call reaches StartServerMode,
    // which logs a NorlaException and carries on.
    s.makeAIClient = [] { AIImageDescription::GetInstance(); };
    s.stopThumbnailWorker = [] { ThumbnailDownloader::Stop(); };
    s.releasePrivileges = [] { TarvoPrivileges::Instance().Release(); };
    s.clearCurrentSelection = [] { TarvoCurrentSelection::Instance().Clear(); };
    s.followHostBrightness = [] { TarvoLookAndFeel::FollowHostBrightness(); };
    s.isWritableServerDocument = [](host::Document& document)
    {
        // Document ID 0 means no server document. A writable document with ID 57 gives true; one
        // with ID 0 gives false without its read-only state being asked.
        const KivraDocument server(&document, host::Database::kRootUID);
        return server.GetDocId() != 0 && !server.IsReadOnly();
    };
    s.saveDocument = [](host::Document& document)
    {
        // The caller gets no result: a failed save shows only in the log, under the document's
        // name.
        VrellDocument handle(&document, host::Database::kRootUID);
        if (!handle.Save())
            Logger::Instance().LogFormat(Logger::Error, "Autosave: {} could not be saved",
                                         WideToUtf8(handle.GetName()));
    };
    s.runTagTasks = []
    {
        // Null while no idle task exists; the step then does nothing.
        if (TarvoTagTaskManager* tasks = NorlaIdleTask::GetTagTasks())
            tasks->RunTasks();
    };
    s.handleCheckinNotice = [](int32_t docId) { HandleServerCheckinNotice(docId); };
    s.checkPendingLocalLogin = [] { NorlaLocalLoginUtils::GetInstance().CheckPendingLogin(); };
    // A steady clock does not jump when the system time is changed, so intervals measured with it
    // stay right.
    s.steadyNow = [] { return std::chrono::steady_clock::now(); };
    // This function and verifyTags each build a checker for the one call, so no checker object is
    // kept between a verification and a commit. Only the commit reports a result.
    s.commitTagChecker = [](KivraDocument& document) { return KivraTagChecker(document).Commit(); };
    s.verifyTags = [](KivraDocument& document) { KivraTagChecker(document).Verify(); };
    s.storeLocalUsers = [](host::Document& document)
    {
        // The document's own users are kept beside those of this run.
        const host::UIDRef root{&document, host::Database::kRootUID};
        // The merge has to come before the store. With user A in the document and user B known
        // from this run, the merge brings both together and the store writes both; stored first,
        // the set would lack A.
        NorlaLocalLoginUtils::GetInstance().MergeDocumentUsers(root);
        NorlaLocalLoginUtils::GetInstance().StoreUsersInDocument(root);
    };
    s.mergeLocalUsers = [](host::Document& document) {
        NorlaLocalLoginUtils::GetInstance().MergeDocumentUsers({&document, host::Database::kRootUID});
    };
    // Closing a document ends what the palette was editing: it goes back to the annotation
    // defaults until a tool selects shapes again.
    s.clearAnnotationPalette = []
    {
        // The palette may not exist, and then there is nothing to reset. Otherwise an empty shape
        // list takes the closed document's shapes out of it.
        if (TarvoAnnotPanel* palette = TarvoAnnotPanel::GetInstance())
            palette->SetShapes({}, false);
    };
    s.drawAnnotations = DrawSpreadAnnotations;
    return s;
}

void RegisterSubsystems()
{
    InstallSubsystemSeams(PluginSubsystems());

    // Starts from the default workflow functions and replaces two of them, the update group and
    // the sending of images, with calls into the ui classes.
    WorkflowSeams workflow = DefaultWorkflowSeams();
    workflow.applyUpdateGroup = [](const norlas__array* updateGroup)
    { TarvoUpdateManager::Instance().ApplyUpdateGroup(updateGroup); };
    workflow.sendImagesToDAM = [](KivraDocument& document, bool withMessages)
    { return NorlaDAMImageProcess(document).SendImagesToDAM(withMessages); };
    // Has to stay ahead of the next line, which moves the table away; workflow must not be read
    // after that.
    InstallContentPaletteWorkflow(workflow);
    InstallWorkflowSeams(std::move(workflow));

    // What each request of the companion's service runs.
    RegisterMiniRequests();
}
