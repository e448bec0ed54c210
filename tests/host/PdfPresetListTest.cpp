// The PDF preset list by position: its flags, a preset written to a file, a description set in
// place, and the editor that says whether the user changed the preset.

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace host;
namespace fs = std::filesystem;

namespace
{
class PresetList : public testing::Test
{
protected:
    PresetList()
    {
        auto scripted = std::make_unique<ScriptedFrontEnd>();
        ui_ = scripted.get();
        session_.GetUserInterface().SetFrontEnd(std::move(scripted));
        list_.SetFolder(folder_ / "presets");
        PdfPreset mine;
        mine.name = L"Mine";
        mine.description = L"Mine, 150 ppi";
        mine.imageResolution = 150;
        list_.Install(mine);
    }
    // The editor's answer: fields set as given, then the button.
    void Answer(const juce::String& resolution, int button)
    {
        ui_->QueueDialogAnswer(
            [resolution, button](juce::Component& editor)
            {
                if (auto* field = dynamic_cast<juce::TextEditor*>(editor.findChildWithID("resolution")))
                    field->setText(resolution);
                return button;
            });
    }

    TempFolder folder_;
    Session session_;
    ScopedExecutionContext context_{session_};
    ScriptedFrontEnd* ui_ = nullptr;
    PdfPresetList& list_ = session_.GetApplication().GetPdfPresets();
};
} // namespace

TEST_F(PresetList, PositionsFlagsAndFilesFollowTheList)
{
    // The two built-in presets, then the folder's.
    ASSERT_EQ(list_.Count(), 3);
    EXPECT_EQ(list_.IndexOf(L"Mine"), 2);
    EXPECT_EQ(list_.IndexOf(L"Other"), -1);
    EXPECT_EQ(list_.GetFlags(0), std::make_pair(false, false));
    EXPECT_EQ(list_.GetFlags(2), std::make_pair(true, true));
    EXPECT_FALSE(list_.At(3).has_value());

    const auto file = folder_ / "out.joboptions";
    list_.SaveToFile(2, file);
    const PdfPreset read = PdfPreset::FromJobOptions(L"x", ReadWholeFile(file));
    EXPECT_EQ(read.description, L"Mine, 150 ppi");
    EXPECT_EQ(read.imageResolution, 150);
    EXPECT_THROW(list_.SaveToFile(7, file), HostError);

    const std::wstring longText(5000, L'd');
    list_.SetDescription(2, longText);
    EXPECT_EQ(list_.At(2)->description, longText);
    EXPECT_THROW(list_.SetDescription(0, L"built-in"), HostError);
}

TEST_F(PresetList, TheEditorAnswersWhetherTheUserChangedThePreset)
{
    Answer("150", 1); // OK, nothing changed
    EXPECT_FALSE(list_.Edit(2));
    Answer("300", 0); // a change, cancelled
    EXPECT_FALSE(list_.Edit(2));
    EXPECT_EQ(list_.At(2)->imageResolution, 150);
    Answer("300", 1);
    EXPECT_TRUE(list_.Edit(2));
    EXPECT_EQ(list_.At(2)->imageResolution, 300);
    // Built-in presets and positions outside the list are not edited.
    EXPECT_FALSE(list_.Edit(0));
    EXPECT_FALSE(list_.Edit(9));
    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 3u);
    EXPECT_EQ(ui_->GetRecorded("dialog").back().title, L"PDF Preset: Mine");
}

// A write of a preset cut short left its temporary, a whole preset file by another name, which
// the list would show as a preset of its own; the next write of that preset removes it.
TEST_F(PresetList, AWriteOfAPresetRemovesWhatACutWriteOfItLeft)
{
    const std::string text = ReadWholeFile(folder_ / "presets" / "Mine.joboptions");
    WriteWholeFile(folder_ / "presets" / "Mine_temp5f3a9c01.joboptions", text);
    WriteWholeFile(folder_ / "presets" / ".Mine.joboptions.tmp-5f3a9c01aa", text.substr(0, text.size() / 2));
    ASSERT_EQ(list_.IndexOf(L"Mine_temp5f3a9c01"), 3);

    list_.SetDescription(2, L"Mine, still 150 ppi");
    EXPECT_EQ(FilesIn(folder_ / "presets"), (std::vector<std::string>{"Mine.joboptions"}));
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_EQ(list_.At(2)->description, L"Mine, still 150 ppi");
}

// Preset files another program wrote: the description's bytes (UTF-8, or UTF-16 after its mark)
// and the file's name are read with each ill-formed part replaced by U+FFFD, the rest as written.
TEST_F(PresetList, ThePresetsTextsAreReadWithWhatIsNotUtf8OrUtf16Replaced)
{
    struct Case
    {
        const char* what;
        std::string description; // as the file writes it
        std::wstring read;
    };
    const std::vector<Case> cases = {
        {"UTF-8 as written", "(p\xC3\xA1ginas)", L"p\xE1ginas"},
        {"stray continuation bytes", "(a" + std::string(300, '\x80') + "z)",
         L"a" + std::wstring(300, L'\xFFFD') + L"z"},
        {"an overlong form", "(\xC0\xAF\xE0\x80\xAFx)", L"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFDx"},
        {"a sequence cut short", "(ab\xE2\x82)", L"ab\xFFFD"},
        {"a surrogate", "(\xED\xA0\x80)", L"\xFFFD\xFFFD\xFFFD"},
        {"UTF-16 with a pair", "<FEFF0070D83DDE00>", L"p\x1F600"},
        {"UTF-16 with a half alone", "<FEFFD83D0070>", L"\xFFFDp"},
        {"UTF-16 cut in a unit", "<FEFF0070D8>", L"p\xFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteWholeFile(folder_ / "presets" / "Ajeno.joboptions",
                       "<<\n  /ColorImageResolution 200\n  /Description <<\n    /ENU " + c.description +
                           "\n  >>\n>> setdistillerparams\n");
        const int at = list_.IndexOf(L"Ajeno");
        ASSERT_GE(at, 0);
        EXPECT_EQ(list_.At(at)->description, c.read);
        EXPECT_EQ(list_.At(at)->imageResolution, 200);
    }

    // A name of bytes that are not UTF-8.
    std::filesystem::rename(folder_ / "presets" / "Ajeno.joboptions",
                            folder_ / "presets" / "Aj\x80\x80no\xC3.joboptions");
    EXPECT_GE(list_.IndexOf(L"Aj\xFFFD\xFFFDno\xFFFD"), 0);
}

namespace
{
std::string JobOptions(const std::string& settings)
{
    return "<<\n" + settings + "\n>> setdistillerparams\n";
}
} // namespace

// Descriptions of any length, as another program or a server preset installed again (four hex
// digits a character) writes them, are read; a file that cannot be read (a link to itself) or whose
// settings cannot be read is left out of the list, and the log says which and why, once while the
// file stays as it is.
TEST_F(PresetList, LongDescriptionsAreReadAndAnUnreadableFileIsLeftOutInWords)
{
    std::vector<std::string> log;
    session_.SetLogListener([&log](const std::string& line) { log.push_back(line); });
    const fs::path presets = folder_ / "presets";
    const std::string longText(200000, 'd');
    WriteWholeFile(presets / "Literal.joboptions", JobOptions("/Description << /ENU (" + longText + ") >>"));
    WriteWholeFile(presets / "Blanks.joboptions",
                   JobOptions("/Description <<" + std::string(200000, ' ') + "/ENU (spaced) >>"));
    PdfPreset server;
    server.name = L"Server";
    server.description = std::wstring(50000, L'\xE9');
    list_.Install(server);
    WriteWholeFile(presets / "Huge.joboptions", JobOptions("/ColorImageResolution 99999999999"));
    WriteWholeFile(presets / "Empty.joboptions", "");
    fs::create_symlink("loop.joboptions", presets / "loop.joboptions");

    const auto presetsRead = list_.GetPresets();
    std::vector<std::wstring> names;
    for (const PdfPreset& preset : presetsRead)
        names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[High Quality Print]", L"[Smallest File Size]", L"Blanks",
                                                L"Literal", L"Mine", L"Server"}));
    EXPECT_EQ(presetsRead[2].description, L"spaced");
    EXPECT_EQ(presetsRead[3].description, std::wstring(longText.begin(), longText.end()));
    EXPECT_EQ(presetsRead[5].description, server.description);

    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find((presets / "Empty.joboptions").string()), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("no distiller parameters"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find((presets / "Huge.joboptions").string()), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("resolution 99999999999 is out of range"), std::string::npos) << log[1];
    EXPECT_NE(
        log[2].find((presets / "loop.joboptions").string() + " is left out of the list: it cannot be read"),
        std::string::npos)
        << log[2];
    list_.Count();
    EXPECT_EQ(log.size(), 3u) << "said once while the file stays as it is";
    EXPECT_FALSE(list_.Find(L"loop").has_value());
    EXPECT_TRUE(list_.Find(L"Server").has_value());
    WriteWholeFile(presets / "Huge.joboptions", JobOptions("/ColorImageResolution 2147483648"));
    list_.Count();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[3].find("resolution 2147483648 is out of range"), std::string::npos) << log[3];
}

// The resolution is the whole run of digits, up to the largest a preset holds.
TEST(PdfPresetText, TheResolutionIsReadWholeAndBounded)
{
    struct Case
    {
        std::string digits;
        int read; // -1: refused
    };
    const std::vector<Case> cases = {
        {"300", 300},
        {"0000000000000000000000150", 150},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"99999999999", -1},
        {std::string(5000, '9'), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.digits.substr(0, 30));
        const std::string text = JobOptions("/ColorImageResolution " + c.digits + ".5");
        if (c.read >= 0)
        {
            EXPECT_EQ(PdfPreset::FromJobOptions(L"p", text).imageResolution, c.read);
            continue;
        }
        try
        {
            PdfPreset::FromJobOptions(L"p", text);
            ADD_FAILURE() << "read";
        }
        catch (const HostError& e)
        {
            // A long number is quoted short.
            EXPECT_LT(std::string(e.what()).size(), 120u) << e.what();
        }
    }
}
