// The content palette as a user works with it in tarvo-host against the stand-in server: a page
// checked out by the companion application, its entities listed by the document's stored query,
// one entity's content tree browsed, a node added and tagged with the selected frame, a text node
// placed into a selected range, a tagged frame deleted without the right to do so, which the
// next idle tick puts back, and the entity copied and pasted as a new one. The request log, the tree's dumps,
// the alerts and the palettes' pictures show what the user sees.
#include "tests/plugin/ContentPaletteRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/SyncRecords.h"
#include "tools/content-server/WireRecord.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/text/TextStories.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace fs = std::filesystem;
using testing::HasSubstr;

TEST_F(ContentPaletteRunner, TheDocumentsEntityIsBrowsedTaggedPlacedAndItsTaggedFrameKept)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.body, host::kInvalidUID);
    ASSERT_NE(frames.photo, host::kInvalidUID);
    fs::create_directories(home_ / "contenido");
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xml"), kContent);
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xsd"), kSchema);
    // The palette's right, not the one to delete tagged frames of a protected entity.
    home_.WriteSession("server", "[Content]\nFolder=contenido\n"
                                 "[Privileges]\n1084=0:0\n");
    const fs::path done = home_ / "done.tdoc";
    const fs::path contentShot = home_ / "content.png";
    const fs::path templateShot = home_ / "templatebox.png";
    const fs::path infoShot = home_ / "textinfo.png";
    const fs::path placed = home_ / "placed.tdoc";
    const std::string photo = std::to_string(frames.photo);
    const std::string body = std::to_string(frames.body);
    // The palette follows the layout from the first selection on: the photo frame is selected
    // before the entities are listed, so the switch to this document does not list them again.
    auto host = StartHost("waitfor document 60\n"
                          "palette show Content\npalette show TemplateBox\npalette show TextInfo\n"
                          "select " +
                          photo +
                          "\nidle 1\n"
                          "ui set Queries Entidades del documento\nidle 2\n"
                          "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
                          "content dump\n"
                          "content node 1\nidle 1\n"
                          "content element IMG\nidle 1\n"
                          "content dump\n"
                          "selecttext " +
                          body +
                          " 40 45\nidle 1\n"
                          "content node 3 double\nidle 1\n"
                          "select " +
                          photo +
                          "\nidle 1\n"
                          "ui dump TextInfo\n"
                          "delete " +
                          photo +
                          "\n"
                          "idle 1\n"
                          "select " +
                          photo +
                          "\nidle 1\n"
                          "ui dump TextInfo\n"
                          "ui press copyeiButton\nidle 1\n"
                          "ui press pasteeiButton\nidle 1\n"
                          "ui dump Content\n"
                          "saveas " +
                          placed.string() +
                          "\n"
                          "snapshot " +
                          contentShot.string() +
                          " Content\n"
                          "snapshot " +
                          templateShot.string() +
                          " TemplateBox\n"
                          "snapshot " +
                          infoShot.string() +
                          " TextInfo\n"
                          "new Hecho\nsaveas " +
                          done.string() + "\nclose\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = host->Finish(true);
    const std::string& out = end.out;
    ASSERT_TRUE(finished) << out << end.err;

    // The stored query of the document's entities ran and listed the checked-out page's entities:
    // the tree of the third, 3007, was shown.
    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_FALSE(runs.empty()) << out;
    EXPECT_EQ(wire::Get(runs.back().params, SCExecuteQuery::QueryId), 13);
    const std::string listed = "1 0 <CONTENT> \n2 1 <P> Titular del martes\n3 1 <P> Texto colocado\n";
    const auto first = out.find(listed);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.compare(first + listed.size(), 2, "4 "), 0) << "no image node yet";
    // The new image node, tagged with the selected photo frame, as the tree and Text Info show it.
    EXPECT_TRUE(Has(out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << out;
    const std::string tagged =
        "Tag Tipo Objeto: 6\\nTag Id objeto: 3007\\nNombre del Previo: \\nTag Index: 4\\n"
        "Tag Nombre: IMG";
    const std::string tagDump = "TagInfo\\nName: IMG\\nHas Tag: 1\\nHas Multipe Tag: 0\\nIndex: 4\\n";
    // Deleting the tagged frame without the right is undone on the next tick, with the reason;
    // the frame is back with its tag.
    const auto deleted = out.find("delete: " + photo + "\n");
    ASSERT_NE(deleted, std::string::npos) << out;
    EXPECT_EQ(out.find("alert: Tarvo: El elemento contiene etiquetas y no se puede eliminar. "
                       "Elimine las etiquetas primero.\n"),
              deleted + ("delete: " + photo + "\n").size())
        << out;
    EXPECT_NE(out.find(tagged, deleted), std::string::npos) << out;
    EXPECT_NE(out.find(tagDump, deleted), std::string::npos) << out;

    // The text node went into the selected range of the body.
    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(placed.string()), false);
    ASSERT_TRUE(saved.Contains(frames.photo)) << "the deleted frame is back";
    EXPECT_EQ(KivraPageItem(&saved, frames.photo).GetTagIndex(), 4);
    // The pasted copy of the photo frame: a new EI, the node's tag kept.
    int pastedPhotos = 0;
    for (host::UID item : saved.GetChildren(saved.GetSpreads().front()))
        if (item != frames.photo && saved.GetType(item) == host::ObjectType::Frame &&
            KivraPageItem(&saved, item).GetEIId() > kEntity &&
            KivraPageItem(&saved, item).GetTagIndex() == 4 &&
            KivraPageItem(&saved, item).GetTagObjectId() == KivraPageItem(&saved, item).GetEIId())
            ++pastedPhotos;
    EXPECT_EQ(pastedPhotos, 1) << out;
    const host::UID story = host::TextStories::GetStory(saved, frames.body);
    const std::u16string text = host::TextStories::GetText(saved, story);
    const auto at = text.find(u"Texto colocado");
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_EQ(at, 40u) << "the node's text replaced the selected range";
    EXPECT_EQ(
        text.size(),
        std::u16string(u"La redacción cierra la edición con las últimas noticias de la jornada. El texto de "
                       u"prueba ocupa el espacio de la columna hasta que llegue el original del autor.")
                .size() -
            5 + std::u16string(u"Texto colocado").size());
    session_->GetApplication().CloseAll();

    for (const fs::path& shot : {contentShot, templateShot, infoShot})
    {
        const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
        ASSERT_TRUE(image.isValid()) << shot;
        // Kept in the gallery for a look at the palettes.
        WriteToGallery(image, "content-palette-" + shot.filename().string());
    }
}

// A node written with a forced break in place of a paragraph end is placed with that paragraph
// end, so the paragraphs on both sides of the break stay two.
TEST_F(ContentPaletteRunner, AForcedBreakInAPlacedNodeKeepsItsParagraphsApart)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.body, host::kInvalidUID);
    fs::create_directories(home_ / "contenido");
    std::string content = kContent;
    content.replace(content.find("Texto colocado"), 14, "Texto<?BREAKCOLUMN?>colocado");
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xml"), content);
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xsd"), kSchema);
    home_.WriteSession("server", "[Content]\nFolder=contenido\n[Privileges]\n1084=0:0\n");
    const fs::path done = home_ / "done.tdoc";
    const fs::path placed = home_ / "placed.tdoc";
    auto host =
        StartHost("waitfor document 60\npalette show Content\nselect " + std::to_string(frames.photo) +
                  "\nidle 1\nui set Queries Entidades del documento\nidle 2\n"
                  "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
                  "selecttext " +
                  std::to_string(frames.body) +
                  " 40 45\nidle 1\ncontent node 3 double\nidle 1\n"
                  "saveas " +
                  placed.string() + "\nnew Hecho\nsaveas " + done.string() + "\nclose\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = host->Finish(true);
    ASSERT_TRUE(finished) << end.out << end.err;

    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(placed.string()), false);
    const std::u16string text =
        host::TextStories::GetText(saved, host::TextStories::GetStory(saved, frames.body));
    EXPECT_EQ(text.find(u"Texto\rcolocado"), 40u) << end.out;
    session_->GetApplication().CloseAll();
}

namespace
{
// The first cell of each table row of the dump, in row order.
std::vector<std::string> FirstCells(const std::string& dump)
{
    std::vector<std::string> cells;
    static const std::regex row(R"(\n *row [0-9]+ "([^"]*)\")");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), row); it != std::sregex_iterator(); ++it)
        cells.push_back((*it)[1].str());
    return cells;
}

// The keys of the layouts the plug-in asked the server for or gave it to store.
std::set<std::wstring> LayoutKeys()
{
    std::set<std::wstring> keys;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCGetUserPref::kCode)
            for (const WireItem& wanted : wire::Get(request.params, SCGetUserPref::Wanted))
                keys.insert(wire::Get(wanted, SDUserPref::Key));
        else if (request.commandType == SCSetUserPref::kCode)
            for (const WireItem& stored : wire::Get(request.params, SCSetUserPref::Preferences))
                keys.insert(wire::Get(stored, TextField<11>{}));
    return keys;
}
} // namespace

// Where no column sorts, the entity list shows the entities in the order the server sent them.
TEST_F(ContentPaletteRunner, TheEntitiesAreListedInTheServersOrderWhereNoColumnSorts)
{
    ServeDemoFixture();
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Privileges]\n1084=0:0\n");
    const ProgramResult run = RunHostScript("query run 15\n"
                                            "palette show Content\nidle 1\n"
                                            "ui set Queries Todas las entidades\nidle 2\n"
                                            "ui dump Content\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The server's order, as the query's own run prints it.
    std::vector<std::string> sent;
    static const std::regex item(R"(\nitem: 6 [0-9]+ ([^\n]*))");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), item); it != std::sregex_iterator();
         ++it)
        sent.push_back((*it)[1].str());
    // The palette lists the entities of each workflow apart: the rows of a name the server sent
    // once come in the order the server sent them.
    const std::vector<std::string> listed = FirstCells(run.out.substr(run.out.find("[Content]")));
    const auto once = [](const std::vector<std::string>& names, const std::string& name)
    { return std::count(names.begin(), names.end(), name) == 1; };
    std::vector<size_t> positions;
    for (const std::string& name : listed)
        if (once(listed, name) && once(sent, name))
            positions.push_back(std::find(sent.begin(), sent.end(), name) - sent.begin());
    ASSERT_GE(positions.size(), 5u) << run.out;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << run.out;

    // The demo's many notes carry their instance's workflow, so the Stage column names their stage.
    static const std::regex note("row [0-9]+ \"Nota [0-9]+\" \"[^\"]*\" \"([^\"]*)\"");
    std::set<std::string> stages;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), note); it != std::sregex_iterator();
         ++it)
        stages.insert((*it)[1].str());
    EXPECT_EQ(stages, (std::set<std::string>{"Pendiente", "En redacción", "Revisada"})) << run.out;
}

// The palette's layouts are kept under keys made of its components' own IDs, the same docked as
// floating; scripts still reach the palette's panel by the palette's name.
TEST_F(ContentPaletteRunner, TheLayoutsAreKeptUnderTheComponentsOwnKeys)
{
    ServeDemoFixture();
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Privileges]\n1084=0:0\n");
    StandInServer().ClearRequests();
    const ProgramResult floating = RunHostScript("palette show Content\nidle 1\n"
                                                 "ui set Queries Todas las entidades\nidle 2\n"
                                                 "ui dump Content\nquit\n");
    ASSERT_EQ(floating.status, 0) << floating.out << floating.err;
    EXPECT_TRUE(Has(floating.out, "\n    Content.panel TarvoContentPalette ")) << floating.out;
    const std::set<std::wstring> keys = LayoutKeys();
    EXPECT_TRUE(keys.contains(L"IDContentComp")) << floating.out;
    EXPECT_TRUE(keys.contains(L"IDContentComp/TarvoItemsView15/TarvoItemsList(6)(0)(1)")) << floating.out;
    for (const std::wstring& key : keys)
        EXPECT_TRUE(key.starts_with(L"IDContentComp")) << WideToUtf8(key);

    // Docked, the next start finds the query the palette ran under the same keys and runs it again.
    StandInServer().ClearRequests();
    const ProgramResult docked = RunHostScript("palette dock Content\npalette show Content\nidle 2\n"
                                               "ui dump\nquit\n");
    ASSERT_EQ(docked.status, 0) << docked.out << docked.err;
    EXPECT_EQ(LayoutKeys(), keys);
    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_EQ(runs.size(), 1u) << docked.out;
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::QueryId), 15);
    EXPECT_TRUE(Has(docked.out, " Content.panel TarvoContentPalette ")) << docked.out;
}

// An entity edited in the palette goes with the check-in that follows the edit, the first of the
// session: listed among its content files and uploaded as it stands.
TEST_F(ContentPaletteRunner, AnEditedEntityGoesWithTheFirstCheckIn)
{
    ServeDemoFixture();
    fs::create_directories(home_ / "contenido");
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xml"), kContent);
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xsd"), kSchema);
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Content]\nFolder=contenido\n"
                                    "[Privileges]\n1084=0:0\n");
    const fs::path done = home_ / "done.tdoc";
    // A new paragraph under the entity's root, added without a tag.
    auto host = StartHost("waitfor document 60\n"
                          "palette show Content\nidle 1\n"
                          "ui set Queries Entidades del documento\nidle 2\n"
                          "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
                          "content node 1\nidle 1\n"
                          "content element P alt\nidle 1\n"
                          "content dump\n"
                          "menu Tarvo:Check In:Layout and Content\n"
                          "new Hecho\nsaveas " +
                          done.string() + "\nclose\n");
    StandInServer().ClearRequests();
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = host->Finish(true);
    ASSERT_TRUE(finished) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n4 1 <P> \n")) << end.out;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;

    const std::string sent = ContentOfTheCheckIn(end.out);
    EXPECT_THAT(sent, HasSubstr("Texto colocado"));
    EXPECT_THAT(sent, testing::ContainsRegex(R"(<P [^>]*nodeid="4"[^>]*/>)"));
}

// A node added and tagged, the document saved, the host quit: the next start's tree has the node,
// and its check-in sends the entity's content with it, though nothing was edited in that run.
TEST_F(ContentPaletteRunner, ASavedEditIsInTheTreeAndTheCheckInOfTheNextStart)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    fs::create_directories(home_ / "contenido");
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xml"), kContent);
    WriteWholeFile(home_ / "contenido" / ("EI-" + std::to_string(kEntity) + ".xsd"), kSchema);
    home_.WriteSession("server", "[Content]\nFolder=contenido\n[Privileges]\n1084=0:0\n");
    const std::string entities = "palette show Content\nidle 1\n"
                                 "ui set Queries Entidades del documento\nidle 2\n"
                                 "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n";
    auto first =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + entities +
                  "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                  "save\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult firstEnd = first->Finish(false);
    ASSERT_EQ(firstEnd.status, 0) << firstEnd.out << firstEnd.err;
    ASSERT_TRUE(Has(firstEnd.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << firstEnd.out;

    // The page's document as the first run saved it, in the user's repository.
    fs::path saved;
    for (const auto& entry : fs::recursive_directory_iterator(home_ / "Tarvo-LOCAL"))
        if (entry.path().parent_path().filename() == "103" && entry.path().extension() == ".indd")
            saved = entry.path();
    ASSERT_FALSE(saved.empty()) << firstEnd.out;
    StandInServer().ClearRequests();
    const fs::path done = home_ / "done.tdoc";
    auto second = StartHost("open \"" + saved.string() + "\"\n" + entities +
                            "content dump\n"
                            "menu Tarvo:Check In:Layout and Content\n"
                            "new Hecho\nsaveas " +
                            done.string() + "\nclose\n");
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = second->Finish(true);
    ASSERT_TRUE(finished) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << end.out;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;

    const std::string sent = ContentOfTheCheckIn(end.out);
    EXPECT_THAT(sent, testing::ContainsRegex(R"(<IMG [^>]*nodeid="4")"));
}

// The asset palette and the content palette both have a query selector "Queries": with both shown
// a script names the palette whose selector it means, and a bare ID is refused with the places.
TEST_F(ContentPaletteRunner, AQuerySelectorIsNamedWithItsPaletteWhenTheAssetPaletteIsShownToo)
{
    ServeDemoFixture();
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Privileges]\nAll=true\n");
    const ProgramResult run = RunHostScript("palette show Assets\npalette show Content\nidle 1\n"
                                            "ui set Content/Queries Todas las entidades\nidle 2\n"
                                            "ui dump Content\n"
                                            "ui set Queries Todos los binarios\nquit\n");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "ui: Queries is in more than one place: name the one meant (Assets/Queries, "
                             "Content/Queries)"))
        << run.err;
    const std::size_t dumped = run.out.find("[Content]");
    ASSERT_NE(dumped, std::string::npos) << run.out << run.err;
    const std::string content = run.out.substr(dumped);
    EXPECT_FALSE(FirstCells(content).empty()) << run.out;
    EXPECT_TRUE(Has(content, "Queries juce::ComboBox")) << content;
    EXPECT_TRUE(Has(content, "\"Todas las entidades\"")) << content;
}
