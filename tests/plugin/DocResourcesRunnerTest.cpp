// tarvo-host with the plug-in, as a user runs it: a server document opened and saved as a copy,
// and the PDF presets dialog against the stand-in server, checked by the files left behind, the
// requests the server received, the dialog's dump and its snapshot.

#include "tests/plugin/CompanionRunnerFixture.h"

#include "commonVrell/document/KivraPageItem.h"
#include "soap/Commands/SCSetPresets.h"
#include "tools/content-server/WireRecord.h"

#include "host/output/PdfPresets.h"

namespace fs = std::filesystem;

namespace
{
using doc_watch_host = CompanionWithRunner;
using presets_host = CompanionWithRunner;

bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

std::vector<RecordedRequest> RequestsOf(int32_t code)
{
    std::vector<RecordedRequest> found;
    for (RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == code)
            found.push_back(std::move(request));
    return found;
}
} // namespace

TEST_F(doc_watch_host, an_opened_server_document_is_kept_and_its_saved_copy_leaves_the_server)
{
    // Server document 77 with a box of an entity.
    const fs::path original = MakeCheckedOutCopy();
    {
        host::Document& doc = session_->GetApplication().OpenDocument(juce::File(original.string()));
        const host::UID box = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                              {20, 20, 100, 100}, host::FrameContent::Graphic);
        KivraPageItem(&doc, box).SetEIId(3001);
        session_->GetApplication().SaveDocument(doc);
        session_->GetApplication().CloseAll();
    }
    const fs::path page = home_ / "page.tdoc";
    fs::rename(original, page);
    const fs::path copy = home_ / "copy.tdoc";
    const ProgramResult run = RunHostScript("open " + page.string() + "\nidle 2\nsavecopy " + copy.string() +
                                            "\nsave\nclose\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // Kept in the repository under its pages folder, with the layout extension.
    const fs::path kept = home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "77" / "page.indd";
    ASSERT_TRUE(fs::is_regular_file(kept)) << run.out << run.err;
    auto& app = session_->GetApplication();
    {
        host::Document& doc = app.OpenDocument(juce::File(kept.string()), false);
        EXPECT_EQ(KivraDocument(&doc, host::Database::kRootUID).GetDocId(), 77);
    }
    app.CloseAll();
    {
        host::Document& doc = app.OpenDocument(juce::File(copy.string()), false);
        KivraDocument handle(&doc, host::Database::kRootUID);
        EXPECT_EQ(handle.GetDocId(), 0);
        std::vector<KivraPageItem> items;
        handle.GetPageItems(items, kivra_boxes::kAll);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front().GetEIId(), 0);
    }
    app.CloseAll();
}

// The preset editor opens inside the presets dialog, and the script ends the host from inside both.
TEST_F(presets_host, the_menu_action_opens_the_dialog_and_add_sends_a_host_preset)
{
    ServeDemoFixture();
    // The dialog is offered to a user with the presets privilege.
    home_.WriteSession("server", "[Privileges]\n620=0:0\n");
    const fs::path folder = home_ / "config" / "tarvo-host" / "PDF Presets";
    fs::create_directories(folder);
    for (const wchar_t* name : {L"PDF web", L"P9", L"p10"})
    {
        host::PdfPreset preset;
        preset.name = name;
        preset.description = L"Host preset";
        WriteWholeFile(folder / (juce::String(name) + ".joboptions").toStdString(), preset.ToJobOptions());
    }
    const fs::path shot = home_ / "presets.png", editorShot = home_ / "editor.png";
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("action 0x186246\n"
                                            "snapshot " +
                                            shot.string() +
                                            " dialog\n"
                                            "ui dump dialog\n"
                                            "ui select presetsTable 3\n"
                                            "ui press btAdd\n"
                                            "ui dump dialog\n"
                                            "ui select presetsTable 0\n"
                                            "ui press btEdit\n"
                                            "snapshot " +
                                            editorShot.string() +
                                            " dialog\n"
                                            "ui set resolution 200\n"
                                            "ui press ok\n"
                                            "ui press btExit\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    EXPECT_TRUE(Has(run.out, "presetsTable")) << run.out;
    // "Add" of the host's p10, then the edited server preset 1 stored back.
    const auto sent = RequestsOf(SCSetPresets::kCode);
    ASSERT_EQ(sent.size(), 2u) << run.out;
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::PresetId), 0);
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::Name), L"p10");
    EXPECT_EQ(wire::Get(sent[1].params, SCSetPresets::PresetId), 1);
    EXPECT_TRUE(Has(wire::Get(sent[1].params, SCSetPresets::Content), "/ColorImageResolution 200"));
    EXPECT_TRUE(
        Has(juce::File((folder / "p10.joboptions").string()).loadFileAsString().toStdString(), "/ENU"));
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 415);
    EXPECT_EQ(image.getHeight(), 300);
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(juce::File(editorShot.string())).isValid());
}

// A server preset installed again keeps its description as four hex digits a character: one of
// 10,000 characters is a 40 KB file, listed with the others and sent back whole. A file whose
// resolution is past any number, and a link to itself, are left out of the list, and the host's log
// names them; the dialog lists the others without an error.
TEST_F(presets_host, a_long_description_is_listed_and_an_unreadable_preset_file_is_left_out_in_words)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\n620=0:0\n");
    const fs::path folder = home_ / "config" / "tarvo-host" / "PDF Presets";
    fs::create_directories(folder);
    host::PdfPreset installed;
    installed.name = L"Diario";
    installed.description = std::wstring(10000, L'd') + L"\nversion:4";
    WriteWholeFile(folder / "Diario.joboptions", installed.ToJobOptions());
    ASSERT_GT(fs::file_size(folder / "Diario.joboptions"), 40000u);
    WriteWholeFile(folder / "Roto.joboptions",
                   "<<\n  /ColorImageResolution 99999999999\n>> setdistillerparams\n");
    host::PdfPreset plain;
    plain.name = L"p10";
    WriteWholeFile(folder / "p10.joboptions", plain.ToJobOptions());
    fs::create_symlink("loop.joboptions", folder / "loop.joboptions");
    StandInServer().ClearRequests();

    // The rows: the server's two presets, then the host's in name order. "Add" makes the row's
    // preset a server preset, listed in the same row.
    const ProgramResult run = RunHostScript("action 0x186246\n"
                                            "ui select presetsTable 2\n"
                                            "ui press btAdd\n"
                                            "ui select presetsTable 3\n"
                                            "ui press btAdd\n"
                                            "ui press btExit\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto sent = RequestsOf(SCSetPresets::kCode);
    ASSERT_EQ(sent.size(), 2u) << run.out;
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::Name), L"Diario");
    EXPECT_EQ(ReadWholeFile(folder / "Diario.joboptions").size(), installed.ToJobOptions().size())
        << "stamped version 1 in place of 4";
    std::string description = "/ENU <FEFF";
    for (int i = 0; i < 10000; ++i)
        description += "0064";
    EXPECT_TRUE(Has(wire::Get(sent[0].params, SCSetPresets::Content), description));
    EXPECT_EQ(wire::Get(sent[1].params, SCSetPresets::Name), L"p10");
    EXPECT_TRUE(Has(run.err, "host: the PDF preset file " + (folder / "Roto.joboptions").string() +
                                 " is left out of the list: the resolution 99999999999 is out of range"))
        << run.err;
    EXPECT_TRUE(Has(run.err, "host: the PDF preset file " + (folder / "loop.joboptions").string() +
                                 " is left out of the list: it cannot be read"))
        << run.err;
    EXPECT_FALSE(Has(run.out, "dialog: Tarvo Error")) << run.out;
    EXPECT_FALSE(Has(run.out, "alert:")) << run.out;
}
