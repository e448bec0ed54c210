// The plug-in's life switches the UI-state store off where the session says so: a local-mode
// start-up and a kill-user notice for the session's user. From then on a panel's saves and loads
// reach no server.
#include "host/kernel/StartupShutdownService.h"
#include "plugin/NorlaIdleTask.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/NorlaStartupShutdown.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"

#include "ui/views/TarvoComponentStatus.h"
#include "ui/views/TarvoDisplayStatusManager.h"

#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "tools/content-server/OperationHandlers.h"

#include "plugin/PluginLoginData.h"

namespace
{
// Saves always hand over the same string, and each string applied to the panel is recorded in
// order. A round trip through the server can therefore be compared exactly, and a load that
// applies nothing leaves `applied` as it was.
class Panel : public juce::Component, public TarvoComponentStatus
{
public:
    Panel() : TarvoComponentStatus(this) { setComponentID("ObjectProperty"); }
    std::wstring GetStatus() const override { return L"<OBJECTPROPERTYCOMP dividerPos=\"3\"/>"; }
    void SetStatus(const std::wstring& status) override { applied.push_back(status); }
    std::vector<std::wstring> applied;
};

class StoreSwitch : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        InstallPreferenceOperations(StandInServer());
        // The manager is one shared instance, so its switch outlives a test; each test has to
        // start with the store on.
        TarvoDisplayStatusManager::Instance().SetDisabled(false);
    }
    void TearDown() override
    {
        // The shared manager was handed the address of panel_, which dies with the fixture, so it
        // is taken out while the panel still exists.
        TarvoDisplayStatusManager::Instance().Unregister(&panel_);
        TarvoDisplayStatusManager::Instance().SetDisabled(false);
        PluginFixture::TearDown();
    }

    // Saves and loads the panel; how many preference requests reached the server.
    size_t PreferenceRequests()
    {
        // Whatever start-up or login sent is dropped, so the count covers just this one save and
        // load: 2 with a working store, 0 with a disabled one.
        StandInServer().ClearRequests();
        TarvoDisplayStatusManager::Instance().SaveStatus(panel_);
        TarvoDisplayStatusManager::Instance().LoadStatus(panel_);
        size_t count = 0;
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == SCSetUserPref::kCode || request.commandType == SCGetUserPref::kCode)
                ++count;
        return count;
    }

    Panel panel_;
};
} // namespace

TEST_F(StoreSwitch, ALocalModeStartUpSwitchesTheStoreOff)
{
    // The session has to be in local mode before the plug-in loads and starts. The panel is
    // registered before Startup, so a status applied during start-up would show in `applied` as
    // well.
    MakeSession(Settings(SessionMode::Local));
    LoadPlugin();
    TarvoDisplayStatusManager::Instance().Register(&panel_);
    plugins_->Startup();
    EXPECT_TRUE(TarvoDisplayStatusManager::Instance().IsDisabled());
    EXPECT_EQ(PreferenceRequests(), 0u);
    EXPECT_TRUE(panel_.applied.empty());
}

TEST_F(StoreSwitch, AKillUserNoticeForTheSessionUserSwitchesTheStoreOff)
{
    LoadPlugin();
    PluginLoginData::Attach();
    TarvoDisplayStatusManager::Instance().Register(&panel_);
    EXPECT_EQ(PreferenceRequests(), 2u) << "a working store sends its save and its load";
    ASSERT_EQ(panel_.applied.size(), 1u);
    EXPECT_EQ(panel_.applied[0], L"<OBJECTPROPERTYCOMP dividerPos=\"3\"/>");

    NorlaIdleTask task(nullptr);
    // User 8 is not the session's user, 7 is. A notice takes effect when the idle task runs, which
    // the test does by hand.
    tarvo_->Notices().PostKillUser(8);
    task.RunTask(0, nullptr);
    EXPECT_FALSE(TarvoDisplayStatusManager::Instance().IsDisabled()) << "another user's notice";

    tarvo_->Notices().PostKillUser(7);
    task.RunTask(0, nullptr);
    // Counted after both notices, so a single alert also shows that the one for user 8 raised
    // none.
    EXPECT_EQ(ui_->GetRecorded("alert").size(), 1u);
    EXPECT_TRUE(TarvoDisplayStatusManager::Instance().IsDisabled());
    EXPECT_EQ(PreferenceRequests(), 0u);
    // The one entry is from the round trip made before the notices; the last load applied nothing.
    EXPECT_EQ(panel_.applied.size(), 1u);
}
