// The asset palette in tarvo-host with the plug-in against the stand-in server, as a user drives
// it: the binary queries listed, one run into the list, thumbnails and the list again, a file
// imported through the palette's dialog, one dragged onto a frame; checked by the request log,
// the palette's dump, the saved document and snapshots.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/model/Document.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include <juce_graphics/juce_graphics.h>

namespace fs = std::filesystem;

namespace
{
using dam_palette_host = CompanionWithRunner;

bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// The import button's line of a palette dump.
std::string ImportButtonLine(const std::string& output)
{
    const size_t at = output.find("DAMImport ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

void WritePicture(const fs::path& path)
{
    juce::Image image(juce::Image::RGB, 120, 80, true);
    juce::Graphics(image).fillAll(juce::Colours::teal);
    WritePngFile(image, path);
}
} // namespace

TEST_F(dam_palette_host, binaries_are_listed_shown_as_thumbnails_and_imported)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\n1114=*\n1050=*\n1129=*\n");
    const fs::path list = home_ / "assets-list.png";
    const fs::path thumbnails = home_ / "assets-thumbnails.png";
    const fs::path dialog = home_ / "assets-import.png";
    const fs::path picture = home_ / "vista.final.png";
    WritePicture(picture);
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show Assets\nidle 1\n"
                                            "ui dump Assets\n"
                                            "ui set Queries Todos los binarios\nidle 1\n"
                                            "snapshot " +
                                            list.string() +
                                            " Assets\n"
                                            "ui set DAMCombo Thumbnails\nidle 2\n"
                                            "snapshot " +
                                            thumbnails.string() +
                                            " Assets\n"
                                            "ui set DAMCombo List\nidle 1\n"
                                            "ui press DAMImport\n"
                                            "ui set mFilenameCmp " +
                                            picture.string() +
                                            "\n"
                                            "ui set cmbFileType Imagen\n"
                                            "ui set cbOpcExcSameFile 1\n"
                                            "snapshot " +
                                            dialog.string() +
                                            " dialog\n"
                                            "ui dump dialog\n"
                                            "ui press btOk\nidle 1\n"
                                            "ui dump Assets\n"
                                            "ui set DAMCombo Thumbnails\nidle 1\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "Assets.panel TarvoDAMPanel")) << run.out;
    EXPECT_NE(ImportButtonLine(run.out).find(" enabled"), std::string::npos) << run.out;
    EXPECT_TRUE(Has(run.out, "edBinaryName")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"vista.final\"")) << run.out;

    EXPECT_EQ(RequestsOf(SCGetQueriesBinaryData::kCode).size(), 2u) << "at start and after the import";
    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::QueryId), 18);
    const auto imports = RequestsOf(SCImportBinaries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const WireItem& record = wire::Get(imports[0].params, SCImportBinaries::Binaries)[0];
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::Item2), L"vista.final");
    EXPECT_TRUE(wire::Get(record, SDInfoBinaries::Item18));
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::FileType), 1);

    // The next start shows thumbnails again, as the shutdown stored.
    const ProgramResult next = RunHostScript("palette show Assets\nidle 1\nui dump Assets\nquit\n");
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_TRUE(Has(next.out, "DAMCombo juce::ComboBox")) << next.out;
    EXPECT_TRUE(Has(next.out, "\"Thumbnails\" rows=[1]")) << next.out;

    for (const fs::path& shot : {list, thumbnails, dialog})
    {
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
        EXPECT_TRUE(image.isValid()) << shot;
    }
}

// A binary dragged from the palette's list onto a graphic frame of a saved document: the frame
// gets the binary's exchange file placed (downloaded beside the document) and keeps its id.
TEST_F(dam_palette_host, a_binary_dragged_onto_a_frame_is_placed_there)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\n1114=*\n");
    std::filesystem::create_directories(home_ / "pages");
    const fs::path file = home_ / "pages" / "Drop.tdoc";
    host::UID frame = 0;
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Drop", 1);
        frame = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {60, 60, 260, 220},
                                host::FrameContent::Graphic);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    const fs::path shot = home_ / "assets-drop.png";
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("open " + file.string() +
                                            "\npalette dock Assets\npalette show Assets\nidle 1\n"
                                            "ui set Queries Todos los binarios\nidle 1\n"
                                            "ui dump Assets\n"
                                            "ui select TarvoItemsList(16)(0)(0) 0 1 2\n"
                                            "ui drag TarvoItemsList(16)(0)(0) frame " +
                                            std::to_string(frame) +
                                            "\nidle 2\n"
                                            "snapshot " +
                                            shot.string() +
                                            "\n"
                                            "save\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto asked = RequestsOf(SCGetBinaryInterchange::kCode);
    ASSERT_EQ(asked.size(), 1u) << run.out << run.err;
    EXPECT_NE(ImportButtonLine(run.out).find(" disabled"), std::string::npos) << "1114 alone: no import";

    // The rows are the fixture's binaries 5001 to 5003: the last selected is the one dropped.
    EXPECT_EQ(wire::Get(asked[0].params, SCGetBinaryInterchange::BinaryId), 5003);
    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(file.string()));
    KivraPageItem placed(&saved, frame);
    EXPECT_EQ(placed.GetBinaryId(), 5003);
    EXPECT_TRUE(placed.HasLinkResource());
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(juce::File(shot.string())).isValid());
}
