// The content folder that the sessions of two programs on one home share: node ids drawn from its
// ledger, saves refused over content another session changed, the content of a save that was
// cut settled forward or back as its document says, and what cut writes left removed.

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "session/ContentSaveMark.h"
#include "session/ContentSaves.h"
#include "session/TarvoSession.h"
#include "tests/support/TempFolder.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gmock/gmock.h>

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
    void SaveAs(const fs::path& file)
    {
        host::Application& app = session_.GetApplication();
        if (document_ == nullptr)
            document_ = &app.NewDocument(L"doc", 1);
        app.SaveDocumentAs(*document_, juce::File(file.string()));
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
                                             " was changed on disk while it was open");
    }
    EXPECT_EQ(ReadWholeFile(content_ / "EI-12.xml"), kept);
    EXPECT_FALSE(fs::exists(folder_ / "dos.tdoc")) << "nor is the document saved";

    Program third(content_);
    third.AddNode(12);
    third.SaveAs(folder_ / "tres.tdoc");
    EXPECT_THAT(ReadWholeFile(content_ / "EI-12.xml"), HasSubstr(R"(nodeid="6")"));
    EXPECT_EQ(ReadWholeFile(content_ / "edited.txt"), "12\n");
}

// An entity's file that cannot be written fails the save at once, naming the entity and the folder.
TEST_F(ContentFolderTest, ContentThatCannotBeKeptFailsTheSave)
{
    WriteWholeFile(content_ / "EI-13.xml", kContent);
    Program program(content_);
    program.AddNode(13);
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
