/*
 * Loads the plug-in into a host session and checks what loading sets up and unloading takes away:
 * the resources folder, the look and feel, and the Ghostscript library. The largest test compares
 * the implementation table, the factory list, the resource file and the host's registry with one
 * another, then creates every implementation on a fitting object. The remaining tests cover
 * language and scale lookup, the post-init registry, which runs its components once per load, and
 * the check-in pause. Tests that need a loaded plug-in call LoadPlugin themselves, as the
 * fixture's set-up only makes the session.
 */
#include "common/Folders.h"
#include "common/media/gsloader.h"
#include "common/ui/NorlaPostInit.h"
#include "commonVrell/orders/TarvoCheckinMessageScopedPause.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/UILanguage.h"
#include "plugin/annotations/NorlaAnnotShapeData.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/PluginHost.h"

#include "commonVrell/annotations/INorlaAnnotDoc.h"
#include "host/model/Document.h"
#include "host/ui/Sprite.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

using PluginLoad = PluginFixture;

TEST_F(PluginLoad, WithTheFileLookupFindsTheResourcesFolderAndInstallsItsLookAndFeel)
{
    LoadPlugin(true);
    const std::wstring resources = GetResourcesFolder();
    // The folder is derived from the path the plug-in was loaded from, and ends in a slash so that
    // file names can be appended directly.
    EXPECT_EQ(resources, juce::String(folder_.Path().string() + "/Resources/").toWideCharPointer());
    EXPECT_NE(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
    // JUCE's default look and feel is process-wide, so components that set none of their own take
    // the plug-in's.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), NorlaPlugin::Instance().GetLookAndFeel());
    EXPECT_EQ(NorlaPlugin::Instance().GetPluginID(), norla::kPluginID);

    UnloadPlugin();
    // The object is gone after unloading, so nothing may keep the pointer from the checks above.
    EXPECT_EQ(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
    EXPECT_TRUE(NorlaPlugin::Instance().CanUnload());
}

TEST_F(PluginLoad, FindsGhostscriptInItsResourcesFolderAndFreesItAtUnload)
{
    // The directory has to exist before the link can be made in it, and the link before the
    // library is looked for.
    std::filesystem::create_directories(folder_.Path() / "Resources");
    std::filesystem::create_symlink(TARVO_SYSTEM_LIBGS,
                                    folder_.Path() / "Resources" / kGhostscriptLibraryName);
    LoadPlugin(true);
    // This path has no trailing slash, unlike the one GetResourcesFolder returns.
    EXPECT_EQ(std::string(MagickLib::GetClientPath()), (folder_.Path() / "Resources").string());
    EXPECT_NE(FindGSDelegate("gs-color+alpha"), nullptr);
    InitGSLib();
    // Checked before unloading, so that the false below proves the library was freed rather than
    // never loaded.
    EXPECT_TRUE(GSLibLoaded());
    UnloadPlugin();
    EXPECT_FALSE(GSLibLoaded());
}

TEST_F(PluginLoad, WithoutAHostObjectLoadsWithAnEmptyResourcesFolder)
{
    LoadPlugin(false);
    EXPECT_TRUE(plugins_->IsLoaded());
    // Without the host object there is no file lookup to give a path; loading still succeeds and
    // the look and feel is still installed.
    EXPECT_TRUE(GetResourcesFolder().empty());
    EXPECT_NE(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
}

namespace
{
// Every implementation the resource file binds to something of the host.
std::set<host::ImplementationID> BoundImplementations(const host::PlugInResources& r)
{
    // A set, because one implementation may be bound in several places; only whether it is bound
    // at all matters here.
    std::set<host::ImplementationID> bound(r.startupServices.begin(), r.startupServices.end());
    bound.insert(r.errorStringServices.begin(), r.errorStringServices.end());
    bound.insert(r.commandInterceptors.begin(), r.commandInterceptors.end());
    bound.insert(r.dropTargetHelpers.begin(), r.dropTargetHelpers.end());
    bound.insert(r.trackerRegisters.begin(), r.trackerRegisters.end());
    // For entries that carry further interfaces: adds the main implementation and the one behind
    // each interface. The interface ids themselves are left out, as they are not implementations.
    auto withInterfaces = [&bound](host::ImplementationID main, const auto& interfaces)
    {
        bound.insert(main);
        for (const auto& [iid, implementation] : interfaces)
            bound.insert(implementation);
    };
    for (const auto& addIn : r.addIns)
        bound.insert(addIn.implementation);
    for (const auto& responder : r.responders)
        bound.insert({responder.provider, responder.implementation});
    for (const auto& provider : r.serviceProviders)
        bound.insert({provider.provider, provider.implementation});
    for (const auto& adornment : r.textAdornments)
        bound.insert(adornment.implementation);
    for (const auto& handler : r.dataExchangeHandlers)
        withInterfaces(handler.handler, handler.interfaces);
    for (const auto& action : r.actions)
        bound.insert(action.component);
    for (const auto& palette : r.palettes)
        bound.insert({palette.panel, palette.view, palette.dragSource});
    for (const auto& dialog : r.dialogs)
    {
        bound.insert(dialog.controller);
        for (const auto& widget : dialog.widgets)
            bound.insert(widget.view);
    }
    for (const auto& tool : r.tools)
        withInterfaces(tool.implementation, tool.interfaces);
    for (const auto& tracker : r.trackers)
        withInterfaces(tracker.implementation, tracker.interfaces);
    // The table's ids start at 0x186200, so a 0 from any entry would break the comparison with it.
    bound.erase(0);
    return bound;
}
} // namespace

// The factory list holds the 42 implementations of the plug-in's table, each once; the resource
// file binds every one of them, the host registers them all and makes each on the kind of object
// the file binds it to.
TEST_F(PluginLoad, RegistersItsImplementationsFromTheListOfFortyTwo)
{
    std::set<host::ImplementationID> known;
    for (const auto& entry : norla::kImplementations)
    {
        EXPECT_GE(entry.id, 0x186200u);
        EXPECT_LE(entry.id, 0x186286u);
        known.insert(entry.id);
    }
    // Counts distinct ids, since the set has already merged equal ones.
    EXPECT_EQ(known.size(), 42u);
    RegisterAllImplementations();
    // A multiset keeps duplicates: an implementation listed twice would give 43 entries and fail
    // the comparison, where a set would hide it.
    std::multiset<host::ImplementationID> listed;
    for (const host::FactoryNode* node = NorlaFactoryList(); node != nullptr; node = node->next)
        listed.insert(node->id);
    EXPECT_EQ(listed, std::multiset<host::ImplementationID>(known.begin(), known.end()));
    // Equality works both ways: an implementation the file never binds fails, and so does a
    // binding to an id outside the table.
    EXPECT_EQ(BoundImplementations(host::PlugInResources::Load(
                  juce::File((SourceFolder() / "plugin/TarvoClient.rsc").string()))),
              known);

    LoadPlugin();
    // Only the ids registered under this plug-in are asked for, so those of the host do not
    // disturb the comparison.
    const auto registered = session_->GetImplementations().GetIDs(norla::kPluginID);
    EXPECT_EQ(std::set<host::ImplementationID>(registered.begin(), registered.end()), known);
    // The session holds the idle task under the plug-in's interface.
    EXPECT_NE(session_->Query<host::CIdleTask>(norla::kIdleTaskIID), nullptr);

    // A tracker's object carries its sprite and the shapes it draws; the annotations of a document
    // are made on the document's own object.
    host::ImplementationRegistry& registry = session_->GetImplementations();
    host::Document& document = session_->GetApplication().NewDocument(L"Made", 1);
    // These four are created on the tracker object, which already carries the sprite and the shape
    // data; the others do not need those two.
    const std::set<host::ImplementationID> onTrackerObject{0x186251, 0x186252, 0x186256, 0x186258};
    for (const host::ImplementationID id : known)
    {
        // Both objects are made anew for each id, so nothing added for one implementation can help
        // the next one succeed.
        host::HostObject plain("object", &registry);
        host::HostObject trackerObject("tracker", &registry);
        trackerObject.AddImplementation(host::kSpriteIID, 0x186252);
        trackerObject.AddImplementation(kNorlaAnnotShapeDataIID, 0x186254);
        // Picks the object by id: the document's own for the annotations, the tracker object for
        // 0x186251 and its group, the plain one otherwise. 0x186200, for example, would fall
        // through to the plain object.
        host::HostObject* boss = id == kNorlaAnnotDocImplementation ? &document.GetHostObject()
                                 : onTrackerObject.contains(id)     ? &trackerObject
                                                                    : &plain;
        host::IPMUnknown* made = nullptr;
        EXPECT_NO_THROW(made = registry.Create(id, boss)) << std::hex << id;
        EXPECT_NE(made, nullptr) << std::hex << id;
        // Destroyed through the registry with the id it was created by, and within the same pass,
        // while the object it was made on still exists.
        registry.Destroy(id, made);
    }
}

TEST_F(PluginLoad, UILanguageFollowsTheHostLocaleTable)
{
    struct Case
    {
        uint16_t id;
        const char* code;
    };
    // Covers the edges as well: 39 and 40 fall back to en_US, while 0 and 41 give the bare "en".
    const Case cases[] = {{1, "en_US"}, {6, "es_ES"}, {38, "vi_VN"}, {39, "en_US"}, {40, "en_US"},
                          {0, "en"},    {41, "en"},   {32, "ar_AE"}, {2, "en_GB"}};
    for (const auto& c : cases)
    {
        // Changed while the plug-in stays loaded, so the code has to be read from the settings on
        // each call and not cached.
        session_->GetSettings().SetLanguageId(c.id);
        EXPECT_EQ(GetUILanguageCode(), c.code) << c.id;
    }
    EXPECT_FLOAT_EQ(GetUIScaleFactor(), 1.0f);
    session_->GetSettings().SetUIScaling(2.0);
    // The host's value is not passed on as it is: 2.0 gives 1.5, and 0.0 gives 1.0, so dividing by
    // the factor stays possible.
    EXPECT_FLOAT_EQ(GetUIScaleFactor(), 1.5f);
    session_->GetSettings().SetUIScaling(0.0);
    EXPECT_FLOAT_EQ(GetUIScaleFactor(), 1.0f);
}

namespace
{
class Component : public NorlaPostInit
{
public:
    void PostInit() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(NorlaPostInitManager, RunsEachRegisteredComponentOnceAndRefusesLateOnes)
{
    // A registry of the test's own, so the components here do not mix with those of a loaded
    // plug-in.
    NorlaPostInitManager registry;
    Component early, twice, gone, late;
    EXPECT_TRUE(registry.Register(&early));
    EXPECT_TRUE(registry.Register(&twice));
    // Registering again succeeds but adds no second entry; twice.calls stays at 1 after the run.
    EXPECT_TRUE(registry.Register(&twice));
    EXPECT_TRUE(registry.Register(&gone));
    registry.Unregister(&gone);
    registry.RunAll();
    EXPECT_TRUE(registry.IsDone());
    // After the run a component would never be called, so the refusal tells the caller that it
    // came too late.
    EXPECT_FALSE(registry.Register(&late));
    // Lets a component destroyed after the run unregister without a special case.
    registry.Unregister(&early); // still accepted after the run
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(twice.calls, 1);
    EXPECT_EQ(gone.calls, 0);
    EXPECT_EQ(late.calls, 0);

    // A plug-in loaded again starts over: the late one waits for the next run, the earlier
    // ones are not run again.
    registry.Reset();
    EXPECT_FALSE(registry.IsDone());
    // The same component that was refused above is accepted now, because Reset reopened the
    // registry.
    EXPECT_TRUE(registry.Register(&late));
    registry.RunAll();
    EXPECT_EQ(late.calls, 1);
    // Still 1 after two runs: the earlier components were not carried over into the second.
    EXPECT_EQ(twice.calls, 1);
}

TEST(NorlaPostInitManager, AThrowingPostInitEndsTheRunAndLeavesItUndone)
{
    struct Throwing : NorlaPostInit
    {
        void PostInit() override { throw std::runtime_error("not ready"); }
    } throwing;
    NorlaPostInitManager registry;
    registry.Register(&throwing);
    // The exception passes through RunAll to the caller instead of being swallowed.
    EXPECT_THROW(registry.RunAll(), std::runtime_error);
    // The done mark is set only by a run that completes, so a failed one cannot pass for a
    // finished start-up.
    EXPECT_FALSE(registry.IsDone());
}

TEST_F(PluginLoad, ACheckinPauseEndsOnEveryWayOut)
{
    auto& notices = tarvo_->Notices();
    try
    {
        TarvoCheckinMessageScopedPause pause;
        EXPECT_TRUE(notices.IsPaused());
        // Unwinding destroys the pause before the handler is entered, so notices flow again
        // although no line ends the pause explicitly.
        throw std::runtime_error("check-in failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(notices.IsPaused());
}
