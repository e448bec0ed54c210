// The document images as a user works them in tarvo-host with the plug-in: the Virtual Path
// Import palette, fed by the selection, downloads a frame's file beside the document and places
// it; the host's link signal and the link responder's notice to the session's tag utilities show
// in the host's output, and the stand-in server's log holds the download. Images sent to the asset
// store once leave nothing for the next runs, also after a restart.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "commonVrell/document/KivraPageItem.h"
#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCImportBinaries.h"
#include "tools/content-server/WireRecord.h"

#include "host/model/Links.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace
{
class ImagesRunner : public CompanionWithRunner
{
protected:
    // A server document with one tagged graphic frame on its page, bound to the binary; its UID.
    // The untagged frames asked for are bound to the same binary, their UIDs added to the list.
    host::UID MakeDocument(const std::filesystem::path& file, int32_t binaryId = 0, int untagged = 0,
                           std::vector<host::UID>* others = nullptr, bool onTheServer = true)
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Imagenes", 1);
        if (onTheServer)
        {
            KivraDocument handle(&doc, host::Database::kRootUID);
            handle.SetDocId(77);
            handle.SetDocKind(kKivraDocLayout);
            handle.SaveRecord();
        }
        const host::UID frame = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {40, 40, 120, 90},
                                                host::FrameContent::Graphic);
        KivraPageItem item(&doc, frame);
        item.SetTagObjectType(6);
        item.SetTagObjectId(2001);
        item.SetTagIndex(3);
        if (binaryId != 0)
            item.SetBinaryId(binaryId);
        for (int i = 0; i < untagged; ++i)
        {
            const host::UID other =
                doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {200, 40.0 + 30 * i, 60, 25},
                                host::FrameContent::Graphic);
            KivraPageItem(&doc, other).SetBinaryId(binaryId);
            others->push_back(other);
        }
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
        return frame;
    }
};
} // namespace

TEST_F(ImagesRunner, EndToEndTheImportPalettePlacesAVirtualPathFileAndTheTagHearsOfIt)
{
    ServeDemoFixture();
    const auto fixture = home_ / "fixture" / "virtual" / "1" / "fotos";
    std::filesystem::create_directories(fixture);
    WritePngFile(juce::Image(juce::Image::RGB, 6, 6, true), fixture / "photo.png");
    StandInServer().Store().Add(home_ / "fixture");
    std::filesystem::create_directories(home_ / "pages");
    const auto file = home_ / "pages" / "Imagenes.tdoc";
    const host::UID frame = MakeDocument(file);

    const ProgramResult run =
        RunHostScript("open " + file.string() + "\npalette show Import\nselect " + std::to_string(frame) +
                      "\nvpath path 1\nvpath tag fotos/photo.png\nvpath import\nsave\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("vpath: path Im")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("| tag fotos/photo.png | import enabled")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("host: link signal 0x8C1C links ")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("session: tag link 6 2001 3")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("alert: Tarvo: Import complete.")) << run.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(home_ / "pages" / "photo.png"));
    const auto downloads = RequestsOf(SCDownloadVirtualPath::kCode);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(wire::Get(downloads[0].params, SCDownloadVirtualPath::RelativePath), L"fotos/photo.png");
}

TEST_F(ImagesRunner, EndToEndInLocalModeTheImportPaletteHasNoContentAndRefusesWork)
{
    home_.WriteSession("local");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("new Local\nmenu Window:Virtual Path Import\nui dump Import\n"
                                            "vpath path 1\nquit\n");
    EXPECT_NE(run.status, 0) << "the script stops at vpath";
    EXPECT_THAT(run.out + run.err, HasSubstr("vpath: the import palette has no content"))
        << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("[Import]")) << "the palette is shown:\n" << run.out;
    for (const char* id : {"Import.panel", "importComponent", "virtualPath", "teRegister"})
        EXPECT_THAT(run.out, testing::Not(HasSubstr(id))) << run.out;
    EXPECT_TRUE(StandInServer().Requests().empty()) << "a local session asks no server";
}

TEST_F(ImagesRunner, EndToEndUpdatePlacedImagesFetchesTheBinaryOnceAndRelinksItsTenFrames)
{
    ServeDemoFixture();
    std::filesystem::create_directories(home_ / "pages");
    const auto file = home_ / "pages" / "Imagenes.tdoc";
    std::vector<host::UID> untagged;
    const host::UID frame = MakeDocument(file, 5001, 9, &untagged);
    const auto old = home_ / "old.png";
    WritePngFile(juce::Image(juce::Image::RGB, 6, 6, true), old);
    std::string places = "place " + std::to_string(frame) + " " + old.string() + "\n";
    for (const host::UID other : untagged)
        places += "place " + std::to_string(other) + " " + old.string() + "\n";
    // The idle after OK lets the menu's command finish before the document is saved.
    const ProgramResult run = RunHostScript("open " + file.string() + "\n" + places +
                                            "menu Tarvo:Images:Update Placed Images\n"
                                            "ui dump dialog\nui press ok\nidle 5\nsave\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("allDocumentItems")) << run.out;
    // The placing and the relink of the tagged frame are each told to the tag utilities; the
    // untagged frames are not.
    std::size_t told = 0;
    for (auto at = run.out.find("session: tag link 6 2001 3"); at != std::string::npos;
         at = run.out.find("session: tag link 6 2001 3", at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("session: tag link 0 "))) << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("alert:"))) << run.out;
    const auto fetched = RequestsOf(SCGetBinaryInterchange::kCode);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(wire::Get(fetched[0].params, SCGetBinaryInterchange::BinaryId), 5001);
    // The server document opened as its working copy in the user's repository.
    const auto workingCopy = home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "77";
    const juce::File fetchedFile((workingCopy / "portada.png").string());
    EXPECT_TRUE(fetchedFile.existsAsFile()) << "beside the working copy";

    KivraDocument saved;
    ASSERT_TRUE(
        saved.Open(fetchedFile.getSiblingFile("Imagenes.indd").getFullPathName().toWideCharPointer(), true));
    auto& doc = dynamic_cast<host::Document&>(*saved.GetDatabase());
    // One request for the binary, and all ten frames show the file it brought.
    std::vector<host::UID> frames{frame};
    frames.insert(frames.end(), untagged.begin(), untagged.end());
    for (const host::UID each : frames)
    {
        const auto links = host::Links::GetLinks(doc, host::Links::GetGraphic(doc, each));
        ASSERT_EQ(links.size(), 1u) << each;
        EXPECT_EQ(host::Links::URIToFile(host::Links::GetURI(doc, host::Links::GetResource(doc, links[0])))
                      .getFullPathName()
                      .toStdString(),
                  fetchedFile.getFullPathName().toStdString())
            << each;
    }
    saved.Close();
}

// Update Placed Images of a document whose folder holds the user's own picture under the name of
// the binary's file, placed in a frame of its own: the binary's file lands beside it under a free
// name, the next update takes that download again, and the user's picture and its frame stay.
TEST_F(ImagesRunner, EndToEndUpdatePlacedImagesNeverReplacesTheUsersFileOfTheBinarysName)
{
    ServeDemoFixture();
    const auto pages = home_ / "pages";
    std::filesystem::create_directories(pages);
    const auto file = pages / "Imagenes.tdoc";
    std::vector<host::UID> mine;
    const host::UID bound = MakeDocument(file, 5001, 1, &mine, false);
    {
        juce::Image image(juce::Image::RGB, 6, 6, true);
        juce::Graphics(image).fillAll(juce::Colours::orange);
        juce::FileOutputStream out(juce::File((pages / "portada.png").string()));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    const std::string users = ReadWholeFile(pages / "portada.png");
    {
        host::Document& doc = session_->GetApplication().OpenDocument(juce::File(file.string()));
        KivraPageItem(&doc, mine[0]).SetBinaryId(0);
        session_->GetApplication().SaveDocument(doc);
        session_->GetApplication().CloseAll();
    }
    const std::string update = "menu Tarvo:Images:Update Placed Images\nui press ok\nidle 5\n";
    const ProgramResult run =
        RunHostScript("open " + file.string() + "\nplace " + std::to_string(bound) + " " +
                      (pages / "portada.png").string() + "\nplace " + std::to_string(mine[0]) + " " +
                      (pages / "portada.png").string() + "\n" + update + update + "save\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("alert:"))) << run.out;
    EXPECT_EQ(RequestsOf(SCGetBinaryInterchange::kCode).size(), 2u) << run.out;
    EXPECT_TRUE(ReadWholeFile(pages / "portada.png") == users) << "the user's picture stays";
    EXPECT_TRUE(std::filesystem::is_regular_file(pages / "portada-1.png"));
    EXPECT_FALSE(std::filesystem::exists(pages / "portada-2.png")) << "the same download is taken again";

    host::Document& doc = session_->GetApplication().OpenDocument(juce::File(file.string()));
    const auto linked = [&](host::UID frame)
    {
        const auto links = host::Links::GetLinks(doc, host::Links::GetGraphic(doc, frame));
        return links.size() != 1
                   ? std::string()
                   : host::Links::URIToFile(host::Links::GetURI(doc, host::Links::GetResource(doc, links[0])))
                         .getFullPathName()
                         .toStdString();
    };
    EXPECT_EQ(linked(bound), (pages / "portada-1.png").string());
    EXPECT_EQ(linked(mine[0]), (pages / "portada.png").string());
    session_->GetApplication().CloseAll();
}

// The Send Images dialog's batch menu as a user works it: listed and chosen from with a right
// click on a row's choice, then opened from its button and left open as the host quits. The open
// menu closes as Escape closes it, and the host ends normally: its window no longer uses the
// plug-in's look-and-feel at the unload (JUCE asserted there), and its end ran the plug-in's code
// while it was loaded (the host crashed or hung after the unload).
TEST_F(ImagesRunner, APopUpMenuListedChosenFromOrLeftOpenLetsTheHostEndNormally)
{
    ServeDemoFixture();
    const auto photo = home_ / "foto.png";
    {
        juce::Image image(juce::Image::RGB, 6, 6, true);
        juce::FileOutputStream out(juce::File(photo.string()));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    const auto file = home_ / "Fotos.tdoc";
    host::UID frame = host::kInvalidUID;
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Fotos", 1);
        frame = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {40, 40, 120, 90},
                                host::FrameContent::Graphic);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    const ProgramResult run = RunHostScript("open \"" + file.string() + "\"\nplace " + std::to_string(frame) +
                                            " \"" + photo.string() +
                                            "\"\n"
                                            "menu Tarvo:Images:Send Images to Asset Store\n"
                                            "ui popup row0.insert\n"
                                            "ui popup row0.insert Choose \"\\\"ignore all\\\".\"\n"
                                            "ui dump dialog\n"
                                            "ui press batchChoice\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("popup: Choose \"ignore all\". [enabled]\n")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("row0.ignore ToggleButtonGroupComp::ChoiceButton")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\"Ignore\" on\n")) << run.out;
    EXPECT_THAT(run.err, testing::Not(HasSubstr("JUCE Assertion failure in juce_LookAndFeel.cpp")))
        << run.err;
}

TEST_F(ImagesRunner, EndToEndAfterImagesAreSentTheNextRunsEndQuietlyAlsoAfterARestart)
{
    ServeDemoFixture();
    const auto photo = home_ / "foto portada.png";
    {
        juce::Image image(juce::Image::RGB, 6, 6, true);
        juce::FileOutputStream out(juce::File(photo.string()));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // A page with a frame for the photo and one left empty, as a layout often has.
    const auto file = home_ / "Fotos.tdoc";
    host::UID frame = host::kInvalidUID;
    host::UID empty = host::kInvalidUID;
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Fotos", 1);
        frame = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {40, 40, 120, 90},
                                host::FrameContent::Graphic);
        empty = doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {200, 40, 120, 90},
                                host::FrameContent::Graphic);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    StandInServer().ClearRequests();
    const std::string send = "menu Tarvo:Images:Send Images to Asset Store\n";
    const ProgramResult first = RunHostScript(
        "open \"" + file.string() + "\"\nplace " + std::to_string(frame) + " \"" + photo.string() + "\"\n" +
        send + "ui set row0.type Imagen\nui set row0.insert on\nui press ok\nidle 5\nsave\n" + send +
        "idle 2\n" + send + "idle 2\nquit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_THAT(first.out, HasSubstr("progress: Importing file foto portada.png")) << first.out;
    const ProgramResult restarted =
        RunHostScript("open \"" + file.string() + "\"\n" + send + "idle 2\nquit\n");
    ASSERT_EQ(restarted.status, 0) << restarted.out << restarted.err;

    for (const ProgramResult* run : {&first, &restarted})
        EXPECT_THAT(run->out, testing::Not(HasSubstr("alert:"))) << run->out;
    EXPECT_EQ(RequestsOf(SCImportBinaries::kCode).size(), 1u);
    EXPECT_TRUE(RequestsOf(SCCheckBinaryExist::kCode).empty()) << "nothing was left to ask the server";
    KivraDocument saved;
    ASSERT_TRUE(saved.Open(juce::File(file.string()).getFullPathName().toWideCharPointer(), true));
    EXPECT_GT(KivraPageItem(saved.GetDatabase(), frame).GetBinaryId(), 0);
    EXPECT_EQ(KivraPageItem(saved.GetDatabase(), empty).GetBinaryId(), 0);
    saved.Close();
}
