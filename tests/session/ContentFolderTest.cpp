// The content folder that the sessions of two programs on one home share: node ids drawn from its
// ledger, saves refused over content another session changed, the content of a save that was
// cut settled forward or back as its document says, and what cut writes left removed.

#include "host/files/DocumentFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/ContentSaveMark.h"
#include "session/ContentSaves.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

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
    // Appends an element with a fresh id to the entity's root, as the content palette adds one.
    int32_t AddNode(int32_t eiId)
    {
        ContentRecord* record = Content().GetContentRecord(6, eiId, 1, 0);
        const int32_t id = record->ReserveNodeId();
        record->SetLastNodeId(id);
        xercesc::DOMElement* node = record->GetDocument()->createElement(u"IMG");
        node->setAttribute(u"nodeid", NorlaXMLChConv(std::to_wstring(id)).GetXMLCh());
        record->GetDocument()->getDocumentElement()->appendChild(node);
        record->SetModified(true);
        ReleaseContentRecord(record);
        return id;
    }
    // The program's document, made at the first look.
    host::Document& Document()
    {
        if (document_ == nullptr)
            document_ = &session_.GetApplication().NewDocument(L"doc", 1);
        return *document_;
    }
    // A frame of the entity on the document's page, tagged with the node when one is given.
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
    void SaveAs(const fs::path& file)
    {
        session_.GetApplication().SaveDocumentAs(Document(), juce::File(file.string()));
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
    catch (const host::HostError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot save " + (folder_ / "dos.tdoc").string() +
                                             ": the content of entity 12 in " + content_.string() +
                                             " was changed on disk while it was open. To save, take entity "
                                             "12 from disk: this host's unsaved changes to entity 12 are "
                                             "dropped");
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
// dropped, and the save goes through without it; a file that is not XML is refused in words, and
// the session keeps its content and the save its refusal.
TEST_F(ContentFolderTest, TakingAnEntityFromDiskTakesWhatTheFolderHolds)
{
    struct DiskCase
    {
        const char* name;
        std::optional<std::string> onDisk; // none: the file is gone
        const char* refused;               // the words when it cannot be taken
    };
    const DiskCase cases[] = {
        {"gone from the folder", std::nullopt, nullptr},
        {"not XML", std::string("<Doc"), " is not XML"},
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
