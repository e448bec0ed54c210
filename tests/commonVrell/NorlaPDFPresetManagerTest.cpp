// The PDF export presets kept in step with the stand-in server: sending a host preset, editing a
// server preset through the host's editor, the version stamp, and the host presets offered.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/orders/NorlaPDFPresetManager.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSetPresets.h"
#include "tools/content-server/WireRecord.h"

#include "common/SCErrorTypes.h"
#include "host/kernel/Application.h"
#include "host/ui/ScriptedFrontEnd.h"

namespace
{
constexpr int32_t kPress = 1; // "Prensa alta calidad", version 3 in the fixture

class PresetManager : public OrderServerFixture
{
protected:
    host::PdfPresetList& Presets() { return App().GetPdfPresets(); }
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    void AddHostPreset(const std::wstring& name, const std::wstring& description)
    {
        host::PdfPreset preset;
        preset.name = name;
        preset.description = description;
        preset.imageResolution = 150;
        Presets().Install(preset);
    }
    std::wstring Description(const std::wstring& name) { return Presets().Find(name).value().description; }
    // The editor's answer: the description field gets the text, then OK.
    void AnswerEditorWith(const std::wstring& description)
    {
        UI().QueueDialogAnswer(
            [description](juce::Component& editor)
            {
                auto* field = dynamic_cast<juce::TextEditor*>(editor.findChildWithID("description"));
                if (field != nullptr)
                    field->setText(juce::String(description.c_str()));
                return 1;
            });
    }
};
} // namespace

TEST_F(PresetManager, AddingAHostPresetSendsItAsNewStampedVersionOne)
{
    AddHostPreset(L"Mine", L"My own settings");
    const int index = Presets().IndexOf(L"Mine");
    ASSERT_GE(index, 0);

    NorlaPDFPresetManager manager;
    ASSERT_TRUE(manager.Upload(index, 0, L"Mine"));

    const auto sent = RequestsOf(SCSetPresets::kCode);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::PresetId), 0);
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::Name), L"Mine");
    EXPECT_EQ(Description(L"Mine"), L"My own settings\nversion:1");
    // The bytes are the host preset's file as it is after the stamp.
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::Content), Presets().Find(L"Mine")->ToJobOptions());
    EXPECT_EQ(wire::Get(Model().Presets().rbegin()->second, SDPresetInfo::Name), L"Mine");
    // The temporary file went after the exchange.
    EXPECT_FALSE(std::filesystem::exists(Repository() / "Temp" / "Mine.joboptions"));
}

TEST_F(PresetManager, StampingNeverCutsALongDescription)
{
    const std::wstring longText(5000, L'x');
    AddHostPreset(L"Long", longText + L"\nversion:2");
    NorlaPDFPresetManager manager;
    manager.StampVersion(Presets().IndexOf(L"Long"), 7);
    EXPECT_EQ(Description(L"Long"), longText + L"\nversion:7");
}

TEST_F(PresetManager, AnEditTheUserDoesNotMakeSendsNothing)
{
    NorlaPDFPresetManager manager;
    UI().QueueDialogAnswer(0);
    EXPECT_EQ(manager.EditPreset(kPress), 0);
    EXPECT_TRUE(RequestsOf(SCSetPresets::kCode).empty());
    // The host copy is the server's version, installed and stamped.
    EXPECT_EQ(Description(L"Prensa alta calidad"), L"Press quality, 300 ppi images\nversion:3");

    // OK without a change is no edit either.
    UI().QueueDialogAnswer(1);
    EXPECT_EQ(manager.EditPreset(kPress), 0);
    EXPECT_TRUE(RequestsOf(SCSetPresets::kCode).empty());
}

TEST_F(PresetManager, AnEditIsStoredAndTheServersNewVersionInstalled)
{
    NorlaPDFPresetManager manager;
    AnswerEditorWith(L"Press, edited\nversion:3");
    ASSERT_EQ(manager.EditPreset(kPress), 1) << WideToUtf8(manager.GetErrorText());

    const auto sent = RequestsOf(SCSetPresets::kCode);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::PresetId), kPress);
    EXPECT_EQ(wire::Get(Model().Presets().at(kPress), SDPresetInfo::Version), 4);
    EXPECT_EQ(Description(L"Prensa alta calidad"), L"Press, edited\nversion:4");
    NorlaPDFPresetManager check(L"Prensa alta calidad");
    EXPECT_EQ(check.GetHostPresetVersion(), 4);
}

TEST_F(PresetManager, ARefusedStoreEndsTheEditWithTheServersError)
{
    ScriptedReply refused;
    refused.error = {ERR_PREFERENCIAS, L"Presets are read-only"};
    StandInServer().ScriptReply(SCSetPresets::kCode, refused);
    NorlaPDFPresetManager manager;
    AnswerEditorWith(L"Changed");
    EXPECT_EQ(manager.EditPreset(kPress), -1);
    EXPECT_EQ(manager.GetErrorText(), L"Error 10: Presets are read-only");
    EXPECT_EQ(RequestsOf(SCSetPresets::kCode).size(), 1u);
    StandInServer().ClearScript(SCSetPresets::kCode);
}

TEST_F(PresetManager, HostPresetsOfferedAreTheUsersOwnTheDefaultFallsBackToTheFirst)
{
    std::vector<std::wstring> flagged, all;
    NorlaPDFPresetManager::ListHostPresets(flagged, false);
    NorlaPDFPresetManager::ListHostPresets(all, true);
    EXPECT_TRUE(flagged.empty());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(NorlaPDFPresetManager::GetDefaultPresetName(), all.front());

    AddHostPreset(L"Zeta", L"");
    AddHostPreset(L"Alfa", L"");
    flagged.clear();
    NorlaPDFPresetManager::ListHostPresets(flagged, false);
    EXPECT_EQ(flagged, (std::vector<std::wstring>{L"Alfa", L"Zeta"}));
    EXPECT_EQ(NorlaPDFPresetManager::GetDefaultPresetName(), L"Alfa");
    // A built-in preset cannot be written to.
    EXPECT_TRUE(NorlaPDFPresetManager::ExportToFile(99, Repository() / "none.joboptions"));
    EXPECT_FALSE(NorlaPDFPresetManager::ExportToFile(0, Repository() / "builtin.joboptions"));
}

// A server preset installed as a check-in installs it: a description of any length is installed
// (again, as hex) and the list of presets reads it after; settings that cannot be read leave the
// host's presets as they were, with the error text.
TEST_F(PresetManager, AServerPresetOfAnyDescriptionInstallsAndOneThatCannotBeReadIsRefused)
{
    struct Case
    {
        const char* what;
        std::string settings;
        bool installs;
        std::wstring description;
    };
    const std::string longText(10000, 'x');
    const std::vector<Case> cases = {
        {"a long literal description", "/Description << /ENU (" + longText + ") >>", true,
         std::wstring(longText.begin(), longText.end()) + L"\nversion:3"},
        {"a resolution past any number", "/ColorImageResolution 99999999999", false, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Presets().Remove(L"Prensa alta calidad");
        wire::Put(Model().Presets()[kPress], SDPresetInfo::Content.kPosition,
                  WireItem::Base64("<<\n" + c.settings + "\n>> setdistillerparams\n"));
        NorlaPDFPresetManager manager;
        EXPECT_EQ(manager.InstallPreset(kPress, L"Prensa alta calidad", 3), c.installs);
        const auto installed = Presets().Find(L"Prensa alta calidad");
        EXPECT_EQ(installed.has_value(), c.installs);
        if (installed)
            EXPECT_EQ(installed->description, c.description);
        else
            EXPECT_EQ(manager.GetErrorText(), L"Error leyendo archivo JobOptions del disco.");
    }
}
