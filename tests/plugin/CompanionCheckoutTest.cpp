// tarvo-companion asks tarvo-host to check pages out of the stand-in server serving the demo
// fixture: the files land in the host user's repository, the documents open in the host, and
// what the check-out recorded is in the saved files. A refused check-out reaches the reply.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/WireRecord.h"

TEST_F(CompanionWithRunner, RetirarPaginaChecksTwoPagesOutIntoTheHostAndRecordsThem)
{
    ServeDemoFixture();
    auto host = StartHost("");
    const ProgramResult checkout =
        Companion({"RetirarPagina", "--layout", "--content", "--page", "1001", "--page", "1003"});
    EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    EXPECT_EQ(checkout.out, "Success: -1\nWindow: 0\n");

    // The server was asked once, as the host's user, for both pages.
    std::vector<RecordedRequest> asked;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCCheckOut::kCode)
            asked.push_back(request);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].userId, 7);
    EXPECT_EQ(wire::Get(asked[0].params, SCCheckOut::PageIds), (std::vector<int32_t>{1001, 1003}));

    // The host's front document is the last one opened, a document of the server.
    const ProgramResult front = Companion({"GetInfoCurDoc"});
    EXPECT_EQ(front.out, "Error 53: This document is already in the system.\n");

    // A check-out the server refuses: the reply says so.
    ScriptedReply refusal;
    refusal.error = {ERR_CHECKOUTDOC, L"Document 102 is checked out by Eva."};
    StandInServer().ScriptReply(SCCheckOut::kCode, refusal);
    const ProgramResult refused = Companion({"RetirarPagina", "--layout", "--page", "1005"});
    StandInServer().ClearScript(SCCheckOut::kCode);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "Error 50: Document 102 is checked out by Eva.\n");

    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    const auto pages = home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas";
    EXPECT_EQ(FilesIn(pages / "100"), std::vector<std::string>{"EDN 2026-03-02 páginas 1-2.indd"});
    EXPECT_EQ(FilesIn(pages / "101"), std::vector<std::string>{"EDN 2026-03-02 páginas 3-4.indd"});
    EXPECT_FALSE(std::filesystem::exists(pages / "102"));

    // What the host saved reopens with the server's identities, versions, EIs and page records.
    for (const auto& [docId, file, firstPage] : {std::tuple{100, "EDN 2026-03-02 páginas 1-2.indd", 1001},
                                                 std::tuple{101, "EDN 2026-03-02 páginas 3-4.indd", 1003}})
    {
        SCOPED_TRACE(docId);
        KivraDocument copy;
        ASSERT_TRUE(copy.Open(PathToWide(pages / std::to_string(docId) / file), true));
        EXPECT_EQ(copy.GetDocId(), docId);
        EXPECT_EQ(copy.GetDocKind(), kKivraDocLayout);
        EXPECT_EQ(copy.GetVersion(), 1);
        EXPECT_FALSE(copy.IsReadOnly());
        const int32_t pageEI = firstPage + 1000;
        EXPECT_TRUE(copy.IsEIFlagA(pageEI));
        EXPECT_TRUE(copy.IsEIFlagB(pageEI));
        EXPECT_FALSE(copy.IsEICheckedOut(pageEI + 1));
        std::vector<KivraPage> sheets;
        copy.GetPages(sheets);
        ASSERT_EQ(sheets.size(), 2u);
        for (int i = 0; i < 2; ++i)
        {
            NorlaVrellPageData data(sheets[static_cast<std::size_t>(i)]);
            EXPECT_EQ(data.GetPageId(), firstPage + i);
            EXPECT_EQ(data.GetEIId(), pageEI + i);
        }
        copy.Close();
    }
}

// A document whose bulk is a long story: the check-out records the server's identities in it and
// saves it, and the saved file stays about the size of what it holds (a rewritten object's old
// pages are given back, not left free beside its new copy).
TEST_F(CompanionWithRunner, ACheckedOutDocumentWithALongStoryStaysAboutItsSize)
{
    const std::shared_ptr<ContentModel> model = ServeDemoFixture();
    ContentModel::Document& served = model->Documents().at(100);
    const std::filesystem::path longer = home_ / "long.indd";
    {
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.OpenDocument(juce::File(ContentModel::CurrentFile(served).string()), false);
        std::u16string text;
        for (int i = 0; text.size() < (3u << 20); ++i)
            text += u"palabra" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                    (i % 40 == 39 ? u"\r" : u" ");
        host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                           {20, 20, 200, 300}, text);
        app.SaveDocumentAs(doc, juce::File(longer.string()));
        app.CloseDocument(doc);
    }
    const int32_t next = ContentModel::CurrentVersion(served) + 1;
    served.versions[next] =
        model->KeepVersion("doc", 100, next, longer, wire::Get(served.record, SDInfoDoc::FileReference));

    auto host = StartHost("");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    const auto copy =
        home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" / "EDN 2026-03-02 páginas 1-2.indd";
    ASSERT_TRUE(std::filesystem::exists(copy));
    const auto servedSize = static_cast<double>(std::filesystem::file_size(longer));
    EXPECT_LT(static_cast<double>(std::filesystem::file_size(copy)), 1.1 * servedSize)
        << "served " << servedSize << " bytes";
}
