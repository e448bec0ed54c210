// The content folder that the sessions of two programs on one home share: node ids drawn from its
// ledger, saves refused over content another session changed, the content of a save that was
// cut settled forward or back as its document says, and what cut writes left removed. The
// folder's records are outside input: a damaged folder is read without trust.

#include "host/files/DocumentFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/ContentSaveMark.h"
#include "session/ContentSaves.h"
#include "session/DocumentEntities.h"
#include "session/SessionBlobFrame.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Utf16Bytes.h"

#include "common/Logger.h"
#include "common/NorlaMemSerializer.h"
#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo::session;
namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
constexpr const char* kContent = R"(<Doc nodeid="1" lastid="3"><P nodeid="2"/><P nodeid="3"/></Doc>)";

class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
};

// A program's session on the folder, with a document of its own to save.
class Program
{
public:
    explicit Program(const fs::path& folder)
    {
        SessionSettings settings = SessionSettings::Default();
        settings.contentFolder = folder;
        tarvo_ = std::make_unique<TarvoSession>(settings);
        tarvo_->Register(session_);
        tarvo_->ContentManager().Startup();
    }
    ~Program() { session_.GetApplication().CloseAll(); }

    SessionContentManager& Content() { return tarvo_->ContentManager(); }
    // Appends an element with a fresh id to the entity's root, as the content palette adds one:
    // the record is noted as changed for the front document's server id and marked modified.
    int32_t AddNode(int32_t eiId)
    {
        ContentRecord* record = Content().GetContentRecord(6, eiId, 1, 0);
        if (record == nullptr)
        {
            ADD_FAILURE() << "no content of entity " << eiId;
            return 0;
        }
        const int32_t id = record->ReserveNodeId();
        record->SetLastNodeId(id);
        xercesc::DOMElement* node = record->GetDocument()->createElement(u"IMG");
        node->setAttribute(u"nodeid", NorlaXMLChConv(std::to_wstring(id)).GetXMLCh());
        record->GetDocument()->getDocumentElement()->appendChild(node);
        record->GetDocument()->getDocumentElement()->setAttribute(
            u"lastid", NorlaXMLChConv(std::to_wstring(id)).GetXMLCh());
        if (host::Document* front = session_.GetApplication().GetFrontDocument())
        {
            DocumentBinding binding;
            tarvo_->Data().Records().Read(*front, [&](const KivraDocRecord& bound)
                                          { binding = DocumentBinding(bound); });
            record->ChangedDocuments().insert(binding.DocId());
            record->SetModified(true);
        }
        ReleaseContentRecord(record);
        return id;
    }
    // The document's record, stored in it as the plug-in stores it: the server document's id and
    // the id under which it links each entity (entity, linked id).
    void Bind(int32_t docId, const std::vector<std::pair<int32_t, int32_t>>& links = {})
    {
        NorlaMemSerializer writer(nullptr, 0, 1);
        writer.WriteInt32(1);     // the payload's version
        writer.WriteInt32(docId); // then its kind, read-only flag, last ids and version
        writer.WriteInt32(1);
        writer.WriteBool(false);
        for (int i = 0; i < 5; ++i) // last id, last text flow id, version, styles values
            writer.WriteInt32(0);
        writer.WriteWString(L"");
        writer.WriteInt32(0); // check-in value
        writer.WriteInt32(0); // DAM value
        writer.WriteInt32(static_cast<int32_t>(links.size()));
        for (const auto& [eiId, linked] : links)
        {
            NorlaDocEiInfo entry(eiId);
            entry.LinkedId = linked;
            entry.Write(writer);
        }
        WriteFramedPayload(Document(), host::Database::kRootUID, KivraDocRecord::kStorageKey,
                           KivraDocRecord::kStorageTag, writer.Data(),
                           static_cast<std::size_t>(writer.Size()));
    }
    // A new document of its own in front.
    host::Document& NewDocument(const wchar_t* name)
    {
        return session_.GetApplication().NewDocument(name, 1);
    }
    // The program's document, made at the first look.
    host::Document& Document()
    {
        if (document_ == nullptr)
            document_ = &session_.GetApplication().NewDocument(L"doc", 1);
        return *document_;
    }
    // A frame of the entity (the id its boxes carry) on the document's page, tagged with the node
    // when one is given.
    host::UID HoldEntity(int32_t eiId, int32_t node = 0)
    {
        host::Document& doc = Document();
        const host::UID frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                                {20, 20, 80, 40}, host::FrameContent::Graphic);
        NorlaPageItemRecord record;
        record.eiId = eiId;
        if (node != 0)
        {
            record.tagObjectType = 6;
            record.tagObjectId = eiId;
            record.tagIndex = node;
        }
        SessionSelectionItemsSuite::StoreBoxRecord(doc, frame, record);
        return frame;
    }
    // The entity's next node id, kept as its last; 0 when none is given.
    int32_t Draw(int32_t eiId)
    {
        ContentRecord* record = Content().GetContentRecord(6, eiId, 1, 0);
        if (record == nullptr)
        {
            ADD_FAILURE() << "no content of entity " << eiId;
            return -1;
        }
        const int32_t id = record->ReserveNodeId();
        if (id != 0)
            record->SetLastNodeId(id);
        ReleaseContentRecord(record);
        return id;
    }
    host::Application& App() { return session_.GetApplication(); }
    TarvoSession& Tarvo() { return *tarvo_; }
    // The file opened as a user opens it, in a window of its own.
    host::Document& Open(const fs::path& file) { return App().OpenDocument(juce::File(file.string())); }
    // The plug-in's keep of the document in its repository: a save of the file only.
    void Keep(host::Document& document, const fs::path& file)
    {
        tarvo_->Data().SetKeepingDocumentFile(true);
        SaveAs(document, file);
        tarvo_->Data().SetKeepingDocumentFile(false);
    }
    void SaveAs(const fs::path& file) { SaveAs(Document(), file); }
    void SaveAs(host::Document& document, const fs::path& file)
    {
        session_.GetApplication().SaveDocumentAs(document, juce::File(file.string()));
    }
    // A new document of its own, holding nothing of any entity, saved to the file.
    void SaveNewDocument(const fs::path& file)
    {
        host::Application& app = session_.GetApplication();
        app.SaveDocumentAs(app.NewDocument(L"nuevo", 1), juce::File(file.string()));
    }
    // The ids of the entity's nodes as the session holds them; none without the entity.
    std::vector<int32_t> NodeIds(int32_t eiId)
    {
        std::vector<int32_t> ids;
        ContentRecord* record = Content().GetContentRecord(6, eiId, 1, 0);
        if (record == nullptr)
            return ids;
        xercesc::DOMNodeList* nodes = record->GetDocument()->getElementsByTagName(u"*");
        for (XMLSize_t i = 0; i < nodes->getLength(); ++i)
            ids.push_back(std::stoi(std::wstring(
                NorlaXMLChConv(static_cast<xercesc::DOMElement*>(nodes->item(i))->getAttribute(u"nodeid"))
                    .GetWide())));
        ReleaseContentRecord(record);
        return ids;
    }

private:
    host::Session session_;
    std::unique_ptr<TarvoSession> tarvo_;
    host::Document* document_ = nullptr;
};

class ContentFolderTest : public testing::Test
{
protected:
    ContentFolderTest()
    {
        fs::create_directories(content_);
        WriteWholeFile(content_ / "EI-12.xml", kContent);
    }

    XercesScope xerces_;
    TempFolder folder_{"content-folder"};
    ScopedEnv home_{"HOME", folder_.Path().string()};
    const fs::path content_ = folder_.Path() / "contenido";
};
} // namespace

// Two programs that read one entity give its new nodes ids neither gave before.
TEST_F(ContentFolderTest, TwoProgramsNeverGiveANodeIdTwice)
{
    Program first(content_), second(content_);
    EXPECT_EQ(first.AddNode(12), 4);
    EXPECT_EQ(second.AddNode(12), 5);
    EXPECT_EQ(first.AddNode(12), 6);
    EXPECT_EQ(Program(content_).AddNode(12), 7) << "nor does the next start";
}

// The second program's save of content the first changed on disk since it was read is refused in
// words, and the folder keeps the first one's; a save after a fresh read goes through.
TEST_F(ContentFolderTest, ASaveOverContentChangedOnDiskIsRefused)
{
    Program first(content_), second(content_);
    first.AddNode(12);
    second.AddNode(12);
    first.HoldEntity(12);
    second.HoldEntity(12);
    first.SaveAs(folder_ / "uno.tdoc");
    const std::string kept = ReadWholeFile(content_ / "EI-12.xml");
    EXPECT_THAT(kept, HasSubstr(R"(nodeid="4")"));
    try
    {
        second.SaveAs(folder_ / "dos.tdoc");
        ADD_FAILURE() << "saved over the first program's content";
    }
    catch (const host::RefusalWithWayOut& e)
    {
        // Asked where the step is offered; told elsewhere (a check-in, an autosave, a script) with
        // the place that offers it.
        const std::string refused =
            "Cannot save " + (folder_ / "dos.tdoc").string() + ": the content of entity 12 in " +
            content_.string() + " was changed on disk while it was open. To save, take entity 12 from disk";
        const std::string dropped = ": this host's unsaved changes to entity 12 are dropped";
        EXPECT_EQ(e.GetQuestion(), refused + dropped);
        EXPECT_EQ(std::string(e.what()), refused + ", which File › Save offers" + dropped);
    }
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kept);
    EXPECT_FALSE(fs::exists(folder_ / "dos.tdoc")) << "nor is the document saved";

    Program third(content_);
    third.AddNode(12);
    third.HoldEntity(12);
    third.SaveAs(folder_ / "tres.tdoc");
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid="6")"));
    EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), "12\n");
}

// A save keeps the content of the entities its document holds, by a box, a box's tag or a tag of
// its text, and no other: the session keeps the other edits for a document that holds them.
TEST_F(ContentFolderTest, ASaveKeepsTheContentOfTheEntitiesItsDocumentHoldsOnly)
{
    struct Holding
    {
        const char* name;
        std::function<void(Program&)> hold;
        bool kept;
    };
    const Holding cases[] = {
        {"a box of the entity", [](Program& program) { program.HoldEntity(12); }, true},
        {"a box tagged with a node of it",
         [](Program& program)
         {
             const host::UID frame = program.HoldEntity(12, 2);
             NorlaPageItemRecord record =
                 SessionSelectionItemsSuite::LoadBoxRecord(program.Document(), frame);
             record.eiId = 30;
             SessionSelectionItemsSuite::StoreBoxRecord(program.Document(), frame, record);
         },
         true},
        {"text tagged with a node of it",
         [](Program& program)
         {
             host::Document& doc = program.Document();
             const host::UID text = host::TextStories::CreateTextFrame(
                 doc, doc.GetSpreads().front(), doc.GetLayers().front(), {20, 80, 100, 40}, u"Hola");
             const host::UID story = host::TextStories::GetStory(doc, text);
             host::CustomTextAttributes::Apply(doc, story, 0, 4, kTagAttributeClass,
                                               SessionTagUtils::TagValue({6, 12, 2}, L"P"));
         },
         true},
        {"another entity's box", [](Program& program) { program.HoldEntity(13); }, false},
    };
    for (const Holding& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(content_ / "EI-12.xml", kContent);
        fs::remove(content_ / "edited.txt");
        Program program(content_);
        program.AddNode(12);
        c.hold(program);
        program.SaveAs(folder_ / "holding.tdoc");
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml").find("<IMG") != std::string::npos, c.kept);
        EXPECT_EQ(fs::exists(content_ / "edited.txt"), c.kept);
        if (c.kept)
            continue;
        program.HoldEntity(12);
        program.SaveAs(folder_ / "holding.tdoc");
        EXPECT_NE(ReadWholeFile(content_ / "EI-12.xml").find("<IMG"), std::string::npos)
            << "kept for the save of a document that holds it";
        EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), "12\n");
    }
}

// An edit of an entity is unsaved work of the open documents that hold it, or of the front one
// where none does: those are marked modified, and their saves keep the entity's content, no other
// document's. Documents that are not the server's all have id 0: an edit made for one is not
// another's.
TEST_F(ContentFolderTest, AnEditIsTheWorkOfTheDocumentsThatHoldItElseOfTheFrontOne)
{
    struct Edit
    {
        const char* name;
        bool pageOpen;     // the page is open at the edit (else opened after it)
        bool pageHolds;    // and holds the entity
        bool notesInFront; // a second new document is in front at the edit
        bool pageKeeps;    // the edit is the page's: modified, and its save keeps it
        bool notesKeep;
    };
    const Edit cases[] = {
        {"the front document, holding nothing of it", true, false, false, true, false},
        {"another new document in front, neither holding it", true, false, true, false, true},
        {"a document that holds it, another in front", true, true, true, true, false},
        {"no document open", false, false, false, false, false},
    };
    for (const Edit& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(content_ / "EI-12.xml", kContent);
        fs::remove(content_ / "edited.txt");
        Program program(content_);
        if (c.pageOpen)
        {
            if (c.pageHolds)
                program.HoldEntity(12);
            program.Document().SetModified(false);
        }
        host::Document* notes = c.notesInFront ? &program.NewDocument(L"Notas") : nullptr;
        program.AddNode(12);
        host::Document& page = program.Document();
        EXPECT_EQ(page.IsModified(), c.pageKeeps);
        if (notes != nullptr)
        {
            EXPECT_EQ(notes->IsModified(), c.notesKeep);
            program.SaveAs(*notes, folder_ / "notas.tdoc");
            EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml").find("<IMG") != std::string::npos, c.notesKeep);
        }
        program.SaveAs(page, folder_ / "pagina.tdoc");
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml").find("<IMG") != std::string::npos,
                  c.pageKeeps || c.notesKeep);
        EXPECT_EQ(fs::exists(content_ / "edited.txt"), c.pageKeeps || c.notesKeep);
    }
}

namespace
{
// The entities whose content changed, as the content palette hears it.
class HeardChanges : public ITarvoContentManager::Listener
{
public:
    explicit HeardChanges(SessionContentManager& content) : content_(content) { content_.AddListener(this); }
    ~HeardChanges() override { content_.RemoveListener(this); }
    void EntityContentChanged(int32_t eiId, int32_t, int32_t, int32_t, int32_t) override
    {
        heard.push_back(eiId);
    }
    std::vector<int32_t> heard;

private:
    SessionContentManager& content_;
};

// A page that holds entity 12, saved to the file and closed.
void SavePageHolding12(const fs::path& content, const fs::path& file)
{
    Program program(content);
    program.HoldEntity(12);
    program.SaveAs(file);
}
} // namespace

// An edit declined goes with the last document whose work it was: closed unsaved (Don't Save), the
// entity's content is what its file holds again, and the palette hears it; no later open, keep or
// save writes the edit, and the ids it gave stay given. While another open document has the edit
// for its work, the edit stays; an edit saved before stays saved.
TEST_F(ContentFolderTest, ADeclinedEditGoesWithTheLastDocumentWhoseWorkItWas)
{
    const fs::path page = folder_ / "pagina.tdoc", copy = folder_ / "copia.tdoc";
    SavePageHolding12(content_, page);
    fs::copy_file(page, copy);
    {
        SCOPED_TRACE("the page closed unsaved, opened again and kept, then quit unsaved");
        Program program(content_);
        HeardChanges palette(program.Content());
        host::Document& first = program.Open(page);
        EXPECT_EQ(program.AddNode(12), 4);
        EXPECT_TRUE(first.IsModified());
        program.App().CloseDocument(first);
        EXPECT_EQ(program.NodeIds(12), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(palette.heard, std::vector<int32_t>{12});
        host::Document& again = program.Open(page);
        EXPECT_FALSE(again.IsModified()) << "nothing declined is its work";
        program.Keep(again, folder_ / "guardada.tdoc");
        EXPECT_EQ(program.AddNode(12), 5) << "the id given stays given";
        program.App().CloseAll();
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kContent);
        EXPECT_FALSE(fs::exists(content_ / "edited.txt"));
    }
    {
        SCOPED_TRACE("two copies of the page open, each closed unsaved");
        Program program(content_);
        host::Document& a = program.Open(page);
        const int32_t added = program.AddNode(12);
        host::Document& b = program.Open(copy);
        EXPECT_TRUE(b.IsModified()) << "opened after the edit, it has the edit for its work";
        program.App().CloseDocument(a);
        EXPECT_EQ(program.NodeIds(12).back(), added) << "still the work of the other copy";
        program.App().CloseDocument(b);
        EXPECT_EQ(program.NodeIds(12), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kContent);
    }
    {
        SCOPED_TRACE("saved, then edited again and closed unsaved");
        Program program(content_);
        host::Document& document = program.Open(page);
        const int32_t saved = program.AddNode(12);
        program.SaveAs(document, page);
        program.AddNode(12);
        program.App().CloseDocument(document);
        EXPECT_EQ(program.NodeIds(12), (std::vector<int32_t>{1, 2, 3, saved}));
        EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), "12\n");
    }
}

// An open writes nothing the user did not ask for: a new document in front when the edit was made,
// the page opened after it has the edit for its work (modified, asked about), its keep in the
// repository writes its file only and leaves it modified, and closing the new document leaves the
// edit to the page.
TEST_F(ContentFolderTest, AnOpenAndItsKeepWriteNoUnsavedEdit)
{
    const fs::path page = folder_ / "pagina.tdoc", kept = folder_ / "Paginas" / "pagina.indd";
    SavePageHolding12(content_, page);
    fs::create_directories(kept.parent_path());
    Program program(content_);
    host::Document& notes = program.NewDocument(L"Notas");
    const int32_t added = program.AddNode(12);
    EXPECT_TRUE(notes.IsModified());
    host::Document& opened = program.Open(page);
    EXPECT_TRUE(opened.IsModified());
    program.Keep(opened, kept);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(opened.IsModified()) << "its unsaved edit is still to be asked about";
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kContent);
    program.App().CloseDocument(notes);
    EXPECT_EQ(program.NodeIds(12).back(), added);
    program.SaveAs(opened, kept);
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid=")" + std::to_string(added)));
    EXPECT_FALSE(opened.IsModified());
}

// What a check-in marks in an entity's content while it runs (its server notices paused) is its own:
// the other open documents that hold the entity are not made modified by it.
TEST_F(ContentFolderTest, ACheckInsOwnMarksAreNoEdit)
{
    const fs::path page = folder_ / "pagina.tdoc", copy = folder_ / "copia.tdoc";
    SavePageHolding12(content_, page);
    fs::copy_file(page, copy);
    Program program(content_);
    host::Document& checkedIn = program.Open(page);
    host::Document& other = program.Open(copy);
    ContentRecord* record = program.Content().GetContentRecord(6, 12, 1, 0);
    ASSERT_NE(record, nullptr);
    program.Tarvo().Notices().SetPause(true);
    record->SetModified(true);
    program.Tarvo().Notices().SetPause(false);
    EXPECT_TRUE(record->IsModified()) << "it goes with the check-in";
    ReleaseContentRecord(record);
    EXPECT_FALSE(other.IsModified());
    EXPECT_FALSE(checkedIn.IsModified());
    program.AddNode(12);
    EXPECT_TRUE(other.IsModified()) << "an edit of the user's still is";
}

// Boxes and tags carry an entity's linked id, which the document's record maps to the entity's own
// id: entity 12 linked under 912 is held by a box, a box's tag or a text's tag carrying 912, and its
// content is kept with the document; a box carrying the id that another entity is linked under
// holds that one. A save over entity 12 changed on disk is refused.
TEST_F(ContentFolderTest, TheIdsOnBoxesAndTagsAreReadThroughTheDocumentsLinks)
{
    struct Linked
    {
        const char* name;
        std::function<void(Program&)> hold;
        std::vector<std::pair<int32_t, int32_t>> links;
        bool kept;
    };
    const std::vector<std::pair<int32_t, int32_t>> linked912 = {{12, 912}};
    const Linked cases[] = {
        {"a box carrying the linked id", [](Program& program) { program.HoldEntity(912); }, linked912, true},
        {"a box tagged with the linked id",
         [](Program& program)
         {
             const host::UID frame = program.HoldEntity(912, 2);
             NorlaPageItemRecord record =
                 SessionSelectionItemsSuite::LoadBoxRecord(program.Document(), frame);
             record.eiId = 30;
             SessionSelectionItemsSuite::StoreBoxRecord(program.Document(), frame, record);
         },
         linked912, true},
        {"text tagged with the linked id",
         [](Program& program)
         {
             host::Document& doc = program.Document();
             const host::UID text = host::TextStories::CreateTextFrame(
                 doc, doc.GetSpreads().front(), doc.GetLayers().front(), {20, 80, 100, 40}, u"Hola");
             const host::UID story = host::TextStories::GetStory(doc, text);
             host::CustomTextAttributes::Apply(doc, story, 0, 4, kTagAttributeClass,
                                               SessionTagUtils::TagValue({6, 912, 2}, L"P"));
         },
         linked912, true},
        {"a box carrying the id entity 13 is linked under",
         [](Program& program) { program.HoldEntity(12); },
         {{13, 12}},
         false},
    };
    for (const Linked& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(content_ / "EI-12.xml", kContent);
        fs::remove(content_ / "edited.txt");
        Program program(content_);
        program.AddNode(12);
        program.Bind(103, c.links);
        c.hold(program);
        program.SaveAs(folder_ / "enlazado.tdoc");
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml").find("<IMG") != std::string::npos, c.kept);
    }

    WriteWholeFile(content_ / "EI-12.xml", kContent);
    Program first(content_), second(content_);
    first.AddNode(12);
    second.AddNode(12);
    first.HoldEntity(12);
    first.SaveAs(folder_ / "uno.tdoc");
    second.Bind(103, linked912);
    second.HoldEntity(912);
    const std::string kept = ReadWholeFile(content_ / "EI-12.xml");
    EXPECT_THROW(second.SaveAs(folder_ / "dos.tdoc"), host::RefusalWithWayOut);
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kept);
    EXPECT_FALSE(fs::exists(folder_ / "dos.tdoc"));
}

namespace
{
// What the session's listeners hear of entities whose content changed.
class Heard : public ITarvoContentManager::Listener
{
public:
    void EntityContentChanged(int32_t eiId, int32_t, int32_t, int32_t, int32_t) override
    {
        entities.push_back(eiId);
    }
    std::vector<int32_t> entities;
};

// A saved document, as another program reads it.
std::unique_ptr<host::Document> OpenDocument(const fs::path& file)
{
    host::DocumentFile::Opened opened =
        host::DocumentFile::Open(juce::File(file.string()), host::FileKind::Document);
    auto doc = std::make_unique<host::Document>(L"leido", opened.root);
    doc->SetHostFile(std::move(opened.file));
    return doc;
}

// The refusal of a save of the program's document, caught; none when it saved.
std::optional<host::RefusalWithWayOut> RefusalOf(Program& program, const fs::path& file)
{
    try
    {
        program.SaveAs(file);
    }
    catch (const host::RefusalWithWayOut& refusal)
    {
        return refusal;
    }
    return std::nullopt;
}
} // namespace

// Content one program changed on disk refuses only the other's saves of documents that hold the
// entity. Such a refusal names its way out: taking the entity's content from disk, which drops the
// program's own changes of it (refused, nothing is dropped); the save then goes through, and the
// folder keeps the first program's content.
TEST_F(ContentFolderTest, ARefusedEntityStopsOnlyTheSavesOfDocumentsThatHoldItAndItsWayOutLetsThemSave)
{
    Program first(content_), second(content_);
    Heard heard;
    second.Content().AddListener(&heard);
    EXPECT_EQ(first.AddNode(12), 4);
    EXPECT_EQ(second.AddNode(12), 5);
    first.HoldEntity(12);
    first.SaveAs(folder_ / "uno.tdoc");
    const std::string kept = ReadWholeFile(content_ / "EI-12.xml");
    ASSERT_THAT(kept, HasSubstr(R"(nodeid="4")"));

    second.SaveNewDocument(folder_ / "notas.tdoc");
    EXPECT_TRUE(fs::exists(folder_ / "notas.tdoc")) << "a document without the entity saves";
    second.HoldEntity(12);
    for (int refused = 0; refused < 2; ++refused)
    {
        const std::optional<host::RefusalWithWayOut> refusal = RefusalOf(second, folder_ / "dos.tdoc");
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->GetWayOut(), L"Take entity 12 from disk");
        EXPECT_FALSE(fs::exists(folder_ / "dos.tdoc"));
        EXPECT_EQ(second.NodeIds(12), (std::vector<int32_t>{1, 2, 3, 5})) << "nothing is dropped unasked";
    }
    EXPECT_EQ(heard.entities, std::vector<int32_t>{});

    const std::optional<host::RefusalWithWayOut> refusal = RefusalOf(second, folder_ / "dos.tdoc");
    ASSERT_TRUE(refusal.has_value());
    refusal->TakeWayOut();
    EXPECT_EQ(second.NodeIds(12), (std::vector<int32_t>{1, 2, 3, 4})) << "the folder's tree";
    EXPECT_EQ(heard.entities, std::vector<int32_t>{12});
    second.SaveAs(folder_ / "dos.tdoc");
    EXPECT_TRUE(fs::exists(folder_ / "dos.tdoc"));
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kept);
    EXPECT_EQ(second.AddNode(12), 6) << "an id once given is not given again";
    {
        ScopedEnv user("HOME", folder_.Path().string());
        EXPECT_EQ(second.Content().GetContentFiles(),
                  (std::vector<TarvoContentFile>{{12, 1, L"EI-12.xml", 1}}))
            << "the first program's edit goes with the check-ins";
    }
    second.Content().RemoveListener(&heard);
}

// A frame tagged with a node that taking the entity from disk drops keeps its tag: the document
// stays as the user left it, and the content kept with it has no such node, nor one made for it.
TEST_F(ContentFolderTest, ATagWhoseNodeTheDiskLacksStaysAndNoNodeIsMadeForIt)
{
    Program first(content_), second(content_);
    first.AddNode(12);
    const int32_t node = second.AddNode(12);
    first.HoldEntity(12);
    first.SaveAs(folder_ / "uno.tdoc");
    const host::UID frame = second.HoldEntity(12, node);
    const std::optional<host::RefusalWithWayOut> refusal = RefusalOf(second, folder_ / "dos.tdoc");
    ASSERT_TRUE(refusal.has_value());
    refusal->TakeWayOut();
    second.SaveAs(folder_ / "dos.tdoc");

    EXPECT_EQ(SessionSelectionItemsSuite::LoadBoxRecord(*OpenDocument(folder_ / "dos.tdoc"), frame).tagIndex,
              node);
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"),
                testing::Not(HasSubstr("nodeid=\"" + std::to_string(node))));
    EXPECT_EQ(second.NodeIds(12), (std::vector<int32_t>{1, 2, 3, 4}));
}

// Taking an entity from disk takes what the folder holds: an entity whose file left the folder is
// dropped (the save's refusal says the folder no longer holds it, and that taking it drops it from
// the session), and the save goes through without it; a file that is not XML is refused in words,
// and the session keeps its content and the save its refusal.
TEST_F(ContentFolderTest, TakingAnEntityFromDiskTakesWhatTheFolderHolds)
{
    struct DiskCase
    {
        const char* name;
        std::optional<std::string> onDisk; // none: the file is gone
        const char* refused;               // the words when it cannot be taken
        std::string asked;                 // the words of the save's refusal, after "Cannot save <file>: "
    };
    const std::string unsaved = ": this host's unsaved changes to entity 12 are dropped";
    const DiskCase cases[] = {
        {"gone from the folder", std::nullopt, nullptr,
         "the content of entity 12 is no longer in " + content_.string() +
             ": another program removed it from disk while it was open. To save, take entity 12 from "
             "disk: entity 12 is dropped from this host's session, with this host's unsaved changes to it"},
        {"not XML", std::string("<Doc"), " is not XML",
         "the content of entity 12 in " + content_.string() +
             " was changed on disk while it was open. To save, take entity 12 from disk" + unsaved},
    };
    for (const DiskCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(content_ / "EI-12.xml", kContent);
        Program program(content_);
        const int32_t node = program.AddNode(12);
        program.HoldEntity(12);
        if (c.onDisk)
            WriteWholeFile(content_ / "EI-12.xml", *c.onDisk);
        else
            fs::remove(content_ / "EI-12.xml");
        const std::optional<host::RefusalWithWayOut> refusal = RefusalOf(program, folder_ / "a.tdoc");
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->GetQuestion(), "Cannot save " + (folder_ / "a.tdoc").string() + ": " + c.asked);
        EXPECT_EQ(refusal->GetWayOut(), L"Take entity 12 from disk");
        if (c.refused == nullptr)
        {
            refusal->TakeWayOut();
            EXPECT_EQ(program.Content().GetContentRecord(6, 12, 1, 0), nullptr);
            program.SaveAs(folder_ / "a.tdoc");
            EXPECT_FALSE(fs::exists(content_ / "EI-12.xml")) << "nothing writes it again";
            continue;
        }
        try
        {
            refusal->TakeWayOut();
            ADD_FAILURE() << "took content that cannot be read";
        }
        catch (const host::HostError& e)
        {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot take entity 12 from disk: " + (content_ / "EI-12.xml").string() + c.refused);
        }
        EXPECT_EQ(program.NodeIds(12), (std::vector<int32_t>{1, 2, 3, node}));
        EXPECT_TRUE(RefusalOf(program, folder_ / "a.tdoc").has_value());
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), *c.onDisk);
    }
}

// An entity's file that cannot be written fails the save at once, naming the entity and the folder.
TEST_F(ContentFolderTest, ContentThatCannotBeKeptFailsTheSave)
{
    WriteWholeFile(content_ / "EI-13.xml", kContent);
    Program program(content_);
    program.AddNode(13);
    program.HoldEntity(13);
    fs::remove(content_ / "EI-13.xml");
    fs::create_directories(content_ / "EI-13.xml" / "ocupado");
    EXPECT_THROW(
        {
            try
            {
                program.SaveAs(folder_ / "a.tdoc");
            }
            catch (const host::HostError& e)
            {
                EXPECT_THAT(e.what(), HasSubstr(": the content of entity 13 cannot be kept in " +
                                                content_.string() + ": Is a directory"));
                throw;
            }
        },
        host::HostError);
    EXPECT_FALSE(fs::exists(folder_ / "a.tdoc"));
}

namespace
{
// A save begun and then cut, as a killed program leaves it: staged, its record held by nobody.
std::string CutSave(const fs::path& content, const fs::path& document)
{
    const ContentFolder folder(content);
    ContentSaves saves(folder);
    const ContentFolder::Lock lock(folder, ContentFolder::Lock::Missing::Made);
    ContentSaves::Save save{
        ContentFolder::NewSuffix(), document, {{"EI-12.xml", "<Doc>cortado</Doc>"}}, {12}};
    saves.Begin(save);
    return save.mark;
}
} // namespace

// A cut save goes forward at the next start when its document was written with its mark, and back
// when it was not; either way nothing of it is left beside the content.
TEST_F(ContentFolderTest, ACutSaveIsSettledAsItsDocumentSays)
{
    for (const bool written : {true, false})
    {
        WriteWholeFile(content_ / "EI-12.xml", kContent);
        fs::remove(content_ / "edited.txt");
        const fs::path document = folder_ / "page.tdoc";
        {
            host::Session session;
            host::Document& doc = session.GetApplication().NewDocument(L"page", 1);
            if (written)
                MarkContentSave(doc, CutSave(content_, document));
            else
                CutSave(content_, document);
            session.GetApplication().SaveDocumentAs(doc, juce::File(document.string()));
        }
        ASSERT_THAT(FilesIn(content_), testing::Contains(testing::EndsWith(".pending")));
        Program next(content_);
        EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), written ? "<Doc>cortado</Doc>" : kContent)
            << written;
        EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), written ? "12\n" : "") << written;
        const std::vector<std::string> left = written ? std::vector<std::string>{"EI-12.xml", "edited.txt"}
                                                      : std::vector<std::string>{"EI-12.xml"};
        EXPECT_EQ(FilesIn(content_), left);
    }
}

// What cut writes left is removed at the next start, but not what a save in progress holds.
TEST_F(ContentFolderTest, LeftOversGoButASaveInProgressKeepsItsFiles)
{
    WriteWholeFile(content_ / "EI-12_temp1a2b3c4d.xml", "viejo");
    WriteWholeFile(content_ / "edited.txt_temp0123456789abcdef", "12\n");
    const ContentFolder folder(content_);
    ContentSaves running(folder);
    ContentSaves::Save save{ContentFolder::NewSuffix(), folder_ / "otro.tdoc", {{"EI-12.xml", "<Doc/>"}}, {}};
    {
        const ContentFolder::Lock lock(folder, ContentFolder::Lock::Missing::Made);
        running.Begin(save);
    }
    Program next(content_);
    EXPECT_EQ(FilesIn(content_), (std::vector<std::string>{"EI-12.xml", "EI-12.xml_temp" + save.mark,
                                                           "save-" + save.mark + ".pending"}));
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kContent) << "nor is it settled while it runs";
}

namespace
{
using namespace std::string_view_literals;

constexpr const char* kMark = "0123456789abcdef";

std::string RecordOf(const std::string& mark)
{
    return "save-" + mark + ".pending";
}

// The log's lines while it lives, in a file of the folder; the log goes back to its defaults after.
class ScopedLog
{
public:
    explicit ScopedLog(const fs::path& folder)
    {
        Logger::Instance().SetFolder(folder);
        Logger::Instance().SetFilePrefix("session");
        Logger::Instance().SetMinLevel(Logger::Info);
    }
    ~ScopedLog()
    {
        std::error_code error;
        Logger::Instance().SetFolder(fs::current_path(error));
        Logger::Instance().SetFilePrefix("app");
        Logger::Instance().SetMinLevel(Logger::Trace);
    }
    std::string Text() const
    {
        const fs::path file = Logger::Instance().CurrentFile();
        return file.empty() ? std::string() : ReadWholeFile(file);
    }
};

// How often the text is in the log.
std::size_t Count(const std::string& log, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Once the bound has passed, opens the FIFOs under the folder for writing (and closes them), as no other
// program would: a step that waits on one goes on, and its case fails instead of hanging.
class FifoWatch
{
public:
    FifoWatch(fs::path folder, std::chrono::seconds bound)
        : thread_(
              [this, folder = std::move(folder), bound]
              {
                  std::unique_lock<std::mutex> lock(mutex_);
                  if (stop_.wait_for(lock, bound, [this] { return stopped_; }))
                      return;
                  while (!stop_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopped_; }))
                  {
                      std::error_code error;
                      for (auto it = fs::recursive_directory_iterator(folder, error);
                           !error && it != fs::recursive_directory_iterator(); it.increment(error))
                          if (it->is_fifo(error))
                              if (const int fd = ::open(it->path().c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                              {
                                  ::close(fd);
                                  released_ = true;
                              }
                  }
              })
    {
    }
    ~FifoWatch() { Stop(); }
    // Whether a step waited on a FIFO past the bound.
    bool Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return released_;
    }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    bool released_ = false;
    std::thread thread_;
};

// The folder's regular files with their bytes (a FIFO is never read).
std::map<std::string, std::string> RegularFilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

void MakeFifo(const fs::path& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A record of a cut save whose lines name what its save may not touch.
struct DamagedRecord
{
    const char* name;
    std::string_view lines;
    // The line the log quotes, as text.
    std::string_view shown;
};

void PrintTo(const DamagedRecord& record, std::ostream* out)
{
    *out << record.name;
}

class ContentFolderRecord : public ContentFolderTest, public testing::WithParamInterface<DamagedRecord>
{
};
} // namespace

// A record that names anything but its save's own files is left alone and logged at the next
// start: nothing is removed or moved for it (nor is a file whose name its line cuts at a NUL).
TEST_P(ContentFolderRecord, IsLeftAloneAndLogged)
{
    const DamagedRecord damaged = GetParam();
    WriteWholeFile(content_ / "notas.txt", "mis notas");
    WriteWholeFile(content_ / (std::string("notas.txt_temp") + kMark), "borrador");
    WriteWholeFile(content_ / (std::string("EI-12.xml_temp") + kMark), "<Doc>a medias</Doc>");
    WriteWholeFile(content_ / "edited.txt", "12\n");
    WriteWholeFile(folder_ / (std::string("fuera.xml_temp") + kMark), "fuera");
    WriteWholeFile(content_ / RecordOf(kMark),
                   std::string(damaged.lines) + "document " + (folder_ / "no-existe.tdoc").string());
    const std::map<std::string, std::string> before = RegularFilesIn(content_);
    const ScopedLog log(folder_ / "logs");
    Program(content_).Content().GetLargestObjectId(6);
    EXPECT_EQ(RegularFilesIn(content_), before);
    EXPECT_EQ(ReadWholeFile(folder_ / (std::string("fuera.xml_temp") + kMark)), "fuera");
    EXPECT_THAT(log.Text(), HasSubstr("content folder " + content_.string() + ": " + RecordOf(kMark) +
                                      " is not a record of a save (\"" + std::string(damaged.shown) +
                                      "\"): it is left alone"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ContentFolderRecord,
    testing::Values(DamagedRecord{"nul", "file EI-12.xml\0x\n"sv, "file EI-12.xml\xEF\xBF\xBDx"sv},
                    DamagedRecord{"parent", "file ../fuera.xml\n"sv, "file ../fuera.xml"sv},
                    DamagedRecord{"foreign", "file notas.txt\n"sv, "file notas.txt"sv},
                    DamagedRecord{"edited_list", "file EI-12.xml\nfile edited.txt\n"sv, "file edited.txt"sv},
                    DamagedRecord{"temporary", "file EI-12.xml_temp0123456789abcdef\n"sv,
                                  "file EI-12.xml_temp0123456789abcdef"sv},
                    DamagedRecord{"past_largest_id", "file EI-99999999999.xml\n"sv,
                                  "file EI-99999999999.xml"sv},
                    DamagedRecord{"not_utf8", "file EI-\xff.xml\n"sv, "file EI-\xEF\xBF\xBD.xml"sv},
                    DamagedRecord{"edited_past_largest_id", "file EI-12.xml\nedited 9999999999\n"sv,
                                  "edited 9999999999"sv}),
    [](const testing::TestParamInfo<DamagedRecord>& info) { return std::string(info.param.name); });

namespace
{
// A name in the folder, and whether a start takes it for what a cut write left.
struct FolderName
{
    const char* name;
    bool temporary;
};

void PrintTo(const FolderName& file, std::ostream* out)
{
    *out << file.name;
}

class ContentFolderTemporary : public ContentFolderTest, public testing::WithParamInterface<FolderName>
{
};
} // namespace

// Only "<name>_temp<16 hex>" files (and what an earlier build's writes left beside the folder's own
// files) are removed at a start, each named in the log; a user's file that holds "_temp" stays.
TEST_P(ContentFolderTemporary, GoesAtTheNextStartOnlyWhenItIsOne)
{
    const FolderName file = GetParam();
    WriteWholeFile(content_ / file.name, "texto");
    const ScopedLog log(folder_ / "logs");
    Program next(content_);
    EXPECT_EQ(fs::exists(content_ / file.name), !file.temporary);
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kContent);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, file.name), file.temporary ? 1u : 0u) << text;
    EXPECT_EQ(Count(text, "content folder " + content_.string() + ": " + file.name + " is removed: "),
              file.temporary ? 1u : 0u)
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContentFolderTemporary,
    testing::Values(FolderName{"notes_template.txt", false}, FolderName{"mi_temporal.txt", false},
                    FolderName{"EI-12.xml_temp0123", false},
                    FolderName{"EI-12.xml_temp0123456789abcdefa", false},
                    FolderName{"EI-12.xml_temp0123456789abcdef", true},
                    FolderName{"nodeids.txt_tempfedcba9876543210", true},
                    FolderName{"EI-12_temp1a2b3c4d.xml", true}, FolderName{"EI-12_temp5f3a9c01.xsd", true},
                    FolderName{"edited_temp77aa0b12.txt", true}, FolderName{"EI-3007_tempcafe.xml", false}),
    [](const testing::TestParamInfo<FolderName>& info)
    {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

namespace
{
// What is not a regular file, named like one of the folder's own; whether a start leaves it there.
struct NotAFile
{
    const char* name;
    std::function<void(const fs::path& content, const fs::path& outside)> make;
    const char* entry;
    bool kept;
};

void PrintTo(const NotAFile& entry, std::ostream* out)
{
    *out << entry.name;
}

class ContentFolderNotAFile : public ContentFolderTest, public testing::WithParamInterface<NotAFile>
{
};

void Fifo(const std::string& name, const fs::path& content, const fs::path&)
{
    MakeFifo(content / name);
}
} // namespace

// A FIFO, a folder or a link named like the folder's records, its ledger, its list or a staged
// file is never waited on nor followed, and stops nothing: the start settles the rest, new node
// ids are given, a save keeps its content and a second start reads it.
TEST_P(ContentFolderNotAFile, StopsNothingAndIsNeverFollowed)
{
    const NotAFile odd = GetParam();
    const std::string leftOver = "EI-12.xml_tempfedcba9876543210";
    WriteWholeFile(content_ / leftOver, "<Doc>cortado</Doc>");
    WriteWholeFile(folder_ / "secreto.xml", R"(<Doc nodeid="1" lastid="50">secreto</Doc>)");
    odd.make(content_, folder_ / "secreto.xml");
    FifoWatch watch(folder_.Path(), std::chrono::seconds(15));
    {
        Program first(content_);
        EXPECT_FALSE(fs::exists(content_ / leftOver)) << "the start settles the rest";
        EXPECT_EQ(first.AddNode(12), 4);
        first.HoldEntity(12);
        first.SaveAs(folder_ / "uno.tdoc");
    }
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid="4")"));
    EXPECT_FALSE(fs::is_symlink(content_ / "EI-12.xml"));
    EXPECT_EQ(ReadWholeFile(folder_ / "secreto.xml"), R"(<Doc nodeid="1" lastid="50">secreto</Doc>)");
    EXPECT_GE(Program(content_).AddNode(12), 5) << "a second start reads the content";
    EXPECT_FALSE(watch.Stop()) << "a step waited on a FIFO";
    const fs::file_status status = fs::symlink_status(content_ / odd.entry);
    EXPECT_EQ(fs::exists(status) && !fs::is_regular_file(status), odd.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ContentFolderNotAFile,
    testing::Values(
        NotAFile{"fifo_record", [](const fs::path& c, const fs::path& o) { Fifo(RecordOf(kMark), c, o); },
                 "save-0123456789abcdef.pending", true},
        NotAFile{"fifo_ledger", [](const fs::path& c, const fs::path& o) { Fifo("nodeids.txt", c, o); },
                 "nodeids.txt", true},
        NotAFile{"fifo_edited_list", [](const fs::path& c, const fs::path& o) { Fifo("edited.txt", c, o); },
                 "edited.txt", false},
        NotAFile{"folder_record",
                 [](const fs::path& c, const fs::path&)
                 { fs::create_directories(c / RecordOf(kMark) / "dentro"); },
                 "save-0123456789abcdef.pending", true},
        NotAFile{"linked_record",
                 [](const fs::path& c, const fs::path&)
                 {
                     WriteWholeFile(c.parent_path() / "registro.txt",
                                    "file EI-12.xml\ndocument " + (c.parent_path() / "x.tdoc").string());
                     fs::create_symlink(c.parent_path() / "registro.txt", c / RecordOf(kMark));
                 },
                 "save-0123456789abcdef.pending", true},
        NotAFile{"linked_staged_file",
                 [](const fs::path& c, const fs::path& o)
                 {
                     WriteWholeFile(c / RecordOf(kMark), "file EI-12.xml\nedited 12\ndocument ");
                     fs::create_symlink(o, c / (std::string("EI-12.xml_temp") + kMark));
                 },
                 "EI-12.xml_temp0123456789abcdef", false},
        NotAFile{"fifo_staged_file",
                 [](const fs::path& c, const fs::path&)
                 {
                     WriteWholeFile(c / RecordOf(kMark), "file EI-12.xml\nedited 12\ndocument ");
                     MakeFifo(c / (std::string("EI-12.xml_temp") + kMark));
                 },
                 "EI-12.xml_temp0123456789abcdef", false},
        NotAFile{"fifo_document",
                 [](const fs::path& c, const fs::path&)
                 {
                     MakeFifo(c.parent_path() / "pagina.tdoc");
                     WriteWholeFile(c / (std::string("EI-12.xml_temp") + kMark), "<Doc>a medias</Doc>");
                     WriteWholeFile(c / RecordOf(kMark),
                                    "file EI-12.xml\ndocument " + (c.parent_path() / "pagina.tdoc").string());
                 },
                 "EI-12.xml_temp0123456789abcdef", false}),
    [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

namespace
{
// The entity's last id as its content says, the ledger as a folder holds it, the ids drawn one
// after the other (0: none given) and the ledger after them.
struct LastIds
{
    const char* name;
    const char* lastId;
    std::string ledger;
    std::vector<int32_t> drawn;
    std::string ledgerAfter;
};

void PrintTo(const LastIds& ids, std::ostream* out)
{
    *out << ids.name;
}

class ContentFolderNodeIds : public ContentFolderTest, public testing::WithParamInterface<LastIds>
{
};
} // namespace

// Ids are read whole and bounded, from the content and from the ledger: past the largest none is
// given, never a wrapped one nor one given before, and the ledger's lines read back as written.
TEST_P(ContentFolderNodeIds, AreReadWholeAndNeverPassTheLargest)
{
    const LastIds ids = GetParam();
    WriteWholeFile(content_ / "EI-12.xml",
                   std::string(R"(<Doc nodeid="1" lastid=")") + ids.lastId + R"("><P nodeid="2"/></Doc>)");
    if (!ids.ledger.empty())
        WriteWholeFile(content_ / "nodeids.txt", ids.ledger);
    std::vector<int32_t> drawn;
    {
        Program program(content_);
        for (std::size_t i = 0; i < ids.drawn.size(); ++i)
            drawn.push_back(program.Draw(12));
    }
    EXPECT_EQ(drawn, ids.drawn);
    EXPECT_EQ(ReadWholeFile(content_ / "nodeids.txt"), ids.ledgerAfter);
    const int32_t next = Program(content_).Draw(12);
    EXPECT_TRUE(next == 0 || next > *std::max_element(drawn.begin(), drawn.end()))
        << next << ": the next start gives no id again";
    EXPECT_EQ(next == 0, drawn.back() == 0 || drawn.back() == std::numeric_limits<int32_t>::max());
}

INSTANTIATE_TEST_SUITE_P(
    Ids, ContentFolderNodeIds,
    testing::Values(
        LastIds{"content_at_the_largest", "2147483647", "", {0, 0}, ""},
        LastIds{"content_below_the_largest", "2147483646", "", {2147483647, 0}, "12 2147483647\n"},
        LastIds{"content_past_the_largest", "9999999999", "", {0}, ""},
        LastIds{"content_far_past_the_largest", "000012345678901234567890", "", {0}, ""},
        LastIds{"ledger_at_the_largest", "3", "12 2147483647\n", {0}, "12 2147483647\n"},
        LastIds{"ledger_of_ten_digits", "3", "12 1000000000\n", {1000000001}, "12 1000000001\n"},
        LastIds{"ledger_past_the_largest", "3", "12 9999999999\n", {0}, "12 9999999999\n"},
        LastIds{"ledger_entity_of_ten_digits", "3", "2000000000 5\n12 7\n", {8}, "12 8\n2000000000 5\n"},
        LastIds{"ledger_of_one_entity_twice", "3", "12 9\n12 5\n", {10}, "12 10\n"},
        LastIds{"ledger_of_an_unread_line", "3", "12 9 nueve\n13 4\n", {10}, "12 10\n13 4\n12 9 nueve\n"},
        LastIds{
            "ledger_of_an_unread_line_past_the_largest", "3", "12: 99999999999\n", {0}, "12: 99999999999\n"}),
    [](const testing::TestParamInfo<LastIds>& info) { return std::string(info.param.name); });

namespace
{
// A refused line longer than a message quotes, its characters of two bytes each.
const std::string kLongLine = "file " +
                              []
{
    std::string accents;
    for (int i = 0; i < 100000; ++i)
        accents += "\xC3\xA9";
    return accents;
}() + "\n";
const std::string kLongLineShown = "file " + []
{
    std::string accents;
    for (int i = 0; i < 57; ++i)
        accents += "\xC3\xA9";
    return accents + "\xE2\x80\xA6";
}();

INSTANTIATE_TEST_SUITE_P(LongLines, ContentFolderRecord,
                         testing::Values(DamagedRecord{"quoted_in_part", kLongLine, kLongLineShown}),
                         [](const testing::TestParamInfo<DamagedRecord>& info)
                         { return std::string(info.param.name); });

// Earlier builds wrote JUCE's temporaries: the number's 8 lower-case hex digits, no leading zero.
INSTANTIATE_TEST_SUITE_P(
    EarlierBuilds, ContentFolderTemporary,
    testing::Values(FolderName{"EI-12_tempffffffff.xml", true}, FolderName{"EI-12_temp10000000.xsd", true},
                    FolderName{"edited_temp8badf00d.txt", true}, FolderName{"EI-12_temp0badf00d.xml", false},
                    FolderName{"EI-12_temp8BADF00D.xml", false}, FolderName{"EI-12_temp8badf00.xsd", false},
                    FolderName{"edited_tempcafe.txt", false},
                    FolderName{"EI-12_temp0123456789abcdef.xml", false},
                    FolderName{"EI-12_tempfedcba9876543210.xsd", false},
                    FolderName{"edited_temp0123456789abcdef.txt", false},
                    FolderName{"EI-12_temp0123456789abcdef0.xml", false},
                    FolderName{"edited_temp0123456789ABCDEF.txt", false}),
    [](const testing::TestParamInfo<FolderName>& info)
    {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ContentFolderNodeIds,
    testing::Values(
        LastIds{"ledger_of_crlf_lines", "3", "12 7\r\n13 4\r\n", {8}, "12 8\n13 4\n"},
        LastIds{"ledger_of_a_marked_line",
                "3",
                "\xEF\xBB\xBF"
                "12 9\n",
                {10},
                "12 10\n"},
        LastIds{"ledger_of_blanks_around_the_fields", "3", " 12\t 9 \n\t13  4\t\r\n", {10}, "12 10\n13 4\n"},
        LastIds{"ledger_of_blank_lines", "3", "\n \t\n12 9\n\n", {10}, "12 10\n"}),
    [](const testing::TestParamInfo<LastIds>& info) { return std::string(info.param.name); });

// The ledger as other tools save it: UTF-16 (written again so), lone CR line ends, a mark saved
// twice or after a blank (written again as plain lines). A line of UTF-16 that is not well-formed,
// or whose bytes alone would look like digits, records no id of another entity; it is kept as it
// stands, and the unit cut short at its end stays there.
INSTANTIATE_TEST_SUITE_P(
    Forms, ContentFolderNodeIds,
    testing::Values(
        LastIds{
            "ledger_in_utf16_little_endian", "3", Utf16(u"12 9\r\n13 4\r\n"), {10}, Utf16(u"12 10\n13 4\n")},
        LastIds{"ledger_in_utf16_big_endian",
                "3",
                Utf16(u"13 4\r\n12 9\r\n", true),
                {10},
                Utf16(u"12 10\n13 4\n", true)},
        LastIds{
            "ledger_in_utf16_marked_twice", "3", Utf16(u"\xFEFF 12 9\r13 4"), {10}, Utf16(u"12 10\n13 4\n")},
        LastIds{"ledger_in_utf16_not_well_formed",
                "3",
                Utf16(u"12 9\n\x3231 60\n\xD800"
                      u"12 61\n13 4") +
                    "7",
                {10},
                Utf16(u"12 10\n\x3231 60\n\xD800"
                      u"12 61\n13 4") +
                    "7"},
        LastIds{"ledger_of_lone_cr_lines", "3", "13 4\r12 9\r", {10}, "12 10\n13 4\n"},
        LastIds{"ledger_of_mixed_line_ends", "3", "13 4\r\r\n12 9\n\r", {10}, "12 10\n13 4\n"},
        LastIds{"ledger_of_two_marks",
                "3",
                "\xEF\xBB\xBF\xEF\xBB\xBF"
                "12 9\n",
                {10},
                "12 10\n"},
        LastIds{"ledger_of_a_blank_before_the_mark",
                "3",
                " \xEF\xBB\xBF"
                "12 9\n",
                {10},
                "12 10\n"}),
    [](const testing::TestParamInfo<LastIds>& info) { return std::string(info.param.name); });

// The ledger with lines in other forms than its first, as Windows tools append them: Windows
// PowerShell 5's ">>" appends UTF-16 (with its mark or without) to what the plug-in wrote in UTF-8,
// cmd's "echo >>" appends UTF-8 to what PowerShell or Notepad wrote in UTF-16, concatenated files
// hold a mark mid-file. Each line is read in its own form; the ledger is written again in the form
// of its start (UTF-16 with its mark), and a line not read stays in its own form after its mark.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentFolderNodeIds,
    testing::Values(
        LastIds{
            "utf8_and_a_utf16_line", "3", "13 4\n12 5\n" + Utf16Units(u"12 9\r\n"), {10}, "12 10\n13 4\n"},
        LastIds{"utf8_and_a_marked_utf16_line",
                "3",
                "12 5\n" + Utf16(u"12 9\r\n13 4\r\n"),
                {10},
                "12 10\n13 4\n"},
        LastIds{"utf16_without_a_mark", "3", Utf16Units(u"12 9\r\n13 4\r\n"), {10}, Utf16(u"12 10\n13 4\n")},
        LastIds{"utf16_and_a_utf8_line",
                "3",
                Utf16(u"13 4\r\n12 5\r\n") + "12 9\r\n",
                {10},
                Utf16(u"12 10\n13 4\n")},
        LastIds{"utf16_and_a_mark_of_the_other_order",
                "3",
                Utf16(u"12 5\r\n") + Utf16(u"12 9\r\n13 4\r\n", true),
                {10},
                Utf16(u"12 10\n13 4\n")},
        LastIds{"utf16_big_endian_without_a_mark",
                "3",
                Utf16Units(u"13 4\r\n12 9\r\n", true),
                {10},
                Utf16(u"12 10\n13 4\n", true)},
        LastIds{"utf16_big_endian_and_a_little_endian_line",
                "3",
                Utf16(u"12 5\r\n", true) + Utf16Units(u"12 9\r\n"),
                {10},
                Utf16(u"12 10\n", true)},
        LastIds{"utf16_after_utf8_of_odd_length",
                "3",
                Utf16(u"13 4\r\n") + "12 5\n" + Utf16Units(u"12 9\r\n"),
                {10},
                Utf16(u"12 10\n13 4\n")},
        LastIds{"utf8_and_an_unread_utf16_line",
                "3",
                "12 5\n" + Utf16Units(u"12 9 nueve\r\n"),
                {10},
                "12 10\n" + Utf16(u"12 9 nueve\n")},
        LastIds{"utf16_and_an_unread_utf8_line",
                "3",
                Utf16(u"12 5\r\n") + "12 9 nueve\r\n",
                {10},
                Utf16(u"12 10\n") + "\xEF\xBB\xBF" + "12 9 nueve\n"}),
    [](const testing::TestParamInfo<LastIds>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
// "edited.txt" as a tool may write it, listing entities 12 and 13, and the list after a save of
// entity 14.
struct EditedLines
{
    const char* name;
    std::string list;
    std::string after;
};

void PrintTo(const EditedLines& lines, std::ostream* out)
{
    *out << lines.name;
}

class ContentFolderEditedLines : public ContentFolderTest, public testing::WithParamInterface<EditedLines>
{
};
} // namespace

// Entities that "edited.txt" lists in lines as other tools write them (ending in "\r\n", after a
// UTF-8 mark, with blanks around them) stay edited: the save of another entity lists them again,
// and the check-ins of this session and of the next send their content.
TEST_P(ContentFolderEditedLines, StayEdited)
{
    const EditedLines lines = GetParam();
    WriteWholeFile(content_ / "EI-13.xml", kContent);
    WriteWholeFile(content_ / "EI-14.xml", kContent);
    WriteWholeFile(content_ / "edited.txt", lines.list);
    const ScopedEnv user("HOME", folder_.Path().string());
    const std::vector<TarvoContentFile> sent{
        {12, 1, L"EI-12.xml", 1}, {13, 1, L"EI-13.xml", 1}, {14, 1, L"EI-14.xml", 1}};
    {
        Program program(content_);
        program.AddNode(14);
        program.HoldEntity(14);
        program.SaveAs(folder_ / "catorce.tdoc");
        EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), lines.after);
        EXPECT_EQ(program.Content().GetContentFiles(), sent);
    }
    Program next(content_);
    next.Content().GetLargestObjectId(6);
    EXPECT_EQ(next.Content().GetContentFiles(), sent) << "nor are they dropped at the next start";
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ContentFolderEditedLines,
                         testing::Values(EditedLines{"crlf_lines", "12\r\n13\r\n", "12\n13\n14\n"},
                                         EditedLines{"marked_line",
                                                     "\xEF\xBB\xBF"
                                                     "12\n13\n",
                                                     "12\n13\n14\n"},
                                         EditedLines{"blanks_around", " 12 \n\t13\t\r\n", "12\n13\n14\n"},
                                         EditedLines{"blank_lines", "\n  \n12\n\t\n13\n\n", "12\n13\n14\n"},
                                         EditedLines{"unread_line", "12\ndoce y trece\n13\n",
                                                     "12\n13\n14\ndoce y trece\n"}),
                         [](const testing::TestParamInfo<EditedLines>& info)
                         { return std::string(info.param.name); });

// "edited.txt" as other tools save it: UTF-16 (written again so), lone CR line ends, a mark saved
// twice or after a blank (written again as plain lines).
INSTANTIATE_TEST_SUITE_P(Forms, ContentFolderEditedLines,
                         testing::Values(EditedLines{"utf16_little_endian", Utf16(u"12\r\n13\r\n"),
                                                     Utf16(u"12\n13\n14\n")},
                                         EditedLines{"utf16_big_endian", Utf16(u"12\r\n13\r\n", true),
                                                     Utf16(u"12\n13\n14\n", true)},
                                         EditedLines{"lone_cr_lines", "12\r13\r", "12\n13\n14\n"},
                                         EditedLines{"two_marks",
                                                     "\xEF\xBB\xBF\xEF\xBB\xBF"
                                                     "12\n13\n",
                                                     "12\n13\n14\n"},
                                         EditedLines{"blank_before_the_mark",
                                                     " \xEF\xBB\xBF"
                                                     "12\n\t\xEF\xBB\xBF 13\n",
                                                     "12\n13\n14\n"}),
                         [](const testing::TestParamInfo<EditedLines>& info)
                         { return std::string(info.param.name); });

// "edited.txt" with lines in other forms than its first, as Windows tools append them (written
// again in the form of its start).
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentFolderEditedLines,
    testing::Values(EditedLines{"utf8_and_a_utf16_line", "12\n" + Utf16Units(u"13\r\n"), "12\n13\n14\n"},
                    EditedLines{"utf8_and_a_marked_utf16_line", "12\n" + Utf16(u"13\r\n"), "12\n13\n14\n"},
                    EditedLines{"utf16_without_a_mark", Utf16Units(u"12\r\n13\r\n"), Utf16(u"12\n13\n14\n")},
                    EditedLines{"utf16_and_a_utf8_line", Utf16(u"12\r\n") + "13\r\n", Utf16(u"12\n13\n14\n")},
                    EditedLines{"utf16_and_a_mark_of_the_other_order",
                                Utf16(u"12\r\n") + Utf16(u"13\r\n", true), Utf16(u"12\n13\n14\n")},
                    EditedLines{"utf16_big_endian_and_a_little_endian_line",
                                Utf16(u"12\r\n", true) + Utf16Units(u"13\r\n"), Utf16(u"12\n13\n14\n", true)},
                    EditedLines{"utf16_after_utf8_of_odd_length",
                                Utf16(u"12\r\n") + "13\n" + Utf16Units(u"12\r\n"), Utf16(u"12\n13\n14\n")}),
    [](const testing::TestParamInfo<EditedLines>& info) { return std::string(info.param.name); });

namespace
{
// A list of the folder with lines that cannot be read (one past what the log quotes), what a
// program does that writes it twice, the list after, and what the log says of it.
struct UnreadLines
{
    const char* name;
    const char* file;
    std::string before;
    std::function<void(Program&, const fs::path& home)> change;
    std::string after;
    std::string said;
};

void PrintTo(const UnreadLines& list, std::ostream* out)
{
    *out << list.name;
}

class ContentFolderUnreadLines : public ContentFolderTest, public testing::WithParamInterface<UnreadLines>
{
};

// A line no list reads, longer than the log quotes, of characters of two bytes each; and as the
// log quotes it.
const std::string kUnreadLong = "12 " + []
{
    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9";
    return accents;
}();
const std::string kUnreadLongShown = "12 " + []
{
    std::string accents;
    for (int i = 0; i < 58; ++i)
        accents += "\xC3\xA9";
    return accents + "\xE2\x80\xA6";
}();
// A line of bytes that are no text, and a mark that is not at the line's start.
const std::string kUnreadBytes(" uno\0\xff\tdos\xEF\xBB\xBF "sv);
// The long line in UTF-16, and one whose first unit is half of a pair.
const std::u16string kUnreadLong16 = u"12 " + std::u16string(100, u'\xE9');
const std::u16string kUnreadHalf16 = u"\xD800 uno";
} // namespace

// Lines of the ledger or of "edited.txt" that cannot be read are kept as they stand, byte for
// byte, when the list is written again, and the log says so once, the first quoted in part.
TEST_P(ContentFolderUnreadLines, StayAsTheyStandAndAreLoggedOnce)
{
    const UnreadLines list = GetParam();
    WriteWholeFile(content_ / "EI-13.xml", kContent);
    WriteWholeFile(content_ / "EI-14.xml", kContent);
    WriteWholeFile(content_ / list.file, list.before);
    const ScopedLog log(folder_ / "logs");
    {
        Program program(content_);
        list.change(program, folder_.Path());
    }
    EXPECT_EQ(ReadWholeFile(content_ / list.file), list.after);
    const std::string text = log.Text();
    const std::string folder = "content folder " + content_.string() + ": ";
    EXPECT_EQ(Count(text, folder + list.file + " lists"), 1u) << text;
    EXPECT_THAT(text, HasSubstr(folder + list.file + " lists \"" + kUnreadLongShown + "\", not " + list.said +
                                " (nor is 1 more of its lines); they are kept as they stand\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ContentFolderUnreadLines,
    testing::Values(UnreadLines{"ledger", "nodeids.txt", kUnreadLong + "\n13 4\n" + kUnreadBytes + "\n",
                                [](Program& program, const fs::path&)
                                {
                                    EXPECT_EQ(program.Draw(12), 4);
                                    EXPECT_EQ(program.Draw(12), 5);
                                },
                                "12 5\n13 4\n" + kUnreadLong + "\n" + kUnreadBytes + "\n",
                                "an entity and its last node id"},
                    UnreadLines{"edited_list", "edited.txt", kUnreadLong + "\n12\n" + kUnreadBytes,
                                [](Program& program, const fs::path& home)
                                {
                                    program.AddNode(13);
                                    program.HoldEntity(13);
                                    program.SaveAs(home / "uno.tdoc");
                                    program.AddNode(14);
                                    program.HoldEntity(14);
                                    program.SaveAs(home / "uno.tdoc");
                                },
                                "12\n13\n14\n" + kUnreadLong + "\n" + kUnreadBytes + "\n", "an entity"}),
    [](const testing::TestParamInfo<UnreadLines>& info) { return std::string(info.param.name); });

// In a list of UTF-16 the lines are quoted as text and kept as their units stand, in UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Utf16, ContentFolderUnreadLines,
    testing::Values(
        UnreadLines{"ledger", "nodeids.txt", Utf16(kUnreadLong16 + u"\n13 4\n" + kUnreadHalf16 + u"\n"),
                    [](Program& program, const fs::path&)
                    {
                        EXPECT_EQ(program.Draw(12), 4);
                        EXPECT_EQ(program.Draw(12), 5);
                    },
                    Utf16(u"12 5\n13 4\n" + kUnreadLong16 + u"\n" + kUnreadHalf16 + u"\n"),
                    "an entity and its last node id"},
        UnreadLines{"edited_list", "edited.txt", Utf16(kUnreadLong16 + u"\r\n12\r\n" + kUnreadHalf16),
                    [](Program& program, const fs::path& home)
                    {
                        program.AddNode(13);
                        program.HoldEntity(13);
                        program.SaveAs(home / "uno.tdoc");
                        program.AddNode(14);
                        program.HoldEntity(14);
                        program.SaveAs(home / "uno.tdoc");
                    },
                    Utf16(u"12\n13\n14\n" + kUnreadLong16 + u"\n" + kUnreadHalf16 + u"\n"), "an entity"}),
    [](const testing::TestParamInfo<UnreadLines>& info) { return std::string(info.param.name); });

// In a list of lines in several forms each line is quoted as text and kept as it stands in its own
// form, after its mark where the line before it is in another.
INSTANTIATE_TEST_SUITE_P(
    Mixed, ContentFolderUnreadLines,
    testing::Values(UnreadLines{"ledger", "nodeids.txt",
                                kUnreadLong + "\n" + Utf16Units(u"13 4\r\n") + Utf16(kUnreadHalf16 + u"\r\n"),
                                [](Program& program, const fs::path&)
                                {
                                    EXPECT_EQ(program.Draw(12), 4);
                                    EXPECT_EQ(program.Draw(12), 5);
                                },
                                "12 5\n13 4\n" + kUnreadLong + "\n" + Utf16(kUnreadHalf16 + u"\n"),
                                "an entity and its last node id"},
                    UnreadLines{"edited_list", "edited.txt",
                                Utf16(kUnreadLong16 + u"\r\n") + "12\r\n\xEF\xBB\xBF" + kUnreadBytes,
                                [](Program& program, const fs::path& home)
                                {
                                    program.AddNode(13);
                                    program.HoldEntity(13);
                                    program.SaveAs(home / "uno.tdoc");
                                    program.AddNode(14);
                                    program.HoldEntity(14);
                                    program.SaveAs(home / "uno.tdoc");
                                },
                                Utf16(u"12\n13\n14\n" + kUnreadLong16 + u"\n") + "\xEF\xBB\xBF" +
                                    kUnreadBytes + "\n",
                                "an entity"}),
    [](const testing::TestParamInfo<UnreadLines>& info) { return std::string(info.param.name); });

// A save's record this user may not read (another user's) is left alone and logged once, as a
// foreign record is: saves with changed content go through, and its files stay.
TEST_F(ContentFolderTest, ARecordThisUserCannotReadIsLeftAloneAndSavesGoOn)
{
    const std::string staged = std::string("EI-12.xml_temp") + kMark;
    WriteWholeFile(content_ / staged, "<Doc>de otro</Doc>");
    WriteWholeFile(content_ / RecordOf(kMark),
                   "file EI-12.xml\nedited 12\ndocument " + (folder_ / "ajeno.tdoc").string());
    ASSERT_EQ(::chmod((content_ / RecordOf(kMark)).c_str(), 0), 0);
    const ScopedLog log(folder_ / "logs");
    RunAsAUser(
        [&]
        {
            Program program(content_);
            EXPECT_EQ(program.AddNode(12), 4);
            program.HoldEntity(12);
            EXPECT_NO_THROW(program.SaveAs(folder_ / "uno.tdoc"));
            EXPECT_EQ(program.AddNode(12), 5);
            EXPECT_NO_THROW(program.SaveAs(folder_ / "uno.tdoc")) << "every save";
        });
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid="5")"));
    EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), "12\n");
    EXPECT_EQ(ReadWholeFile(content_ / staged), "<Doc>de otro</Doc>");
    EXPECT_TRUE(fs::exists(content_ / RecordOf(kMark)));
    EXPECT_EQ(Count(log.Text(), "content folder " + content_.string() + ": " + RecordOf(kMark) +
                                    " is not a record of a save (Permission denied): it is left alone"),
              1u)
        << log.Text();
}

namespace
{
// A file of the folder larger than any the folder's own writes make, sparse (it takes no disk):
// its name, its size, and what the log says of it after "content folder <folder>: ".
struct Oversized
{
    const char* name;
    const char* file;
    std::uintmax_t size;
    const char* said;
};

void PrintTo(const Oversized& file, std::ostream* out)
{
    *out << file.name;
}

class ContentFolderOversized : public ContentFolderTest, public testing::WithParamInterface<Oversized>
{
};
} // namespace

// A record, the ledger or the edited list larger than such a file ever is is not read: it is left
// alone, and the log says so once, however often the folder is looked at; a new node takes its
// id from the content, and saves keep the content.
TEST_P(ContentFolderOversized, IsNeitherReadNorChangedAndIsLoggedOnce)
{
    const Oversized oversized = GetParam();
    const fs::path file = content_ / oversized.file;
    const std::string head = oversized.file == std::string("nodeids.txt")  ? "12 50\n"
                             : oversized.file == std::string("edited.txt") ? "12\n"
                                                                           : "file EI-12.xml\nedited 12\n";
    WriteWholeFile(file, head);
    fs::resize_file(file, oversized.size);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const ScopedLog log(folder_ / "logs");
    {
        Program program(content_);
        EXPECT_EQ(program.AddNode(12), 4) << "an id from the content";
        EXPECT_EQ(program.AddNode(12), 5);
        program.HoldEntity(12);
        program.SaveAs(folder_ / "uno.tdoc");
        program.AddNode(12);
        program.SaveAs(folder_ / "uno.tdoc");
    }
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid="6")"));
    EXPECT_EQ(fs::file_size(file), oversized.size);
    std::string start(head.size(), '\0');
    std::ifstream(file, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "left alone";
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "content folder " + content_.string() + ": " + oversized.said), 1u) << text;
    EXPECT_LT(text.size(), 64u * 1024u) << "nothing of it is quoted";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ContentFolderOversized,
    testing::Values(Oversized{"record", "save-0123456789abcdef.pending", std::uintmax_t(2) << 20,
                              "save-0123456789abcdef.pending is not a record of a save (Is larger than "
                              "1048576 bytes (2097152)): it is left alone"},
                    Oversized{"ledger", "nodeids.txt", std::uintmax_t(20) << 20,
                              "nodeids.txt is left alone: Is larger than 16777216 bytes (20971520): new node "
                              "ids are drawn above each entity's own last one only"},
                    Oversized{"edited_list", "edited.txt", std::uintmax_t(20) << 20,
                              "edited.txt is left alone: Is larger than 16777216 bytes (20971520): the "
                              "entities edited meanwhile count as edited in this session only"}),
    [](const testing::TestParamInfo<Oversized>& info) { return std::string(info.param.name); });

namespace
{
// How the content folder cannot be written while a program works in it (its content read before),
// and the system's words.
struct Unwritable
{
    const char* name;
    std::function<void(const fs::path& folder, const std::function<void()>& work)> withFolder;
    const char* problem;
};

void PrintTo(const Unwritable& unwritable, std::ostream* out)
{
    *out << unwritable.name;
}

class ContentFolderUnwritable : public ContentFolderTest, public testing::WithParamInterface<Unwritable>
{
};

// The work with the folder's permissions set to the mode.
void WithMode(const fs::path& folder, mode_t mode, const std::function<void()>& work)
{
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    work();
    ::chmod(folder.c_str(), 0755);
}
} // namespace

// Where the ledger cannot be written (the folder read-only, or not even to be opened, the disk
// full) a new node still takes an id above every id the ledger records: the ledger stays as it
// was, and the log says the id is not kept in it.
TEST_P(ContentFolderUnwritable, StillGivesIdsAboveTheLedgers)
{
    const Unwritable unwritable = GetParam();
    // Larger than a disk too full for it, which still takes the log's few lines.
    std::string ledger = "13 7\n12 50\n";
    for (int entity = 100000; entity < 120000; ++entity)
        ledger += std::to_string(entity) + " 1\n";
    WriteWholeFile(content_ / "nodeids.txt", ledger);
    const ScopedLog log(folder_ / "logs");
    std::vector<int32_t> drawn;
    RunAsAUser(
        [&]
        {
            Program program(content_);
            ASSERT_EQ(program.NodeIds(12).size(), 3u);
            unwritable.withFolder(content_,
                                  [&]
                                  {
                                      drawn.push_back(program.Draw(12));
                                      drawn.push_back(program.Draw(12));
                                  });
        });
    EXPECT_EQ(drawn, (std::vector<int32_t>{51, 52}));
    EXPECT_EQ(ReadWholeFile(content_ / "nodeids.txt"), ledger);
    EXPECT_EQ(FilesIn(content_), (std::vector<std::string>{"EI-12.xml", "nodeids.txt"}));
    EXPECT_THAT(log.Text(), HasSubstr("node ids of entity 12 cannot be kept in " + content_.string() + ": " +
                                      unwritable.problem + "\n"))
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ContentFolderUnwritable,
    testing::Values(Unwritable{"read_only",
                               [](const fs::path& folder, const std::function<void()>& work)
                               { WithMode(folder, 0555, work); },
                               "Permission denied"},
                    Unwritable{"searchable_only",
                               [](const fs::path& folder, const std::function<void()>& work)
                               { WithMode(folder, 0111, work); },
                               "Permission denied"},
                    Unwritable{"on_a_full_disk",
                               [](const fs::path&, const std::function<void()>& work)
                               {
                                   const ScopedFileSizeLimit full(64 << 10);
                                   work();
                               },
                               "File too large"}),
    [](const testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.name); });

// Lines of "edited.txt" that are no entity are logged in one line a read, the first of them quoted
// in part.
TEST_F(ContentFolderTest, LinesOfTheEditedListThatAreNoEntityAreQuotedInPartInOneLine)
{
    WriteWholeFile(content_ / "edited.txt", "12\n" + std::string(1000, 'x') + "\nuno\ndos\n");
    const ScopedLog log(folder_ / "logs");
    Program program(content_);
    program.Content().GetLargestObjectId(6);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "edited.txt lists"), 1u) << text;
    EXPECT_THAT(text,
                HasSubstr("content folder " + content_.string() + ": edited.txt lists \"" +
                          std::string(ContentFolder::kQuotedBytes, 'x') +
                          "\xE2\x80\xA6\", not an entity (nor are 2 more of its lines); they are kept as "
                          "they stand\n"));
}
