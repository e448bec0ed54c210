/*
 * Brings the plug-in up and down around a host session. Start-up attaches the login data first,
 * because the choice between local, engine and server mode is read from it. It then runs the steps
 * of that mode, closes open server documents, runs the post-initialisations and, in server mode
 * alone, synchronises with the server. Shutdown works out the mode again to decide what to take
 * down, so it detaches the login data only near its end. Both reach other subsystems through the
 * functions of Seams(), which RegisterSubsystems installs when the plug-in loads.
 */
#include "plugin/NorlaStartupShutdown.h"

#include "ui/views/TarvoDisplayStatusManager.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/TarvoClientConfig.h"
#include "common/ui/NorlaPostInit.h"
#include "commonVrell/document/KivraDocument.h"
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "plugin/LogStep.h"
#include "plugin/NorlaAnnotServices.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/PluginLoginData.h"
#include "plugin/SubsystemSeams.h"
#include "plugin/TarvoStartupSync.h"
#include "plugin/views/TarvoImportScriptCommand.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/errors/TarvoShownErrors.h"
#include "ui/queries/QueryRunScriptCommand.h"
#include "ui/views/ThumbnailDownloader.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaStartupShutdown, 0x186200)

namespace
{
// The host setting start-up clears (its meaning is the host's).
constexpr uint32_t kHostSettingA41C = 0xA41C;

// Throws instead of returning null, so Startup and Shutdown can use the session by reference. Both
// call this before their first step, so without a session they end with nothing half done.
host::Session& CurrentSession()
{
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr)
        throw NorlaException("no host session");
    return *session;
}

// Null when the session carries no idle task; callers then skip the steps that depend on it.
host::CIdleTask* SessionIdleTask(host::Session& session)
{
    if (!session.HasInterface(norla::kIdleTaskIID))
        return nullptr;
    return session.Query<host::CIdleTask>(norla::kIdleTaskIID);
}
} // namespace

NorlaStartupShutdown::NorlaStartupShutdown(host::HostObject* boss) : CPMUnknown(boss) {}

NorlaStartupShutdown::~NorlaStartupShutdown() = default;

void NorlaStartupShutdown::Startup()
{
    constexpr const char* kPhase = "Start-up";
    host::Session& session = CurrentSession();

    LogStep(kPhase, "attach the login data");
    PluginLoginData::Attach();
    // No panel of this build runs a stored query yet; scripts run one through this command.
    host::ScriptHooks::Instance().Register("query", RunQueryScriptCommand);
    host::ScriptHooks::Instance().Register("vpath", RunImportScriptCommand);
    // The thumbnails a query fetches in the background: a script waits for them before it looks.
    host::ScriptHooks::Instance().RegisterCondition(
        "thumbnails",
        {[] { return !ThumbnailDownloader::IsRunning(); }, "the thumbnail downloads did not end"});
    NorlaAnnotServices::Install(session);
    // A local login wins over the engine setting: with both on, local is true and engine is false,
    // so the local steps run. With neither, the mode is server. Engine mode has no start-up steps
    // of its own and gets only the common ones. Both lines need the login data attached above,
    // since detached data answers false for a local login.
    const bool local = PluginLoginData::IsLocalLogin();
    const bool engine = !local && TarvoClientConfig::Instance().GetEngineMode();
    Logger::Instance().LogFormat(Logger::Info, "{}: mode {}", kPhase,
                                 local    ? "local"
                                 : engine ? "engine"
                                          : "server");

    if (local)
        StartLocalMode(session);
    else if (!engine)
        StartServerMode(session);

    LogStep(kPhase, "close open server documents");
    KivraDocument::CloseServerDocuments();
    LogStep(kPhase, "run the post-initialisations");
    NorlaPostInitManager::Instance().RunAll();

    if (!local && !engine)
    {
        // Runs after the content manager's start-up and the post-initialisations, as the last step
        // of a server start-up.
        LogStep(kPhase, "synchronise with the server");
        SynchroniseWithServer();
    }
    LogStep(kPhase, "done");
}

void NorlaStartupShutdown::StartLocalMode(host::Session& session)
{
    constexpr const char* kPhase = "Start-up";
    const SubsystemSeams& seams = Seams();
    LogStep(kPhase, "switch the UI-state store off");
    seams.setDisplayStatusDisabled(true);
    // The local login is asked at idle time and checked when another document comes to the
    // front; without these two nothing would ever ask for it.
    if (host::CIdleTask* idleTask = SessionIdleTask(session))
    {
        LogStep(kPhase, "install the idle task");
        idleTask->InstallTask(0);
        LogStep(kPhase, "attach the selection observer");
        seams.attachSelectionObserver();
    }
}

// A missing content manager is logged and start-up goes on. The selection observer, the user name
// and the local service hang on the idle task: when the session has none, they are skipped too,
// while the host setting, the formula listener and the AI client still get their turn.
void NorlaStartupShutdown::StartServerMode(host::Session& session)
{
    constexpr const char* kPhase = "Start-up";
    const SubsystemSeams& seams = Seams();
    LogStep(kPhase, "content manager start-up");
    if (auto* contentManager =
            session.GetWorkspace().Query<ITarvoContentManager>(tarvo::session::kContentManagerIID))
        contentManager->Startup();
    else
        Logger::Instance().Log(Logger::Error, "The session has no content manager");

    // Detached login data answers 0 here, so past this test the user name that selects the folders
    // comes from attached login data and is not the detached default.
    if (PluginLoginData::GetSessionId() != 0)
    {
        LogStep(kPhase, "empty the repository's read-only and temporary folders");
        seams.clearRepositoryFolders(PluginLoginData::GetUserName());
    }
    if (host::CIdleTask* idleTask = SessionIdleTask(session))
    {
        LogStep(kPhase, "install the idle task");
        idleTask->InstallTask(0);
        LogStep(kPhase, "attach the selection observer");
        seams.attachSelectionObserver();
        LogStep(kPhase, "hand the user name to the host");
        session.GetWorkspace().SetUserName(PluginLoginData::GetUserName());
        LogStep(kPhase, "start the local service");
        StartLocalService();
    }
    LogStep(kPhase, "clear host setting 0xA41C");
    session.GetWorkspace().SetIntSetting(kHostSettingA41C, 0);
    LogStep(kPhase, "set up the math-formula listener");
    seams.mathInit();
    LogStep(kPhase, "make the AI client");
    // A NorlaException from the client is logged and goes no further, so start-up still reaches
    // the post-initialisations without it.
    try
    {
        seams.makeAIClient();
    }
    catch (const NorlaException& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", DescribeException(e));
    }
}

// Keeps localService_ only when Start succeeds; after a failure it is null again and the user sees
// an alert. A non-null localService_ therefore means a service that was started, which
// HasLocalService and Shutdown build on.
void NorlaStartupShutdown::StartLocalService()
{
    const SubsystemSeams& seams = Seams();
    localService_ = seams.makeLocalService("localhost", TarvoClientConfig::Instance().GetLocalPort1(), 100);
    if (localService_ == nullptr || localService_->Start())
        return;
    // The error text is read while the service still exists; the reset below destroys it.
    const std::wstring text =
        TranslateText(L"Error initializing client comunications.\n") + localService_->GetLastError() +
        TranslateText(L"\nTarvo will not be available.\nPlease close InDesign and try again.");
    localService_.reset();
    host::CAlert::StartupModalAlert(text, 0, 1, 3);
}

void NorlaStartupShutdown::Shutdown()
{
    constexpr const char* kPhase = "Shutdown";
    host::Session& session = CurrentSession();
    const SubsystemSeams& seams = Seams();
    // These names must match the ones Startup registered, or the scripts would keep commands and a
    // condition of a plug-in that has shut down.
    host::ScriptHooks::Instance().Unregister("query");
    host::ScriptHooks::Instance().Unregister("vpath");
    host::ScriptHooks::Instance().UnregisterCondition("thumbnails");
    NorlaAnnotServices::Remove(session);
    // The palettes go after the shutdown; their layouts are stored while the server is there.
    if (!PluginLoginData::IsLocalLogin())
        TarvoDisplayStatusManager::Instance().SaveAllAndUnregister();

    LogStep(kPhase, "stop the thumbnail worker");
    seams.stopThumbnailWorker();

    // Worked out by the same rule as in Startup, while the login data is still attached. After
    // Detach a local login would read as false, and a local session would be taken down as a
    // server or engine one.
    const bool local = PluginLoginData::IsLocalLogin();
    const bool engine = !local && TarvoClientConfig::Instance().GetEngineMode();
    if (!local && !engine)
    {
        LogStep(kPhase, "remove the math-formula listener");
        seams.mathShutdown();
        if (host::CIdleTask* idleTask = SessionIdleTask(session))
        {
            // The idle task goes before the local service, so that no tick comes while the service
            // is stopping or already gone.
            LogStep(kPhase, "uninstall the idle task");
            idleTask->UninstallTask();
        }
        // Null when start-up found no idle task or the service did not start; there is nothing to
        // stop then.
        if (localService_)
        {
            LogStep(kPhase, "stop the local service");
            localService_->Stop();
            localService_.reset();
        }
    }
    else if (local)
    {
        // Local start-up sets up neither the formula listener nor the local service, so this
        // branch has only the idle task to uninstall. Engine mode installed none of the three and
        // takes neither branch.
        if (host::CIdleTask* idleTask = SessionIdleTask(session))
        {
            LogStep(kPhase, "uninstall the idle task");
            idleTask->UninstallTask();
        }
    }
    LogStep(kPhase, "release the privileges");
    seams.releasePrivileges();
    LogStep(kPhase, "clear the current selection");
    seams.clearCurrentSelection();
    LogStep(kPhase, "detach the login data");
    PluginLoginData::Detach();
    // The errors this session has shown do not silence the next session's.
    TarvoShownErrors::Instance().Clear();
}
