#include "common/Folders.h"
#include "common/media/gsloader.h"
#include "common/ui/NorlaPostInit.h"
#include "commonVrell/orders/TarvoCheckinMessageScopedPause.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/UILanguage.h"
#include "tests/plugin/PluginFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

using PluginLoad = PluginFixture;

TEST_F(PluginLoad, WithTheFileLookupFindsTheResourcesFolderAndInstallsItsLookAndFeel)
{
    LoadPlugin(true);
    const std::wstring resources = GetResourcesFolder();
    EXPECT_EQ(resources, juce::String(folder_.Path().string() + "/Resources/").toWideCharPointer());
    EXPECT_NE(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), NorlaPlugin::Instance().GetLookAndFeel());
    EXPECT_EQ(NorlaPlugin::Instance().GetPluginID(), norla::kPluginID);

    UnloadPlugin();
    EXPECT_EQ(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
    EXPECT_TRUE(NorlaPlugin::Instance().CanUnload());
}

TEST_F(PluginLoad, FindsGhostscriptInItsResourcesFolderAndFreesItAtUnload)
{
    std::filesystem::create_directories(folder_.Path() / "Resources");
    std::filesystem::create_symlink(TARVO_SYSTEM_LIBGS,
                                    folder_.Path() / "Resources" / kGhostscriptLibraryName);
    LoadPlugin(true);
    EXPECT_EQ(std::string(MagickLib::GetClientPath()), (folder_.Path() / "Resources").string());
    EXPECT_NE(FindGSDelegate("gs-color+alpha"), nullptr);
    InitGSLib();
    EXPECT_TRUE(GSLibLoaded());
    UnloadPlugin();
    EXPECT_FALSE(GSLibLoaded());
}

TEST_F(PluginLoad, WithoutAHostObjectLoadsWithAnEmptyResourcesFolder)
{
    LoadPlugin(false);
    EXPECT_TRUE(plugins_->IsLoaded());
    EXPECT_TRUE(GetResourcesFolder().empty());
    EXPECT_NE(NorlaPlugin::Instance().GetLookAndFeel(), nullptr);
}

TEST_F(PluginLoad, RegistersItsImplementationsFromTheListOfFortyTwo)
{
    std::set<host::ImplementationID> known;
    for (const auto& entry : norla::kImplementations)
    {
        EXPECT_GE(entry.id, 0x186200u);
        EXPECT_LE(entry.id, 0x186286u);
        known.insert(entry.id);
    }
    EXPECT_EQ(known.size(), 42u);

    LoadPlugin();
    const auto registered = session_->GetImplementations().GetIDs(norla::kPluginID);
    for (host::ImplementationID id : registered)
        EXPECT_EQ(known.count(id), 1u) << std::hex << id;
    // The plug-in's own object, the start-up service, the document watch responder and its
    // provider, the link responder and its provider, the menu's action component, the command
    // interceptor, the suppressed UI, the draw-event handler with its provider, the selection
    // observer, the error-string service, the three text adornments with the global one's
    // provider, the drag source, the panel view, the seven palette views, the dialog view with its
    // controller and the asset drag's scrap data, data-exchange handler and drop target.
    EXPECT_EQ(registered, (std::vector<host::ImplementationID>{
                              0x186200, 0x186202, 0x186203, 0x186204, 0x18620C, 0x18620D, 0x18620E, 0x186210,
                              0x186211, 0x186217, 0x186219, 0x18621E, 0x186220, 0x186221, 0x186236, 0x18623D,
                              0x18623E, 0x186244, 0x186246, 0x186247, 0x18624C, 0x18624D, 0x18625C, 0x18626B,
                              0x18626C, 0x18626D, 0x186282, 0x186283, 0x186284, 0x186285, 0x186286}));
    // The session holds the idle task under the plug-in's interface.
    EXPECT_NE(session_->Query<host::CIdleTask>(norla::kIdleTaskIID), nullptr);
}

TEST_F(PluginLoad, UILanguageFollowsTheHostLocaleTable)
{
    struct Case
    {
        uint16_t id;
        const char* code;
    };
    const Case cases[] = {{1, "en_US"}, {6, "es_ES"}, {38, "vi_VN"}, {39, "en_US"}, {40, "en_US"},
                          {0, "en"},    {41, "en"},   {32, "ar_AE"}, {2, "en_GB"}};
    for (const auto& c : cases)
    {
        session_->GetSettings().SetLanguageId(c.id);
        EXPECT_EQ(GetUILanguageCode(), c.code) << c.id;
    }
    EXPECT_FLOAT_EQ(GetUIScaleFactor(), 1.0f);
    session_->GetSettings().SetUIScaling(2.0);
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
    NorlaPostInitManager registry;
    Component early, twice, gone, late;
    EXPECT_TRUE(registry.Register(&early));
    EXPECT_TRUE(registry.Register(&twice));
    EXPECT_TRUE(registry.Register(&twice));
    EXPECT_TRUE(registry.Register(&gone));
    registry.Unregister(&gone);
    registry.RunAll();
    EXPECT_TRUE(registry.IsDone());
    EXPECT_FALSE(registry.Register(&late));
    registry.Unregister(&early); // still accepted after the run
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(twice.calls, 1);
    EXPECT_EQ(gone.calls, 0);
    EXPECT_EQ(late.calls, 0);

    // A plug-in loaded again starts over: the late one waits for the next run, the earlier
    // ones are not run again.
    registry.Reset();
    EXPECT_FALSE(registry.IsDone());
    EXPECT_TRUE(registry.Register(&late));
    registry.RunAll();
    EXPECT_EQ(late.calls, 1);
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
    EXPECT_THROW(registry.RunAll(), std::runtime_error);
    EXPECT_FALSE(registry.IsDone());
}

TEST_F(PluginLoad, ACheckinPauseEndsOnEveryWayOut)
{
    auto& notices = tarvo_->Notices();
    try
    {
        TarvoCheckinMessageScopedPause pause;
        EXPECT_TRUE(notices.IsPaused());
        throw std::runtime_error("check-in failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(notices.IsPaused());
}
