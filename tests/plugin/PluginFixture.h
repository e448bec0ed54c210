#pragma once
// A host session with the session substitute registered and a scripted front end, in which the
// plug-in (linked into the test) is loaded as the runner would load it. Seams record what the
// plug-in calls of its subsystems. The image-description client is the test's own, made from the
// set-up its server gives at the first use.

#include "common/openai/AIImageDescription.h"
#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "plugin/NorlaPlugin.h"
#include "plugin/SubsystemSeams.h"
#include "session/TarvoSession.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PluginFixture : public testing::Test
{
protected:
    using SessionMode = tarvo::session::SessionMode;

    void SetUp() override;
    void TearDown() override;

    // Makes the session for these settings (replacing one made before).
    void MakeSession(const tarvo::session::SessionSettings& settings);
    tarvo::session::SessionSettings Settings(SessionMode mode, int32_t sessionId = 4711) const;
    // Loads the plug-in into the session through the host's plug-in loader.
    void LoadPlugin(bool withHostObject = true);
    // Loads it and attaches the login data and privileges as start-up would, without its server
    // steps; the tear-down lets them go.
    void LoadPluginLoggedIn();
    void UnloadPlugin();

    // Every seam records its name in calls_.
    void RecordSeams();

    ScopedFreshAIClient aiClient_;
    // The seams a test replaces, put back when the test ends.
    ScopedSubsystemSeams seams_;

    std::vector<std::string> calls_;
    TempFolder folder_{"tarvo-plugin"};
    std::unique_ptr<host::Session> session_;
    std::unique_ptr<host::ScopedExecutionContext> context_;
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    host::ScriptedFrontEnd* ui_ = nullptr;
    std::unique_ptr<host::PlugInHost> plugins_;
};
