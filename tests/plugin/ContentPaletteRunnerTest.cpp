// The content palette as a user works with it in tarvo-host against the stand-in server: a page
// checked out by the companion application, its entities listed by the document's stored query,
// one entity's content tree browsed, a node added and tagged with the selected frame, a text node
// placed into a selected range, a tagged frame deleted without the right to do so, which the
// next idle tick puts back, and the entity copied and pasted as a new one. The request log, the tree's dumps,
// the alerts and the palettes' pictures show what the user sees.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/text/TextStories.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
constexpr int32_t kEntity = 3007;

// The entity's content: a heading and a text node to place, under a schema of text paragraphs
// and images.
constexpr const char* kContent = R"(<CONTENT nodeid="1" lastid="3" nodeType="structure">)"
                                 R"(<P nodeid="2" nodeType="text">Titular del martes</P>)"
                                 R"(<P nodeid="3" nodeType="text">Texto colocado</P></CONTENT>)";
constexpr const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="CONTENT"><xs:complexType><xs:sequence>
    <xs:element ref="P" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element ref="IMG" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="lastid" type="xs:int"/>
    <xs:attribute name="nodeType" type="xs:string" default="structure"/></xs:complexType></xs:element>
  <xs:element name="P"><xs:complexType mixed="true">
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="text"/>
    </xs:complexType></xs:element>
  <xs:element name="IMG"><xs:complexType>
    <xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string" default="image"/>
    </xs:complexType></xs:element>
</xs:schema>)";

class ContentPaletteRunner : public CompanionWithRunner
{
protected:
    struct Frames
    {
        host::UID body = host::kInvalidUID;
        host::UID photo = host::kInvalidUID;
    };

    // The page as the server hands it out: the fixture's layout of document 103 with a photo
    // frame of the entity added; the entity's body frame found by its text.
    Frames PreparePage(ContentModel& model)
    {
        Frames frames;
        std::lock_guard<std::mutex> guard(model.Lock());
        ContentModel::Document* document = model.FindDocument(103);
        if (document == nullptr || document->versions.empty())
            return frames;
        const fs::path copy = home_ / "edn-20260303-p01-photo.indd";
        fs::copy_file(ContentModel::CurrentFile(*document), copy, fs::copy_options::overwrite_existing);
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.OpenDocument(juce::File(copy.string()), false);
        for (host::UID story : host::TextStories::GetStories(doc))
            if (host::TextStories::GetText(doc, story).starts_with(u"La redacci") &&
                !host::TextStories::GetFrames(doc, story).empty() && frames.body == host::kInvalidUID)
                frames.body = host::TextStories::GetFrames(doc, story).front();
        frames.photo = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                       {300, 560, 200, 150}, host::FrameContent::Graphic);
        KivraPageItem(&doc, frames.photo).SetEIId(kEntity);
        app.SaveDocument(doc);
        app.CloseAll();
        document->versions.rbegin()->second = copy;
        return frames;
    }

    static bool Has(const std::string& out, const std::string& text)
    {
        return out.find(text) != std::string::npos;
    }
};
} // namespace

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
