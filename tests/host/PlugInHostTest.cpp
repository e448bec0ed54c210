#include "host/kernel/PlugInHost.h"
#include "host/kernel/HostError.h"
#include "host/kernel/StartupShutdownService.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
std::vector<std::string> calls;
FactoryNode* factoryList = nullptr;

class FakeService : public CPMUnknown<IStartupShutdownService>
{
public:
    explicit FakeService(HostObject* boss) : CPMUnknown(boss) { calls.push_back("service made"); }
    ~FakeService() override { calls.push_back("service destroyed"); }
    void Startup() override
    {
        calls.push_back("startup");
        if (failStartup)
            throw std::runtime_error("no server");
    }
    void Shutdown() override { calls.push_back("shutdown"); }
    static inline bool failStartup = false;
};

class FakeTask : public CIdleTask
{
public:
    explicit FakeTask(HostObject* boss) : CIdleTask(boss) {}
    ~FakeTask() override { calls.push_back("task destroyed"); }
    uint32_t RunTask(uint32_t, IdleTimer*) override { return IdleReturn::kOnNextEvent; }
    std::string TaskName() override { return "fake"; }
};

class FakeActions : public CActionComponent
{
public:
    explicit FakeActions(HostObject*) {}
    void DoAction(ActionID id) override { calls.push_back("action " + std::to_string(id)); }
    void UpdateActionStates(std::vector<std::pair<ActionID, ActionState>>& states) override
    {
        for (auto& [id, state] : states)
            state.enabled = id != 2;
    }
};

FactoryRegistration<FakeService> serviceRegistration(factoryList, 0x100);
FactoryRegistration<FakeTask> taskRegistration(factoryList, 0x101);
FactoryRegistration<FakeActions> actionRegistration(factoryList, 0x102);

class FakePlugIn : public PlugIn
{
public:
    FakePlugIn() : PlugIn(factoryList) {}
    bool Load(HostObject* hostObject) override
    {
        calls.push_back("load");
        juce::File file;
        auto* lookup =
            hostObject != nullptr ? hostObject->Query<IPlugInFileLookup>(kPlugInFileLookupIID) : nullptr;
        lookupAnswered = lookup != nullptr && lookup->GetPlugInFile(GetPluginID(), file);
        folder = file;
        return true;
    }
    bool Unload() override
    {
        calls.push_back("unload");
        return true;
    }
    bool lookupAnswered = false;
    juce::File folder;
};

const char* kResources = R"(<PlugInResources name="Fake" id="0x100">
  <Service kind="StartupShutdown" implementation="0x100"/>
  <AddIn to="Session" interface="0x777" implementation="0x101"/>
  <Action id="1" name="One" menu="Fake:One" component="0x102"/>
  <Action id="2" name="Two" menu="Fake:Two" component="0x102"/>
</PlugInResources>)";
} // namespace

TEST(PlugInHost, RunsAPlugInsLifeInTheHostsOrder)
{
    Session session;
    ScopedExecutionContext context(session);
    FakePlugIn plugIn;
    calls.clear();
    FakeService::failStartup = false;
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    {
        PlugInHost host(session);
        host.Attach(plugIn, PlugInResources::Parse(kResources), folder);
        ASSERT_TRUE(host.Load());
        EXPECT_TRUE(plugIn.lookupAnswered);
        EXPECT_EQ(plugIn.folder, folder);
        EXPECT_EQ(plugIn.GetPluginID(), 0x100u);
        EXPECT_EQ(session.GetImplementations().GetIDs(0x100),
                  (std::vector<ImplementationID>{0x100, 0x101, 0x102}));

        host.Startup();
        auto* task = session.Query<CIdleTask>(0x777);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(session.Query<CIdleTask>(0x777), task);

        EXPECT_TRUE(session.GetActions().DoAction(1));
        EXPECT_FALSE(session.GetActions().DoAction(2));
        EXPECT_FALSE(session.GetActions().GetState(2).enabled);

        host.Shutdown();
        host.Unload();
        EXPECT_FALSE(session.HasInterface(0x777));
        EXPECT_FALSE(session.GetActions().Contains(1));
        EXPECT_TRUE(session.GetImplementations().GetIDs(0x100).empty());
    }
    const std::vector<std::string> expected = {"load",     "service made",      "startup",        "action 1",
                                               "shutdown", "service destroyed", "task destroyed", "unload"};
    EXPECT_EQ(calls, expected);
}

TEST(PlugInHost, AStartupServiceThatThrowsIsLoggedAndTheHostGoesOn)
{
    Session session;
    ScopedExecutionContext context(session);
    std::vector<std::string> log;
    session.SetLogListener([&](const std::string& line) { log.push_back(line); });
    FakePlugIn plugIn;
    FakeService::failStartup = true;
    PlugInHost host(session);
    host.Attach(plugIn, PlugInResources::Parse(kResources), {});
    host.Load(false);
    EXPECT_FALSE(plugIn.lookupAnswered);
    host.Startup();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "start-up of service 0x100 failed: no server");
    FakeService::failStartup = false;
}

TEST(PlugInResources, RefusesWhatItDoesNotKnow)
{
    const char* bad[] = {
        "<Other/>",
        R"(<PlugInResources name="x"/>)",
        R"(<PlugInResources id="0x1"><Service kind="Other" implementation="1"/></PlugInResources>)",
        R"(<PlugInResources id="0x1"><AddIn to="Nowhere" interface="1" implementation="1"/></PlugInResources>)",
        R"(<PlugInResources id="0x1"><AddIn to="Session" interface="0xZZ" implementation="1"/></PlugInResources>)",
        R"(<PlugInResources id="0x1"><Unknown/></PlugInResources>)",
        "not xml at all",
    };
    for (const char* text : bad)
        EXPECT_THROW(PlugInResources::Parse(text), HostError) << text;
    EXPECT_EQ(PlugInResources::FileFor(juce::File("/x/libTarvoClient.so")).getFullPathName(),
              "/x/TarvoClient.rsc");
}

TEST(PlugInHost, RefusesALibraryThatIsNotAPlugIn)
{
    Session session;
    PlugInHost host(session);
    EXPECT_THROW(host.OpenLibrary(juce::File("/nonexistent/libNothing.so")), HostError);
}
