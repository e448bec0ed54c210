/*
 * Builds the host session a plug-in test runs in, loads the plug-in into it and takes it all down
 * again. MakeSession creates the host session, its execution context, the scripted front end and
 * the registered session substitute, and can be called again to switch settings. Loading comes
 * after that and unloading before the session goes, since the plug-in works on the session's
 * objects. RecordSeams swaps subsystem calls for entries in calls_, whose order a test can then
 * check.
 */
#include "tests/plugin/PluginFixture.h"

#include "tests/support/PluginHost.h"
#include "tests/support/StandInServer.h"

#include "plugin/PluginLoginData.h"
#include "soap/errors/TarvoShownErrors.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/Folders.h"

void PluginFixture::SetUp()
{
    QuietStandInServer();
    // The resources folder is process-wide, so a path set by an earlier test's load would
    // otherwise still be there.
    SetResourcesFolder(L"");
    MakeSession(Settings(SessionMode::Server));
}

void PluginFixture::TearDown()
{
    // Whoever attached them (the fixture, a start-up, the test itself), the process-wide
    // facades let go of this test's session before it goes.
    TarvoPrivileges::Instance().Release();
    PluginLoginData::Detach();
    // The errors this test's session showed, as its end clears them in the plug-in.
    TarvoShownErrors::Instance().Clear();
    // Unloading comes first, while the session is alive. The rest then goes in reverse order of
    // creation, because the context was built on the session.
    UnloadPlugin();
    tarvo_.reset();
    context_.reset();
    session_.reset();
}

tarvo::session::SessionSettings PluginFixture::Settings(SessionMode mode, int32_t sessionId) const
{
    tarvo::session::SessionSettings settings;
    settings.userId = 7;
    settings.sessionId = sessionId;
    settings.loginName = L"ana";
    settings.mode = mode;
    return settings;
}

void PluginFixture::MakeSession(const tarvo::session::SessionSettings& settings)
{
    // Same order as in the tear-down. On the first call the pointers are empty and the resets do
    // nothing.
    UnloadPlugin();
    tarvo_.reset();
    context_.reset();
    session_ = std::make_unique<host::Session>();
    context_ = std::make_unique<host::ScopedExecutionContext>(*session_);
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    // Taken before the move, which empties the unique_ptr. The front end belongs to the user
    // interface from then on, so ui_ is good only until the session is replaced.
    ui_ = scripted.get();
    session_->GetUserInterface().SetFrontEnd(std::move(scripted));
    tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
    tarvo_->Register(*session_);
}

void PluginFixture::LoadPluginLoggedIn()
{
    LoadPlugin();
    // Both facades attach to the current session, so a test that calls MakeSession afterwards has
    // to attach them again.
    PluginLoginData::Attach();
    TarvoPrivileges::Instance().Attach();
}

void PluginFixture::LoadPlugin(bool withHostObject)
{
    plugins_ = LoadRealPlugin(*session_, folder_.Path(), withHostObject);
}

void PluginFixture::UnloadPlugin()
{
    UnloadRealPlugin(plugins_);
}

void PluginFixture::RecordSeams()
{
    SubsystemSeams& s = *seams_;
    // Serves the seams that take no arguments and return nothing; the others need lambdas of their
    // own. The name is kept as a pointer, which is fine for string literals.
    auto record = [this](const char* name) { return [this, name] { calls_.push_back(name); }; };
    s.setDisplayStatusDisabled = [this](bool off)
    { calls_.push_back(off ? "display status off" : "display status on"); };
    s.clearRepositoryFolders = [this](const std::wstring&) { calls_.push_back("clear repository"); };
    s.attachSelectionObserver = record("selection observer");
    s.makeLocalService = [this](const std::string&, int, int)
    {
        calls_.push_back("make local service");
        // An empty pointer: the call is recorded, but no local service comes into being.
        return std::unique_ptr<LocalService>();
    };
    s.mathInit = record("math init");
    s.mathShutdown = record("math shutdown");
    s.makeAIClient = record("AI client");
    s.stopThumbnailWorker = record("stop thumbnails");
    s.releasePrivileges = record("release privileges");
    s.clearCurrentSelection = record("clear selection");
    s.followHostBrightness = record("brightness");
    s.runTagTasks = record("tag tasks");
    // The id goes into the entry, so notice 12 is recorded as "check-in notice 12" and can be told
    // from others.
    s.handleCheckinNotice = [this](int32_t id) { calls_.push_back("check-in notice " + std::to_string(id)); };
    s.checkPendingLocalLogin = record("local login");
}
