// The session's content entities and the annotation lists it keeps for the spreads of open
// documents.

#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Application.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/TarvoSession.h"
#include "session/api/ITarvoAnnotationList.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace tarvo::session;

namespace
{
// Ties Xerces to a scope. Initialize has to come before any other Xerces call, and every DOM
// object must be gone before Terminate.
class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
};

// Members are built in the order declared and destroyed in reverse: tarvo_ goes first, then the
// context, the session, the folder and Xerces. Registration waits for the constructor body, when
// session_ and tarvo_ both exist. Each test gets a fresh set.
class SessionContent : public testing::Test
{
protected:
    SessionContent() { tarvo_.Register(session_); }

    // The caller owns the returned interface object but not the list behind it: tests use it as a
    // temporary that dies with the statement, and the list stays. Gives null where the object has
    // no such interface, as for a page.
    std::unique_ptr<ITarvoAnnotationList> ListOf(host::Document& doc, host::UID uid)
    {
        return host::QueryObjectInterface<ITarvoAnnotationList>({&doc, uid}, kSpreadAnnotationListIID);
    }
    // Text of the entity's root element, or "(none)" when there is no such entity. The text is
    // copied before the release, because the record may not be used afterwards. A record that
    // GetContentRecord returns has to go back through ReleaseContentRecord.
    std::wstring RootText(int32_t id)
    {
        ContentRecord* entity = tarvo_.ContentManager().GetContentRecord(6, id, 1, 0);
        if (entity == nullptr)
            return L"(none)";
        const std::wstring text =
            NorlaXMLChConv(entity->GetDocument()->getDocumentElement()->getTextContent()).GetWide();
        ReleaseContentRecord(entity);
        return text;
    }

    // Declared first: the content entities hold XML documents until the session goes.
    XercesScope xerces_;
    TempFolder folder_{"content"};
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
};
} // namespace

TEST_F(SessionContent, AnnotationListsBelongToTheSpreadsAndAreKeptInTheDocument)
{
    host::Document& doc = session_.GetApplication().NewDocument(L"a", 2);
    const std::vector<host::UID> spreads = doc.GetSpreads();
    auto* mark = new NorlaAnnotTextShape(5, 6, 70, 30);
    mark->SetAuthor(4, L"Ana", L"");
    mark->SetText(L"kept");
    ListOf(doc, spreads[0])->GetList().Add(mark);

    std::vector<NorlaAnnotShape*> shapes;
    ListOf(doc, spreads[0])->GetList().AppendAll(shapes);
    ASSERT_EQ(shapes.size(), 1u) << "every query reaches the one list of the spread";
    EXPECT_EQ(shapes[0]->GetList(), &ListOf(doc, spreads[0])->GetList());
    // AppendAll adds to what the vector holds, so without this the first spread's shape would be
    // taken for one of the second spread.
    shapes.clear();
    ListOf(doc, spreads[1])->GetList().AppendAll(shapes);
    EXPECT_TRUE(shapes.empty());
    EXPECT_EQ(ListOf(doc, doc.GetPages(spreads[0]).front()), nullptr) << "pages have none";
    EXPECT_TRUE(doc.IsModified()) << "a change of a list changes the document";

    const juce::File file((folder_.Path() / "a.tdoc").string());
    session_.GetApplication().SaveDocumentAs(doc, file);
    // Closing and reopening forces the list to come from the file. From here on the test uses only
    // the reopened document.
    session_.GetApplication().CloseDocument(doc);
    host::Document& again = session_.GetApplication().OpenDocument(file);
    // The UIDs taken before the save still name the same spreads in the reopened document.
    ListOf(again, spreads[0])->GetList().AppendAll(shapes);
    ASSERT_EQ(shapes.size(), 1u) << "the saved document keeps its annotations";
    const auto* note = dynamic_cast<NorlaAnnotTextShape*>(shapes[0]);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetText(), L"kept");
    EXPECT_EQ(note->GetAuthorName(), L"Ana");
    EXPECT_EQ(note->GetList(), &ListOf(again, spreads[0])->GetList());
    // Filling the list while loading must not count as a change, although adding a shape by hand
    // does.
    EXPECT_FALSE(again.IsModified()) << "reading the kept list changes nothing";
}

TEST_F(SessionContent, ContentEntitiesAreCountedAndReplaced)
{
    SessionContentManager& manager = tarvo_.ContentManager();
    EXPECT_EQ(RootText(5), L"(none)");
    ASSERT_TRUE(manager.PutContentEntity(6, 5, "<EI><CONTENT>uno</CONTENT></EI>"));
    ContentRecord* held = manager.GetContentRecord(6, 5, 1, 0);
    // The replacement below goes through even though the held record is marked as modified.
    held->SetModified(true);
    ASSERT_TRUE(manager.PutContentEntity(6, 5, "<EI><CONTENT>dos</CONTENT></EI>"));
    EXPECT_EQ(NorlaXMLChConv(held->GetDocument()->getDocumentElement()->getTextContent()).GetWide(),
              std::wstring(L"uno"))
        << "a holder keeps the entity it was given";
    // Until this release two versions exist side by side: the holder's "uno" and the stored "dos"
    // that new requests get.
    ReleaseContentRecord(held);
    EXPECT_EQ(RootText(5), L"dos");
    EXPECT_FALSE(manager.PutContentEntity(6, 5, "<EI><CONTENT>"));
    EXPECT_EQ(RootText(5), L"dos") << "XML that does not parse replaces nothing";
    // Id 5 exists under kind 6 only, so the same id under kind 16 finds nothing.
    EXPECT_EQ(manager.GetContentRecord(16, 5, 1, 0), nullptr) << "kind and id name the entity";
}

TEST_F(SessionContent, ContentXMLLoadsNothingFromOutside)
{
    const auto secret = folder_.Path() / "secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string xml =
        "<!DOCTYPE EI [<!ENTITY s SYSTEM \"file://" + secret.string() + "\">]><EI>a&s;b</EI>";
    const bool kept = tarvo_.ContentManager().PutContentEntity(6, 9, xml);
    // The entity s points to a file on disk. Two outcomes pass: the XML is refused, or it is kept
    // without the file's text. The stored text is looked at only when the XML was kept.
    EXPECT_TRUE(!kept || RootText(9).find(L"SECRET") == std::wstring::npos);
}

namespace
{
// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next one runs. Binary mode keeps each \n as given.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}
} // namespace

TEST_F(SessionContent, RecordsFromTheContentFolderOfTheSessionFile)
{
    const auto content = folder_.Path() / "contenido";
    std::filesystem::create_directories(content);
    // The file name gives the id: EI-12.xml becomes the entity of kind 6 with id 12, and the .xsd
    // of the same stem becomes its schema. The lastid attribute of the root is the 8 that
    // GetLastNodeId returns below.
    WriteFile(content / "EI-12.xml", R"(<Doc nodeid="1" lastid="8">doce</Doc>)");
    WriteFile(content / "EI-12.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    // Does not parse. Such a file is passed over without failing the load of the others.
    WriteFile(content / "EI-13.xml", "<Doc>");
    WriteFile(content / "notes.xml", "<Doc/>");
    WriteFile(folder_.Path() / "session.ini", "[Content]\nFolder=contenido\n");
    const SessionSettings settings = SessionSettings::Load(folder_.Path() / "session.ini");
    EXPECT_EQ(settings.contentFolder, content) << "relative to the session file";

    // Never registered with a host session: the constructor alone is enough to load the content
    // folder.
    TarvoSession seeded(settings);
    ContentRecord* record = seeded.ContentManager().GetContentRecord(6, 12, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetObjectKind(), 6);
    EXPECT_EQ(record->GetObjectId(), 12);
    EXPECT_EQ(record->GetLastNodeId(), 8);
    EXPECT_EQ(record->GetSchemaName(), L"EI-12.xsd");
    EXPECT_NE(record->GetSchemaBytes().find("xs:schema"), std::string::npos);
    record->SetModified(true);
    EXPECT_TRUE(seeded.ContentManager().SaveEIContent(12, 3));
    // The record is still held while SaveEIContent runs, so the cleared flag shows that the save
    // worked on this very record and not on a copy.
    EXPECT_FALSE(record->IsModified()) << "saved from the same store";
    ReleaseContentRecord(record);
    EXPECT_EQ(seeded.ContentManager().GetContentRecord(6, 13, 1, 0), nullptr) << "not XML";
}

TEST_F(SessionContent, UnknownContentKeyIsRefused)
{
    // One letter more than the real key, Folder. An ignored typo would leave the session without
    // its content, so loading throws instead.
    WriteFile(folder_.Path() / "bad.ini", "[Content]\nFolders=x\n");
    EXPECT_THROW(SessionSettings::Load(folder_.Path() / "bad.ini"), std::runtime_error);
}

TEST_F(SessionContent, SavedContentIsWrittenToTheTempFolderAndListedForTheCheckIn)
{
    // Saved content goes below HOME, so HOME is pointed at the test's folder. The path of EI-5.xml
    // further down is built from the same folder.
    ScopedEnv home("HOME", folder_.Path().string());
    ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 5, "<EI><CONTENT>uno &amp; dos</CONTENT></EI>"));
    EXPECT_TRUE(tarvo_.ContentManager().GetContentFiles().empty()) << "nothing saved yet";
    EXPECT_TRUE(tarvo_.ContentManager().SaveEIContent(5, 70));
    // An id without content counts as success, unlike the refused id at the end of the test, which
    // has content and returns false.
    EXPECT_TRUE(tarvo_.ContentManager().SaveEIContent(6, 70)) << "no content: nothing to write";
    const std::filesystem::path saved = folder_.Path() / "Tarvo-LOCAL" / "tarvo" / "Temp" / "EI-5.xml";
    // Removes what the save wrote, so the file read below must come from the listing.
    std::filesystem::remove(saved);
    // Each listing writes the content as it is then.
    ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 5, "<EI><CONTENT>tres</CONTENT></EI>"));
    // The entity was saved as "uno" and then replaced, so the listing has to write "tres", not the
    // text of the last save.
    EXPECT_EQ(tarvo_.ContentManager().GetContentFiles(),
              (std::vector<TarvoContentFile>{{5, 1, L"EI-5.xml", 1}}));
    std::ifstream stream(saved);
    const std::string xml((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<CONTENT>tres</CONTENT>"), std::string::npos) << xml;

    tarvo_.ContentManager().RefuseEIContent({5});
    EXPECT_FALSE(tarvo_.ContentManager().SaveEIContent(5, 70));
}

// A check-in lists its content files before it saves the entities' content: an entity edited
// since it was kept or saved is listed at once, with its content as it stands then.
TEST_F(SessionContent, EditedContentIsListedForTheCheckInBeforeItIsSaved)
{
    ScopedEnv home("HOME", folder_.Path().string());
    auto& manager = tarvo_.ContentManager();
    ASSERT_TRUE(manager.PutContentEntity(6, 8, "<EI><CONTENT>antes</CONTENT></EI>"));
    ASSERT_TRUE(manager.PutContentEntity(6, 9, "<EI><CONTENT>sin tocar</CONTENT></EI>"));
    ContentRecord* record = manager.GetContentRecord(6, 8, 1, 0);
    ASSERT_NE(record, nullptr);
    xercesc::DOMElement* content =
        static_cast<xercesc::DOMElement*>(record->GetDocument()->getDocumentElement()->getFirstChild());
    // Edited as the content palette edits: in the record itself, without marking it.
    content->setTextContent(u"editado");
    // The edit outlives this release because the manager keeps the entity itself, not just the
    // holder's reference.
    ReleaseContentRecord(record);

    // No flag was set on entity 8, so the manager has to notice the edit from the content. Entity
    // 9 was put in the same way but not touched, and must stay out.
    EXPECT_EQ(manager.GetContentFiles(), (std::vector<TarvoContentFile>{{8, 1, L"EI-8.xml", 1}}))
        << "the edited entity only";
    std::ifstream stream(folder_.Path() / "Tarvo-LOCAL" / "tarvo" / "Temp" / "EI-8.xml");
    const std::string xml((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<CONTENT>editado</CONTENT>"), std::string::npos) << xml;

    // Saved by the check-in, it stays listed, once.
    EXPECT_TRUE(manager.SaveEIContent(8, 70));
    // Entity 8 is now both edited and saved, which must not list it twice.
    EXPECT_EQ(manager.GetContentFiles(), (std::vector<TarvoContentFile>{{8, 1, L"EI-8.xml", 1}}));
}

namespace
{
// The folder's files and what each holds.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

// Appends an element to the root of the entity's content, as the content palette edits it: in
// the record itself, without marking it.
void AppendNode(SessionContentManager& manager, int32_t eiId, const char16_t* name)
{
    ContentRecord* record = manager.GetContentRecord(6, eiId, 1, 0);
    ASSERT_NE(record, nullptr);
    xercesc::DOMElement* root = record->GetDocument()->getDocumentElement();
    root->appendChild(record->GetDocument()->createElement(name));
    ReleaseContentRecord(record);
}
} // namespace

// Edits stay in the session until a document that holds the entity is saved; then the content
// folder holds them, and the next session shows them and counts the entity as edited, so its
// check-in sends them.
TEST_F(SessionContent, EditsAreKeptInTheContentFolderWhenADocumentIsSavedAndHoldInTheNextSession)
{
    ScopedEnv home("HOME", folder_.Path().string());
    const auto content = folder_.Path() / "contenido";
    std::filesystem::create_directories(content);
    WriteFile(content / "EI-12.xml", R"(<Doc nodeid="1" lastid="1">doce</Doc>)");
    WriteFile(content / "EI-12.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    WriteFile(content / "EI-14.xml", R"(<Doc nodeid="1" lastid="1">catorce</Doc>)");
    const std::map<std::string, std::string> given = FilesOf(content);
    SessionSettings settings = SessionSettings::Default();
    settings.contentFolder = content;
    {
        // The block ends the first session with all it holds in memory, so the second one can
        // learn of the edit only from the content folder.
        host::Session session;
        TarvoSession first(settings);
        first.Register(session);
        AppendNode(first.ContentManager(), 12, u"IMG");
        host::Application& app = session.GetApplication();
        host::Document& doc = app.NewDocument(L"a", 1);
        // The record ties the frame to entity 12, which makes the document one that holds the
        // edited entity. Without it, saving the document would give no reason to keep the edit.
        NorlaPageItemRecord frameOf12;
        frameOf12.eiId = 12;
        SessionSelectionItemsSuite::StoreBoxRecord(doc,
                                                   doc.CreateFrame(doc.GetSpreads().front(),
                                                                   doc.GetLayers().front(), {20, 20, 80, 40},
                                                                   host::FrameContent::Graphic),
                                                   frameOf12);
        EXPECT_EQ(FilesOf(content), given) << "nothing is kept before a save";
        app.SaveDocumentAs(doc, juce::File((folder_.Path() / "a.tdoc").string()));
    }
    std::map<std::string, std::string> kept = FilesOf(content);
    // The three given files plus edited.txt. A temporary file left from writing would make it
    // five.
    ASSERT_EQ(kept.size(), 4u) << "nothing left beside the content";
    // The new element is the last child of the root, so it stands right before the closing tag.
    EXPECT_NE(kept["EI-12.xml"].find("<IMG/></Doc>"), std::string::npos) << kept["EI-12.xml"];
    EXPECT_EQ(kept["EI-12.xsd"], given.at("EI-12.xsd"));
    EXPECT_EQ(kept["EI-14.xml"], given.at("EI-14.xml")) << "an entity not edited is not written";
    // One id per line, for the edited entities only: 14 is absent.
    EXPECT_EQ(kept["edited.txt"], "12\n");

    TarvoSession second(settings);
    ContentRecord* record = second.ContentManager().GetContentRecord(6, 12, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetDocument()->getElementsByTagName(u"IMG")->getLength(), 1u);
    EXPECT_FALSE(record->GetSchemaBytes().empty());
    ReleaseContentRecord(record);
    // Entity 12 has not changed since the second session loaded it, so its content alone would
    // look unedited. The id in edited.txt is what still marks it for the check-in.
    EXPECT_EQ(second.ContentManager().GetContentFiles(),
              (std::vector<TarvoContentFile>{{12, 1, L"EI-12.xml", 1}}))
        << "the saved edit goes with the next check-in";
}

// A check-in keeps the content it saves, a pasted entity with its schema; content that cannot be
// kept fails the save.
TEST_F(SessionContent, ACheckInKeepsTheContentItSavesAndFailsWhereItCannot)
{
    ScopedEnv home("HOME", folder_.Path().string());
    const auto content = folder_.Path() / "contenido";
    std::filesystem::create_directories(content);
    WriteFile(content / "EI-12.xml", R"(<Doc nodeid="1" lastid="1">doce</Doc>)");
    SessionSettings settings = SessionSettings::Default();
    settings.contentFolder = content;
    TarvoSession tarvo(settings);
    SessionContentManager& manager = tarvo.ContentManager();
    // Edits an entity loaded from the folder, while 20 below has no file there at first; the save
    // has to handle both.
    AppendNode(manager, 12, u"P");
    xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
    const std::string schema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>";
    // The manager takes over the new document; the test never releases it. The schema travels with
    // its file name, under which it is written beside the XML.
    manager.AdoptContentEntity(6, 20, dom->createDocument(nullptr, u"Pegado", nullptr), schema, L"EI-20.xsd");

    // No document is saved in this test: the check-in's save writes to the content folder by
    // itself.
    EXPECT_TRUE(manager.SaveEIContent(12, 70));
    EXPECT_TRUE(manager.SaveEIContent(20, 70));
    EXPECT_NE(ReadWholeFile(content / "EI-12.xml").find("<P/></Doc>"), std::string::npos);
    EXPECT_NE(ReadWholeFile(content / "EI-20.xml").find("<Pegado/>"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(content / "EI-20.xsd"), schema);
    // The second save adds its id and keeps the first, so 12 is still marked after 20 is saved.
    EXPECT_EQ(ReadWholeFile(content / "edited.txt"), "12\n20\n");

    // Where the entity's file would go there is a folder.
    std::filesystem::create_directories(content / "EI-21.xml" / "ocupado");
    manager.AdoptContentEntity(6, 21, dom->createDocument(nullptr, u"Otro", nullptr));
    EXPECT_FALSE(manager.SaveEIContent(21, 70));
    // The content that could not be written is still pending, so storing everything fails as well.
    EXPECT_FALSE(manager.StoreContent());
    // An id is listed only once its content is in the folder: 21 stays out, and the failure leaves
    // the entries for 12 and 20 as they were.
    EXPECT_EQ(ReadWholeFile(content / "edited.txt"), "12\n20\n");
}
