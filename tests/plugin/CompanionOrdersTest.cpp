// The companion application's workflow requests, sent with tarvo-companion to tarvo-host with the
// plug-in, against the stand-in server serving the demo fixture: styles documents checked out,
// versions shown, books built and local documents imported, as the user and the server see them.
#include "tests/commonVrell/ImportModelServer.h"
#include "tests/plugin/CompanionRunnerFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "host/model/Book.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kUser = 7;

class CompanionOrders : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        model_ = ServeDemoDocuments();
    }
    void TearDown() override
    {
        QuietStandInServer();
        CompanionWithRunner::TearDown();
    }

    fs::path Repository() const { return home_.Path() / "Tarvo-LOCAL" / "ana"; }
    host::Application& App() { return session_->GetApplication(); }

    // A saved document; with a server id its record binds it and its pages carry (page id, order).
    fs::path SaveDocument(const std::string& name, int32_t docId,
                          const std::vector<std::pair<int32_t, int32_t>>& pages)
    {
        host::Document& doc = App().NewDocument(Utf8ToWide(name), static_cast<int>(pages.size()));
        KivraDocument handle(&doc, host::Database::kRootUID);
        if (docId != 0)
        {
            handle.SetDocId(docId);
            handle.SetDocKind(kKivraDocLayout);
            handle.SaveRecord();
            for (std::size_t i = 0; i < pages.size(); ++i)
            {
                NorlaVrellPageData data(handle.GetPageByIndex(static_cast<int>(i)));
                data.SetPageId(pages[i].first);
                data.SetOrder(pages[i].second);
            }
        }
        const fs::path file = home_ / (name + ".tdoc");
        App().SaveDocumentAs(doc, juce::File(file.string()));
        App().CloseAll();
        return file;
    }

    void ExpectAnswer(const std::vector<std::string>& arguments, int status, const std::string& out)
    {
        const ProgramResult result = Companion(arguments);
        EXPECT_EQ(result.status, status) << result.err;
        EXPECT_EQ(result.out, out);
    }
    std::shared_ptr<ContentModel> model_;
};

// The companion's book request as it comes on the wire, with the name's text as it is written
// there and no documents.
std::string BookRequest(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:zz=\"urn:dunmark-mini\">"
           "<env:Body><zz:Command><request xsi:type=\"zz:BookInDesign-Request\"><m-filename>" +
           name + "</m-filename></request></zz:Command></env:Body></env:Envelope>";
}

// The companion's check-out of a page with layout, with the read-only flag's and the page id's
// text as it is written on the wire.
std::string CheckoutRequest(const std::string& readOnly, const std::string& page)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:zz=\"urn:dunmark-mini\">"
           "<env:Body><zz:Command><request xsi:type=\"zz:RetirarPagina-Request\"><m-SoloLectura>" +
           readOnly +
           "</m-SoloLectura><m-CheckoutLayout>true</m-CheckoutLayout><m-CheckoutContent>false"
           "</m-CheckoutContent><m-AllEis>false</m-AllEis><m-StageId>0</m-StageId><m-Paginas>" +
           page + "</m-Paginas></request></zz:Command></env:Body></env:Envelope>";
}
} // namespace

TEST_F(CompanionOrders, StylesDocumentsAreCheckedOutAndOpenedAsServerDocuments)
{
    auto host = StartHost("");
    ExpectAnswer({"CheckoutDocStyles", "--document", "200"}, 0, "Success: -1\nWindow: 0\n");
    EXPECT_EQ(FilesIn(Repository() / "DocStyles" / "200"), std::vector<std::string>{"estilos-diario.indd"});
    EXPECT_EQ(model_->FindDocument(200)->lockedBy, kUser);
    // The styles document is the front document now, and it is the server's.
    ExpectAnswer({"GetInfoCurDoc"}, 1, "Error 53: This document is already in the system.\n");

    ExpectAnswer({"CheckoutDocStyles", "--document", "999"}, 1,
                 "Error 64: Styles document 999 does not exist.\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;
}

TEST_F(CompanionOrders, VersionsOpenAsCopiesWithoutServerBinding)
{
    // A local backup copy of document 100, bound as the working copy was.
    const fs::path backup = SaveDocument("Portada-V3-1", 100, {{1001, 1}});
    fs::create_directories(Repository() / "Copias" / "Paginas" / "100");
    fs::rename(backup, Repository() / "Copias" / "Paginas" / "100" / "Portada-V3-1.indd");

    auto host = StartHost("");
    ExpectAnswer({"ShowDocumentVersion", "--local-version", "100:3:Portada-V3-1"}, 0, "Done.\n");
    EXPECT_EQ(FilesIn(Repository() / "VersionControl" / "100"), std::vector<std::string>{"Portada-V3-1"});
    ExpectAnswer({"GetInfoCurDoc"}, 0, "Document: Portada-V3-1\nPages: 1\n");

    ExpectAnswer({"ShowDocumentVersion", "--version", "100:1"}, 0, "Done.\n");
    const auto shown = FilesIn(Repository() / "VersionControl" / "100");
    ASSERT_EQ(shown.size(), 2u);
    const std::string server = shown[0] == "Portada-V3-1" ? shown[1] : shown[0];
    EXPECT_NE(server.find("(v1)"), std::string::npos) << server;
    ExpectAnswer({"GetInfoCurDoc"}, 0, "Document: " + fs::path(server).stem().string() + "\nPages: 2\n");

    ExpectAnswer({"ShowDocumentVersion", "--version", "100:9"}, 1,
                 "Error 46: Document 100 has no version 9.\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;
}

TEST_F(CompanionOrders, ABookListsTheOpenDocumentsInPageOrder)
{
    const fs::path second = SaveDocument("Deportes", 78, {{2001, 5}, {2002, 6}});
    const fs::path first = SaveDocument("Portada", 77, {{1001, 1}});
    auto host = StartHost("open " + second.string() + "\nopen " + first.string() + "\n");
    // An opened server document is saved into the repository once the open has finished, on a later
    // turn of the host's loop; the book is asked for once both copies are there.
    ASSERT_TRUE(WaitForFile(Repository() / "Paginas" / "77" / "Portada.indd"));
    ASSERT_TRUE(WaitForFile(Repository() / "Paginas" / "78" / "Deportes.indd"));
    ExpectAnswer({"BookInDesign", "--file", "Semana", "--document", "78:2002,2001", "--document", "77:1001",
                  "--document", "99:1"},
                 0, "Success: -1\nWindow: 0\n");
    ExpectAnswer({"BookInDesign", "--file", "..", "--document", "77:1001"}, 1,
                 "Error 24: The book name \"..\" cannot name a file.\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    host::BookList books;
    host::Book& book = books.Open(juce::File((Repository() / "Temp" / "Semana.indb").string()));
    std::vector<fs::path> files;
    for (host::UID entry : book.GetContents())
        files.push_back(book.GetContentFile(entry).getFullPathName().toStdString());
    // Opened server documents are kept in the repository's pages folders, where the book finds them.
    EXPECT_EQ(files, (std::vector<fs::path>{Repository() / "Paginas" / "77" / "Portada.indd",
                                            Repository() / "Paginas" / "78" / "Deportes.indd"}));
}

// A peer's book name with bytes that are not UTF-8 ("zq", an overlong NUL, "tail") is refused in
// words with a 400 and makes no book ("Temp/zq.indb" was made of it); a name of well-formed
// multi-byte text makes the book of that name.
TEST_F(CompanionOrders, ABookNameThatIsNotUtf8IsRefusedInWordsAndMakesNoBook)
{
    auto host = StartHost("");
    for (const std::string overlong : {"\xC0\x80", "\xE0\x80\x80", "\xF0\x80\x80\x80"})
    {
        const HttpReply reply = PostSoap(port_, BookRequest("zq" + overlong + "tail"));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 400 ")) << reply.head;
        EXPECT_THAT(reply.body, testing::HasSubstr("The request holds bytes that are not well-formed UTF-8"))
            << reply.body;
    }
    const HttpReply spanish = PostSoap(port_, BookRequest("Administraci\xC3\xB3n"));
    EXPECT_TRUE(spanish.head.starts_with("HTTP/1.1 200 ")) << spanish.head << spanish.body;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_EQ(FilesIn(Repository() / "Temp"), std::vector<std::string>{"Administración.indb"});
}

// A peer's book name with a character reference to a character XML does not allow is refused in
// words with a 400 and no order runs: "r&#x1;z" emptied the book "r_z" another request had made
// (the control character became "_" in the file's name), "r&#x110000;z" made a book of "r",
// U+11000 and "0;z". The book "r_z" stays as it was made; a reference to a character XML allows
// names its book.
TEST_F(CompanionOrders, ABookNameWithACharacterXmlDoesNotAllowIsRefusedInWordsAndTouchesNoBook)
{
    const fs::path page = SaveDocument("Portada", 77, {{1001, 1}});
    auto host = StartHost("open " + page.string() + "\n");
    ASSERT_TRUE(WaitForFile(Repository() / "Paginas" / "77" / "Portada.indd"));
    ExpectAnswer({"BookInDesign", "--file", "r_z", "--document", "77:1001"}, 0, "Success: -1\nWindow: 0\n");
    const fs::path made = Repository() / "Temp" / "r_z.indb";
    const std::string before = ReadWholeFile(made);
    for (const std::string name : {"r&#x1;z", "r&#x110000;z", "r&#x7FFFFFFF;z"})
    {
        SCOPED_TRACE(name);
        const HttpReply reply = PostSoap(port_, BookRequest(name));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 400 ")) << reply.head;
        EXPECT_THAT(reply.body, testing::HasSubstr("The request holds a character that XML does not allow"))
            << reply.body;
    }
    const HttpReply accented = PostSoap(port_, BookRequest("r&#xE9;z"));
    EXPECT_TRUE(accented.head.starts_with("HTTP/1.1 200 ")) << accented.head << accented.body;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    EXPECT_EQ(FilesIn(Repository() / "Temp"), (std::vector<std::string>{"r_z.indb", "r\xC3\xA9z.indb"}));
    EXPECT_TRUE(ReadWholeFile(made) == before) << "the book r_z as it was made";
    host::BookList books;
    host::Book& book = books.Open(juce::File(made.string()));
    ASSERT_EQ(book.GetContents().size(), 1u);
    EXPECT_EQ(fs::path(book.GetContentFile(book.GetContents().front()).getFullPathName().toStdString()),
              Repository() / "Paginas" / "77" / "Portada.indd");
}

// A peer's book name is read where the runtime reads references as XML writes them: "r& b;z" and
// "r&;z" (an ampersand that begins no reference, read as an unknown entity's DEL) and "r&#X5F;z"
// (an upper-case X, read as "_") all emptied the book "r_z" tarvo-companion had made; now each is
// refused in words with a 400 and no order runs. A CDATA section is text: "<![CDATA[AT&T]]>" makes
// the book "AT&T" (it was refused with a 400), the one tarvo-companion's "AT&T" then fills.
TEST_F(CompanionOrders, ABookNameIsReadAsXmlWritesItsReferencesAndSections)
{
    const fs::path page = SaveDocument("Portada", 77, {{1001, 1}});
    auto host = StartHost("open " + page.string() + "\n");
    ASSERT_TRUE(WaitForFile(Repository() / "Paginas" / "77" / "Portada.indd"));
    ExpectAnswer({"BookInDesign", "--file", "r_z", "--document", "77:1001"}, 0, "Success: -1\nWindow: 0\n");
    const fs::path made = Repository() / "Temp" / "r_z.indb";
    const std::string before = ReadWholeFile(made);
    const std::pair<const char*, const char*> refused[] = {
        {"r& b;z", "an entity reference other than XML's own five"},
        {"r&;z", "an entity reference other than XML's own five"},
        {"r&#X5F;z", "a character reference written with an upper-case X"},
    };
    for (const auto& [name, words] : refused)
    {
        SCOPED_TRACE(name);
        const HttpReply reply = PostSoap(port_, BookRequest(name));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 400 ")) << reply.head;
        EXPECT_THAT(reply.body, testing::HasSubstr(std::string("The request holds ") + words)) << reply.body;
    }
    const HttpReply cdata = PostSoap(port_, BookRequest("<![CDATA[AT&T]]>"));
    EXPECT_TRUE(cdata.head.starts_with("HTTP/1.1 200 ")) << cdata.head << cdata.body;
    ExpectAnswer({"BookInDesign", "--file", "AT&T", "--document", "77:1001"}, 0, "Success: -1\nWindow: 0\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    EXPECT_EQ(FilesIn(Repository() / "Temp"), (std::vector<std::string>{"AT&T.indb", "r_z.indb"}));
    EXPECT_TRUE(ReadWholeFile(made) == before) << "the book r_z as it was made";
    host::BookList books;
    host::Book& book = books.Open(juce::File((Repository() / "Temp" / "AT&T.indb").string()));
    ASSERT_EQ(book.GetContents().size(), 1u);
    EXPECT_EQ(fs::path(book.GetContentFile(book.GetContents().front()).getFullPathName().toStdString()),
              Repository() / "Paginas" / "77" / "Portada.indd");
}

// A peer's check-out where the runtime reads a number or a boolean into 8-bit text, keeping one
// byte of each character: "&#x131;&#x130;&#x130;&#x137;" as the page id checked out page 1007, and
// "&#x174;rue" as the read-only flag read true. Each is refused in words with a 400 and nothing is
// checked out. A name is text, where such a reference reads as it says: "r&#x131;z" makes the book
// "r\u0131z".
TEST_F(CompanionOrders, AReferencePastU00FFInAPageIdOrAFlagIsRefusedInWordsAndChecksNothingOut)
{
    auto host = StartHost("");
    StandInServer().ClearRequests();
    for (const auto& [readOnly, page] :
         {std::pair<std::string, std::string>{"false", "&#x131;&#x130;&#x130;&#x137;"},
          {"&#x174;rue", "1007"}})
    {
        SCOPED_TRACE(readOnly + " " + page);
        const HttpReply reply = PostSoap(port_, CheckoutRequest(readOnly, page));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 400 ")) << reply.head;
        EXPECT_THAT(reply.body, testing::HasSubstr("The request holds a character reference past U+00FF in a "
                                                   "number or a boolean"))
            << reply.body;
    }
    const HttpReply named = PostSoap(port_, BookRequest("r&#x131;z"));
    EXPECT_TRUE(named.head.starts_with("HTTP/1.1 200 ")) << named.head << named.body;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    for (const RecordedRequest& request : StandInServer().Requests())
        EXPECT_NE(request.commandType, SCCheckOut::kCode) << "a page was checked out";
    EXPECT_FALSE(fs::exists(Repository() / "Paginas")) << "no page in the repository";
    EXPECT_EQ(FilesIn(Repository() / "Temp"), std::vector<std::string>{"r\xC4\xB1z.indb"});
}

TEST_F(CompanionOrders, ALocalDocumentIsImportedIntoTheServer)
{
    // Two boxes of entity 900, one holding its insertion point.
    {
        host::Document& doc = App().NewDocument(L"Local", 2);
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads()[0], doc.GetLayers().front(), {40, 40, 300, 60}, u"Titular \uFEFF");
        host::TextStories::CreateTextFrame(doc, doc.GetSpreads()[1], doc.GetLayers().front(),
                                           {40, 40, 300, 60}, u"Sigue");
        for (host::UID box : {frame, doc.GetPageItems(doc.GetSpreads()[1]).front()})
        {
            NorlaVrellItemData data(VrellPageItem(&doc, box));
            data.SetEIId(900);
            data.SetEIType(101);
        }
        host::CustomTextAttributes::Apply(doc, host::TextStories::GetStory(doc, frame), 8, 1,
                                          tarvo::session::kInsPointAttributeClass,
                                          host::AttributeValue::Int32(900));
        App().SaveDocumentAs(doc, juce::File((home_ / "Portada.tdoc").string()));
        App().CloseAll();
    }
    auto host = StartHost("open " + (home_ / "Portada.tdoc").string() + "\n");
    const std::vector<std::string> import = {"ImportDocument",
                                             "--name",
                                             "Portada",
                                             "--inst-pub",
                                             "1",
                                             "--page-info",
                                             "1,0,0,1,0,4,4,4,4000,4000",
                                             "--page-info",
                                             "2,0,0,1,0,4,4,4,4000,4000"};

    ExpectAnswer({"ImportDocument", "--name", "Nada", "--inst-pub", "1"}, 1, "Error 9: \n");
    // The server refuses: the document stays a local one.
    ScriptedReply refused;
    refused.error = {53, L"Instance closed"};
    StandInServer().ScriptReply(SCRegisterDocPages::kCode, refused);
    ExpectAnswer(import, 1, "Error 53: Instance closed\n");
    StandInServer().ClearScript(SCRegisterDocPages::kCode);
    ExpectAnswer({"GetInfoCurDoc"}, 0, "Document: Portada\nPages: 2\n");

    ExpectAnswer(import, 0, "Done.\n");
    ExpectAnswer({"GetInfoCurDoc"}, 1, "Error 53: This document is already in the system.\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    std::vector<RecordedRequest> registrations;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCRegisterDocPages::kCode)
            registrations.push_back(request);
    ASSERT_EQ(registrations.size(), 2u);
    const WireItem& params = registrations[1].params;
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::DocumentName), L"Portada");
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::PubInstanceId), 1);
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::Pages).size(), 2u);
    ASSERT_EQ(wire::Get(params, SCRegisterDocPages::Entities).size(), 1u);

    // The working copy on disk: bound to the new document, the entity renumbered, the advert placed.
    int32_t docId = 0;
    for (const auto& [id, document] : model_->Documents())
        if (wire::Get(document.record, SDInfoDoc::DocumentName) == L"Portada")
            docId = id;
    ASSERT_NE(docId, 0);
    const fs::path copy = Repository() / "Paginas" / std::to_string(docId) / "Portada";
    host::Document& saved = App().OpenDocument(juce::File(copy.string()));
    KivraDocument document(&saved, host::Database::kRootUID);
    EXPECT_EQ(document.GetDocId(), docId);
    std::set<int32_t> entities;
    document.GetAllEIIds(entities);
    const host::UID frame = saved.GetPageItems(saved.GetSpreads()[0]).front();
    const int32_t newEI = NorlaVrellItemData(VrellPageItem(&saved, frame)).GetEIId();
    EXPECT_NE(newEI, 900);
    EXPECT_TRUE(entities.contains(newEI));
    const auto points =
        host::CustomTextAttributes::GetAt(saved, host::TextStories::GetStory(saved, frame), 8);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].value, host::AttributeValue::Int32(newEI));
    std::vector<KivraPageItem> items;
    document.GetPageItems(items, true, false, true, true);
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const KivraPageItem& item)
                            { return item.GetItemKind() == 1 && item.GetItemId() == 7001; }),
              1);
}

// The import's model pages in the running program: the working copy that tarvo-host saves holds
// the model's template box, with the server's tag text put in, on each page.
TEST_F(CompanionOrders, AnImportedDocumentTakesItsLayoutsModelPages)
{
    {
        host::Document& doc = App().NewDocument(L"Local", 2);
        host::TextStories::CreateTextFrame(doc, doc.GetSpreads()[0], doc.GetLayers().front(),
                                           {40, 300, 300, 60}, u"Titular");
        App().SaveDocumentAs(doc, juce::File((home_ / "Portada.tdoc").string()));
        App().CloseAll();
    }
    TempFolder models("import-models");
    import_model::ServeLayoutsAndModel(App(), models.Path(), model_->Store());
    auto host = StartHost("open " + (home_ / "Portada.tdoc").string() + "\n");
    ExpectAnswer({"ImportDocument", "--name", "Portada", "--inst-pub", "1", "--page-info",
                  "1,0,0,1,0,4,4,4,4000,4000", "--page-info", "2,0,0,1,0,4,4,4,4000,4000"},
                 0, "Done.\n");
    const ProgramResult end = host->Finish(true);
    StandInServer().ClearScript(SCGetDocuments::kCode);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    int32_t docId = 0;
    for (const auto& [id, document] : model_->Documents())
        if (wire::Get(document.record, SDInfoDoc::DocumentName) == L"Portada")
            docId = id;
    ASSERT_NE(docId, 0);
    host::Document& saved = App().OpenDocument(
        juce::File((Repository() / "Paginas" / std::to_string(docId) / "Portada").string()));
    for (host::UID spread : saved.GetSpreads())
    {
        std::vector<std::u16string> templates;
        for (host::UID box : saved.GetPageItems(spread))
            if (NorlaVrellItemData(VrellPageItem(&saved, box)).GetIsTemplate())
                templates.push_back(
                    host::TextStories::GetText(saved, host::TextStories::GetStory(saved, box)));
        ASSERT_EQ(templates.size(), 1u) << end.out;
        EXPECT_EQ(templates[0].rfind(u"Edición del 2 de marzo", 0), 0u);
    }
}
