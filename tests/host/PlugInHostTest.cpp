// The host plays a plug-in's life in its order, goes on past a failing start-up service, shows
// an error code with the string the plug-in's error-string service reads from its string table,
// and makes the tools, trackers and document add-ins the resource file binds.
#include "host/kernel/PlugInHost.h"
#include "host/kernel/HostError.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/StartupShutdownService.h"
#include "host/model/Document.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/SessionTools.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// The host makes and destroys the fakes itself, so they report to this shared list instead of to a
// test's own variable. A test that compares it has to clear it first.
std::vector<std::string> calls;
// Head of the list that the three registrations below are given and that FakePlugIn passes to its
// base. The ids registered there are the ones kResources refers to.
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
    // Static because a test never holds the service object the host makes. The value outlives a
    // test, so a test that sets it has to put it back.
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
        // Action 2 is the only one switched off, which lets the test tell a refused action from
        // one that ran.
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
        // A missing host object or a missing lookup interface leaves lookupAnswered false instead
        // of failing the load, so one fake serves both the load with a lookup and the load
        // without.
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

// Binds the ids registered above: 0x100 as the start-up service, 0x101 as a session interface
// under 0x777, and 0x102 as the component behind both actions. The plug-in's own id is also 0x100,
// which is a separate use of the number.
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
        // The host lives in a block of its own, so its destructor has run before the calls are
        // compared. A second shutdown or unload from there would show as an extra entry.
        PlugInHost host(session);
        host.Attach(plugIn, PlugInResources::Parse(kResources), folder);
        ASSERT_TRUE(host.Load());
        EXPECT_TRUE(plugIn.lookupAnswered);
        EXPECT_EQ(plugIn.folder, folder);
        EXPECT_EQ(plugIn.GetPluginID(), 0x100u);
        EXPECT_EQ(session.GetImplementations().GetIDs(0x100),
                  (std::vector<ImplementationID>{0x100, 0x101, 0x102}));

        host.Startup();
        // The session makes the add-in from the plug-in's factory list. The second query has to
        // return the same object, not another one.
        auto* task = session.Query<CIdleTask>(0x777);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(session.Query<CIdleTask>(0x777), task);

        EXPECT_TRUE(session.GetActions().DoAction(1));
        // Action 2 is disabled, so the call returns false and never reaches the component: the
        // expected list has "action 1" but no "action 2".
        EXPECT_FALSE(session.GetActions().DoAction(2));
        EXPECT_FALSE(session.GetActions().GetState(2).enabled);

        host.Shutdown();
        host.Unload();
        // Unloading takes back what the resource file had bound: the session interface, the
        // actions and the registered implementation ids.
        EXPECT_FALSE(session.HasInterface(0x777));
        EXPECT_FALSE(session.GetActions().Contains(1));
        EXPECT_TRUE(session.GetImplementations().GetIDs(0x100).empty());
    }
    // The service and the task are destroyed before "unload", because their destructors are the
    // plug-in's code and must run while it is still loaded. The service is made only after "load"
    // and goes after its own shutdown.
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
    // Attached without a folder and loaded with false, the plug-in gets no answer to its file
    // lookup, yet its service can still be started.
    host.Load(false);
    EXPECT_FALSE(plugIn.lookupAnswered);
    host.Startup();
    // The exception stops at the host: Startup returns, and a single log line joins the service's
    // id in hex with the exception's own text.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "start-up of service 0x100 failed: no server");
    FakeService::failStartup = false;
}

TEST(PlugInResources, RefusesWhatItDoesNotKnow)
{
    // One fault per entry: a wrong root element, no id, an unknown service kind, an unknown add-in
    // target, a number that is not hex, an unknown element, and text that is not XML.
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
    // The resource file is looked for beside the library: the leading "lib" goes and the extension
    // becomes .rsc.
    EXPECT_EQ(PlugInResources::FileFor(juce::File("/x/libTarvoClient.so")).getFullPathName(),
              "/x/TarvoClient.rsc");
}

TEST(PlugInHost, RefusesALibraryThatIsNotAPlugIn)
{
    Session session;
    PlugInHost host(session);
    EXPECT_THROW(host.OpenLibrary(juce::File("/nonexistent/libNothing.so")), HostError);
}

namespace
{
// A list of its own keeps this plug-in's implementation apart from those of the first fake
// plug-in.
FactoryNode* stringsList = nullptr;

// A plug-in of the prefix 0x4200 whose error-string service reads its table 7.
class FakeStrings : public CErrorStringService
{
public:
    explicit FakeStrings(HostObject* boss) : CErrorStringService(boss, 0x4200, 7) {}
};
FactoryRegistration<FakeStrings> stringsRegistration(stringsList, 0x4201);

class StringsPlugIn : public PlugIn
{
public:
    StringsPlugIn() : PlugIn(stringsList) {}
    bool Load(HostObject*) override { return true; }
    bool Unload() override { return true; }
};

// Text is found in two steps: a table maps a code to a key, and a String element maps the key to
// its text. Code 0x4203 gives 0x4200kDiskFullKey in table 7, which gives "The disk is full."
const char* kStringsResources = R"(<PlugInResources name="Strings" id="0x4200">
  <Service kind="ErrorString" implementation="0x4201"/>
  <StringTable id="7">
    <Error code="0x4203" key="0x4200kDiskFullKey"/>
    <Error code="0x4205" key="0x4200kNoTextKey"/>
  </StringTable>
  <StringTable id="8">
    <Error code="0x4204" key="0x4200kDiskFullKey"/>
  </StringTable>
  <String key="0x4200kDiskFullKey" text="The disk is full."/>
</PlugInResources>)";
} // namespace

// The host's alert for an error code asks the error-string services of the code's plug-in, which
// read their own string table of the resource file; a code no service answers for gets the host's
// own text, and the plug-in's strings go with it.
TEST(PlugInHost, AnErrorCodesAlertShowsTheStringOfThePlugInsTable)
{
    Session session;
    ScopedExecutionContext context(session);
    // The scripted front end records alerts, so the test can read them back afterwards. The cast
    // to a reference throws if the session has another kind of front end.
    auto& ui = dynamic_cast<ScriptedFrontEnd&>(session.GetUserInterface().GetFrontEnd());
    StringsPlugIn plugIn;
    PlugInHost host(session);
    host.Attach(plugIn, PlugInResources::Parse(kStringsResources), {});
    // Startup is not called in this test: the error-string service answers once the plug-in is
    // loaded.
    ASSERT_TRUE(host.Load(false));

    const struct
    {
        ErrorCode code;
        const wchar_t* text;
    } cases[] = {
        {0x4203, L"The disk is full."},
        // In the plug-in's range, but in another table of its file.
        {0x4204, L"The operation failed (error 0x4204)."},
        // A key the file has no text for shows as the key, as every host string.
        {0x4205, L"0x4200kNoTextKey"},
        // Another plug-in's code.
        {0x5003, L"The operation failed (error 0x5003)."},
    };
    for (const auto& c : cases)
        CAlert::ErrorAlert(c.code);
    host.Unload();
    CAlert::ErrorAlert(0x4203);

    const auto alerts = ui.GetRecorded("alert");
    // Four cases and the alert raised after the unload make five. This has to be an ASSERT, since
    // the loop below indexes the alerts by case.
    ASSERT_EQ(alerts.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(alerts[i].text, cases[i].text) << std::hex << cases[i].code;
        EXPECT_EQ(alerts[i].icon, AlertIcon::Error);
        EXPECT_EQ(alerts[i].buttons, std::vector<std::wstring>{L"OK"});
    }
    EXPECT_EQ(alerts.back().text, L"The operation failed (error 0x4203).") << "unloaded with its plug-in";
}

TEST(PlugInHost, AStringTableHoldsErrorsWithKeysOnly)
{
    // In turn: a String inside a table, an Error without a key, a table without an id, and a
    // service kind the parser does not know.
    const char* bad[] = {
        R"(<PlugInResources name="S" id="1"><StringTable id="7"><String key="k" text="t"/></StringTable></PlugInResources>)",
        R"(<PlugInResources name="S" id="1"><StringTable id="7"><Error code="0x3"/></StringTable></PlugInResources>)",
        R"(<PlugInResources name="S" id="1"><StringTable><Error code="0x3" key="k"/></StringTable></PlugInResources>)",
        R"(<PlugInResources name="S" id="1"><Service kind="Strings" implementation="0x2"/></PlugInResources>)",
    };
    for (const char* xml : bad)
        EXPECT_THROW(PlugInResources::Parse(xml), HostError) << xml;
    const PlugInResources good = PlugInResources::Parse(kStringsResources);
    EXPECT_EQ(good.errorStringServices, std::vector<ImplementationID>{0x4201});
    ASSERT_EQ(good.stringTables.size(), 2u);
    // Parsing keeps the key and does not replace it with its text, so the text is looked up later,
    // when an alert needs it.
    EXPECT_EQ(good.stringTables.at(7).at(0x4203), L"0x4200kDiskFullKey");
}

namespace
{
FactoryNode* toolsList = nullptr;
std::vector<std::string> toolCalls;

// Bound under 0x4391 beside both the tool and the tracker. Its log entries show when the host
// makes and destroys the objects bound next to them.
class FakeSibling : public CPMUnknown<IPMUnknown>
{
public:
    explicit FakeSibling(HostObject* boss) : CPMUnknown(boss) { toolCalls.push_back("sibling made"); }
    ~FakeSibling() override { toolCalls.push_back("sibling destroyed"); }
};

class FakeTool : public CTool
{
public:
    explicit FakeTool(HostObject* boss) : CTool(1, 0, 1), boss_(boss) {}
    // Kept so that the test can query the interfaces bound on the same host object as the tool.
    HostObject* boss_;
};

class FakeTracker : public CTracker
{
public:
    // The query runs in the constructor, so the sibling has to be bound on the host object before
    // the tracker is made. The pointer is not owned and is good only while that object lives.
    explicit FakeTracker(HostObject* boss) : sibling_(boss->Query<FakeSibling>(0x4391)) {}
    bool StartTracking(const TrackerEvent&) override { return true; }
    void ContinueTracking(juce::Point<double>, bool) override {}
    bool StopTracking(juce::Point<double>) override { return true; }
    FakeSibling* sibling_;
};

class FakeRegister : public CPMUnknown<ITrackerRegister>
{
public:
    explicit FakeRegister(HostObject* boss) : CPMUnknown(boss) {}
    void Register(TrackerFactory& factory) override
    {
        // Says that a drag with tool class 0x43A in the layout widget uses tracker class 0x43B.
        factory.InstallTracker(kLayoutWidgetClass, 0x43A, 0x43B);
    }
    // Records the call but removes nothing from the factory. The test still expects the pair to be
    // gone after the unload, so the host has to take it out itself.
    void Unregister(TrackerFactory&) override { toolCalls.push_back("unregistered"); }
};

class FakeDocumentPart : public CPMUnknown<IPMUnknown>
{
public:
    explicit FakeDocumentPart(HostObject* boss) : CPMUnknown(boss) {}
    // Works only for a part that sits on a document's host object; on another kind of object the
    // cast to a reference throws.
    Document& GetDocument() const { return dynamic_cast<DocumentHostObject&>(*GetBoss()).GetDocument(); }
};

FactoryRegistration<FakeTool> toolRegistration(toolsList, 0x4301);
FactoryRegistration<FakeRegister> registerRegistration(toolsList, 0x4302);
FactoryRegistration<FakeTracker> trackerRegistration(toolsList, 0x4303);
FactoryRegistration<FakeSibling> siblingRegistration(toolsList, 0x4304);
FactoryRegistration<FakeDocumentPart> documentPartRegistration(toolsList, 0x4305);

class ToolsPlugIn : public PlugIn
{
public:
    ToolsPlugIn() : PlugIn(toolsList) {}
    bool Load(HostObject*) override { return true; }
    bool Unload() override { return true; }
};

// Implementation 0x4304 is bound twice, once under the tool and once under the tracker, so each of
// them gets a sibling of its own.
const char* kToolsResources = R"(<PlugInResources name="Tools" id="0x4300">
  <AddIn to="Document" interface="0x4390" implementation="0x4305"/>
  <Tool class="0x43A" implementation="0x4301">
    <Interface id="0x4391" implementation="0x4304"/>
  </Tool>
  <TrackerRegister implementation="0x4302"/>
  <Tracker class="0x43B" implementation="0x4303">
    <Interface id="0x4391" implementation="0x4304"/>
  </Tracker>
</PlugInResources>)";
} // namespace

// A plug-in's tools, tracker classes, tracker register and document add-ins come from its
// resource file: each made through its factory list on a host object with the interfaces bound
// beside it, a tracker for each drag on an object of its own that goes with it; all gone with the
// plug-in, its tool no longer the active one.
TEST(PlugInHost, BindsTheToolsTrackersAndDocumentAddInsOfTheResourceFile)
{
    Session session;
    ScopedExecutionContext context(session);
    ToolsPlugIn plugIn;
    PlugInHost host(session);
    host.Attach(plugIn, PlugInResources::Parse(kToolsResources), {});
    ASSERT_TRUE(host.Load(false));
    SessionTools& tools = SessionTools::Of(session);
    // Cleared after the load, so the first "sibling made" expected below shows that the tool's
    // sibling is made on use and not while loading.
    toolCalls.clear();

    auto* tool = dynamic_cast<FakeTool*>(tools.toolBox.FindTool(0x43A));
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->boss_->Query<FakeSibling>(0x4391), nullptr);
    EXPECT_EQ(tools.trackers.FindTracker(kLayoutWidgetClass, 0x43A), 0x43Bu);
    {
        // The block ends the tracker's life before the log is compared, so that "sibling
        // destroyed" is already in it.
        std::unique_ptr<CTracker> tracker = tools.trackers.CreateTracker(0x43B);
        ASSERT_NE(tracker, nullptr);
        EXPECT_NE(dynamic_cast<FakeTracker&>(*tracker).sibling_, nullptr);
    }
    EXPECT_EQ(toolCalls, (std::vector<std::string>{"sibling made", "sibling made", "sibling destroyed"}))
        << "the tool's sibling stays, the tracker's goes with it";

    Document& document = session.GetApplication().NewDocument(L"Parts", 1);
    const auto part = QueryObjectInterface<FakeDocumentPart>({&document, Database::kRootUID}, 0x4390);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(&part->GetDocument(), &document);
    // The add-in belongs to the document's root object, so the same interface asked of a spread
    // gives null.
    EXPECT_EQ(QueryObjectInterface<FakeDocumentPart>({&document, document.GetSpreads().front()}, 0x4390),
              nullptr);

    // Makes the plug-in's tool the active one, so the unload has to put another in its place: the
    // text tool.
    SessionTools::ActivateTool(session, 0x43A);
    host.Unload();
    EXPECT_EQ(session.GetApplication().GetActiveTool(), kTextToolClass);
    EXPECT_EQ(tools.toolBox.FindTool(0x43A), nullptr);
    EXPECT_EQ(tools.trackers.FindTracker(kLayoutWidgetClass, 0x43A), 0u);
    // After the unload an unknown tracker class gives null rather than an exception.
    EXPECT_EQ(tools.trackers.CreateTracker(0x43B), nullptr);
    EXPECT_EQ(InstantiateObjectInterface({&document, Database::kRootUID}, 0x4390), nullptr);
    // The tool's sibling is the last to go, so the tracker register was told to unregister before
    // that.
    EXPECT_EQ(toolCalls.back(), "sibling destroyed");
    EXPECT_NE(std::find(toolCalls.begin(), toolCalls.end(), "unregistered"), toolCalls.end());
}
