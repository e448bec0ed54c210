// The asset palette in tarvo-host with the plug-in against the stand-in server, as a user drives
// it: the binary queries listed, one run into the list, thumbnails and the list again, a file
// imported through the palette's dialog, one dragged onto a frame, binaries dropped beside files
// of their names; checked by the request log, the palette's dump, the saved document, the
// document's folder and snapshots.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/plugin/ThumbnailTiles.h"
#include "tests/support/Snapshot.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/model/Document.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/WireRecord.h"

#include "host/model/Links.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <mutex>
#include <set>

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

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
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
                                            "waitfor thumbnails 60\n"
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

namespace
{
// The names in the first cells of a dump's table rows, in row order.
std::vector<std::string> RowNames(const std::string& dump)
{
    std::vector<std::string> names;
    for (std::size_t at = dump.find("row 0 \""); at != std::string::npos; at = dump.find(" row ", at + 1))
    {
        const std::size_t open = dump.find('"', at);
        names.push_back(dump.substr(open + 1, dump.find('"', open + 1) - open - 1));
    }
    return names;
}

} // namespace

// The thumbnail view draws the thumbnails the server sends, made from the binaries' images as an
// import makes them; a binary whose record names none keeps the placeholder.
TEST_F(dam_palette_host, the_thumbnail_view_draws_the_thumbnails_the_server_sends)
{
    const std::shared_ptr<ContentModel> model = ServeDemoFixture();
    constexpr int32_t kBare = 5090;
    {
        std::lock_guard<std::mutex> guard(model->Lock());
        WireItem bare = *model->Store().Find(SOBinaries::kKind, 5003);
        wire::Put(bare, SOBase::Id.kPosition, WireItem::Int(kBare));
        wire::Set(bare, SOBinaries::Name, std::wstring(L"Sin miniatura"));
        wire::Set(bare, SOBinaries::ThumbnailPath, std::wstring());
        wire::Set(bare, SOBinaries::Item10, std::wstring());
        model->Store().Put(SOBinaries::kKind, kBare, bare);
    }
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Privileges]\n1114=*\n");
    const fs::path folder = home_ / "Tarvo-LOCAL" / "ana" / "Binaries" / "Thumbnails";
    const fs::path shot = home_ / "assets-thumbnail-view.png";
    // The tiles take their pictures once: the downloads have ended before the view shows them.
    const ProgramResult run = RunHostScript("palette show Assets\nidle 1\n"
                                            "ui set Queries Todos los binarios\nidle 1\n"
                                            "waitfor thumbnails 60\n"
                                            "ui dump Assets\nui set DAMCombo Thumbnails\nidle 1\n"
                                            "ui dump Assets\nsnapshot " +
                                            shot.string() + " Assets\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The thumbnails came as the fixture's records name them: small and medium, as an import sends.
    for (const auto& [name, width] :
         {std::pair{"portada_small.png", 200}, std::pair{"portada_medium.png", 500}})
    {
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File((folder / name).string()));
        ASSERT_TRUE(image.isValid()) << name;
        EXPECT_EQ(image.getWidth(), width) << name;
    }
    const std::size_t thumbnailDump = run.out.rfind("[Assets]");
    const std::vector<std::string> rows = RowNames(run.out.substr(0, thumbnailDump));
    const std::vector<juce::Rectangle<int>> tiles = TileBounds(run.out.substr(thumbnailDump));
    ASSERT_EQ(tiles.size(), rows.size()) << run.out;
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
    ASSERT_TRUE(image.isValid());
    int drawn = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const double share = ShareOfPicture(image, tiles[i]);
        if (rows[i] == "Sin miniatura")
            EXPECT_EQ(share, 0.0) << "the placeholder";
        else if (rows[i] == "Foto de portada" || rows[i] == "Logotipo" || rows[i] == "Mapa del tranvía")
        {
            EXPECT_GT(share, 0.3) << rows[i];
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 3) << run.out;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Sin miniatura"), rows.end()) << run.out;
    // Kept in the gallery for a look.
    WriteToGallery(image, "assets-thumbnail-view");
}

// An EPS imported through the palette in a host with no gs program on its PATH: the image library
// of the plug-in reads it through the in-process Ghostscript, and the server gets its thumbnails.
TEST_F(dam_palette_host, an_eps_import_sends_thumbnails_made_with_no_gs_on_the_path)
{
    const std::shared_ptr<ContentModel> model = ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\n1114=*\n1050=*\n1129=*\n");
    const fs::path eps = home_ / "logo azul.eps";
    WriteWholeFile(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n"
                        "0 0 1 setrgbcolor 0 0 72 36 rectfill showpage\n");
    fs::create_directories(home_ / "empty");
    // The image library's thread pool spins while idle: were its runtime unmapped with the
    // plug-in at unload, the host would crash at once instead of by chance.
    hostPrefix_ = {"/usr/bin/env", "PATH=" + (home_ / "empty").string(), "OMP_WAIT_POLICY=ACTIVE"};
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show Assets\nidle 1\n"
                                            "ui press DAMImport\n"
                                            "ui set mFilenameCmp " +
                                            eps.string() +
                                            "\n"
                                            "ui set cmbFileType Imagen\n"
                                            "ui set cbOpcExcSameFile 1\n"
                                            "ui press btOk\nidle 1\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(RequestsOf(SCImportBinaries::kCode).size(), 1u) << run.out;

    std::lock_guard<std::mutex> guard(model->Lock());
    const auto imported = std::find_if(
        model->Binaries().begin(), model->Binaries().end(),
        [](const auto& binary) { return binary.second.smallThumbnail.filename() == "logo azul_small.png"; });
    ASSERT_NE(imported, model->Binaries().end()) << run.out;
    for (const auto& [file, width] :
         {std::pair{imported->second.smallThumbnail, 200}, std::pair{imported->second.mediumThumbnail, 500}})
    {
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(file.string()));
        ASSERT_TRUE(image.isValid()) << file;
        EXPECT_EQ(image.getWidth(), width) << file;
        EXPECT_EQ(image.getHeight(), width / 2) << file;
        const juce::Colour centre = image.getPixelAt(width / 2, width / 4);
        EXPECT_GT(centre.getBlue(), 200) << file;
        EXPECT_LT(centre.getRed(), 40) << file;
    }
}

// Binaries dropped onto frames of a document whose folder holds files of their names: one named
// after the open document, one after the user's own picture. Neither file is replaced: the
// document stays as it was saved, the drop the host cannot place leaves the folder as it was, and
// the picture the binary brings lands beside the user's under a free name, placed in its frame.
TEST_F(dam_palette_host, a_dropped_binary_never_replaces_the_document_or_a_file_of_its_name)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\n1114=*\n");
    const fs::path pages = home_ / "pages";
    fs::create_directories(pages);
    const fs::path file = pages / "Drop.tdoc";
    host::UID first = 0, second = 0;
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Drop", 1);
        first = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {60, 60, 200, 150},
                                host::FrameContent::Graphic);
        second = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {60, 300, 200, 150},
                                 host::FrameContent::Graphic);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    WritePicture(pages / "logo-edn.png");
    const std::string usersLogo = ReadWholeFile(pages / "logo-edn.png");
    const auto drop = [&](host::UID frame, int row, const char* end)
    {
        return "open " + file.string() +
               "\npalette dock Assets\npalette show Assets\nidle 1\n"
               "ui set Queries Todos los binarios\nidle 1\n"
               "ui select TarvoItemsList(16)(0)(0) " +
               std::to_string(row) + "\nui drag TarvoItemsList(16)(0)(0) frame " + std::to_string(frame) +
               "\nidle 2\n" + end + "quit\n";
    };

    // The server names the exchange file of the first binary as the open document.
    const std::string document = ReadWholeFile(file);
    WriteWholeFile(home_ / "served.bin", "the binary's bytes");
    ScriptedReply named;
    named.data = WireItem::Array({WireItem::AttachedFile(home_ / "served.bin", L"Drop.tdoc", "")});
    StandInServer().ScriptReply(SCGetBinaryInterchange::kCode, named);
    const ProgramResult clash = RunHostScript(drop(first, 0, ""));
    StandInServer().ClearScript(SCGetBinaryInterchange::kCode);
    ASSERT_EQ(clash.status, 0) << clash.out << clash.err;
    ASSERT_EQ(RequestsOf(SCGetBinaryInterchange::kCode).size(), 1u) << clash.out << clash.err;
    EXPECT_TRUE(ReadWholeFile(file) == document) << "the open document is untouched";
    EXPECT_EQ(Entries(pages), (std::set<std::string>{"Drop.tdoc", "logo-edn.png"})) << clash.out;

    // The second binary's file is the fixture's logo-edn.png.
    StandInServer().ClearRequests();
    const ProgramResult beside = RunHostScript(drop(second, 1, "save\n"));
    ASSERT_EQ(beside.status, 0) << beside.out << beside.err;
    const auto asked = RequestsOf(SCGetBinaryInterchange::kCode);
    ASSERT_EQ(asked.size(), 1u) << beside.out << beside.err;
    EXPECT_EQ(wire::Get(asked[0].params, SCGetBinaryInterchange::BinaryId), 5002);
    EXPECT_EQ(Entries(pages), (std::set<std::string>{"Drop.tdoc", "logo-edn.png", "logo-edn-1.png"}));
    EXPECT_TRUE(ReadWholeFile(pages / "logo-edn.png") == usersLogo);

    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(file.string()));
    EXPECT_EQ(KivraPageItem(&saved, first).GetBinaryId(), 0);
    EXPECT_FALSE(KivraPageItem(&saved, first).HasLinkResource());
    EXPECT_EQ(KivraPageItem(&saved, second).GetBinaryId(), 5002);
    const auto links = host::Links::GetLinks(saved, host::Links::GetGraphic(saved, second));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(host::Links::URIToFile(host::Links::GetURI(saved, host::Links::GetResource(saved, links[0])))
                  .getFullPathName()
                  .toStdString(),
              (pages / "logo-edn-1.png").string());
    session_->GetApplication().CloseAll();
}
