// tarvo-companion asks tarvo-host to check in the pages it checked out of the stand-in server
// serving the demo fixture: the server hears the check-in's commands with the document and the
// page PDFs attached, holds the new version, and the host closes the document after it.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "tests/support/PdfTestTools.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "tools/content-server/WireRecord.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace fs = std::filesystem;

namespace
{
std::vector<int32_t> CommandsAfter(int32_t first)
{
    std::vector<int32_t> commands;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == first || !commands.empty())
            commands.push_back(request.commandType);
    return commands;
}
} // namespace

TEST_F(CompanionWithRunner, DepositarPaginaChecksTheWholeDocumentInAndClosesIt)
{
    ServeDemoFixture();
    // This user's check-ins follow the workflow: each page is made into PDFs with its presets.
    home_.WriteSession("server", "[Login]\nCheckInWorkflow=true\n");
    auto host = StartHost("");
    const ProgramResult checkout =
        Companion({"RetirarPagina", "--layout", "--content", "--page", "1001", "--page", "1002"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    EXPECT_EQ(Companion({"GetInfoCurDoc"}).out, "Error 53: This document is already in the system.\n");

    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1001", "--pages", "1002"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    EXPECT_EQ(checkin.out, "Success: -1\nWindow: 0\n");

    // The synchronisation locks the document; the document and each page's PDFs are uploaded with
    // their file attached before the check-in, which ends it: nothing is left to unlock.
    const std::vector<int32_t> commands = CommandsAfter(SCSyncDocPages::kCode);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), SCCheckIn::kCode);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), SCCheckIn::kCode), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), SCUnlockDocument::kCode), 0);

    std::vector<std::wstring> documents, pdfs;
    for (const RecordedRequest& request : StandInServer().Requests())
    {
        if (request.commandType != SCUploadFile::kCode)
            continue;
        const WireFile* file = wire::Get(request.params, SCUploadFile::File);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(request.attachments.size(), 1u) << WideToUtf8(file->name);
        if (!file->name.ends_with(L".pdf"))
        {
            documents.push_back(file->name);
            continue;
        }
        pdfs.push_back(file->name);
        const fs::path copy = home_ / "uploaded.pdf";
        std::ofstream(copy, std::ios::binary) << request.attachments.front().bytes;
        const PdfFacts facts = ReadWithMuPdf(copy.string());
        EXPECT_EQ(facts.pages, 1) << WideToUtf8(file->name);
        const std::string info = PdfInfo(copy.string());
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\b)"))) << info;
    }
    ASSERT_EQ(documents.size(), 1u);
    std::sort(pdfs.begin(), pdfs.end());
    ASSERT_GE(pdfs.size(), 2u);
    const std::wstring stem = PathToWide(WideToPath(documents[0]).stem());
    EXPECT_EQ(pdfs.front(), stem + L"_1001.pdf");
    EXPECT_TRUE(std::find(pdfs.begin(), pdfs.end(), stem + L"_1002.pdf") != pdfs.end());

    // The check-in sends the document with both pages synchronised and every entity given back.
    RecordedRequest sent;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCCheckIn::kCode)
            sent = request;
    const WireItem* document = wire::RecordAt(sent.params, SCCheckIn::Document.kPosition);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::DocumentId), 100);
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::FileReference), documents[0]);
    EXPECT_EQ(wire::Entries(sent.params, SCCheckIn::SyncedPages.kPosition).size(), 2u);
    std::vector<int32_t> givenBack;
    for (const WireItem& ei : wire::Entries(sent.params, SCCheckIn::Entities.kPosition))
        if (wire::Get(ei, SDInfoEI::LayoutCheckedOut) && wire::Get(ei, SDInfoEI::ContentCheckedOut))
            givenBack.push_back(wire::Get(ei, SDInfoEI::EIId));
    EXPECT_EQ(givenBack, (std::vector<int32_t>{2001, 2002})) << "the pages' entities, as checked out";

    // The host closed the document: there is no front document any more.
    const ProgramResult front = Companion({"GetInfoCurDoc"});
    EXPECT_EQ(front.out, "Error 53: There is no active document.\n");

    // The server holds version 2: checked out again, the working copy is the uploaded document.
    const ProgramResult again = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(host->Finish(true).status, 0);
    KivraDocument copy;
    ASSERT_TRUE(copy.Open(
        PathToWide(home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" / WideToPath(documents[0])), true));
    EXPECT_EQ(copy.GetDocId(), 100);
    EXPECT_EQ(copy.GetVersion(), 2);
    copy.Close();
}

TEST_F(CompanionWithRunner, DepositarPaginaWithPdfOptimizeSendsALowResolutionCopy)
{
    ServeDemoFixture();
    // This user's page PDFs get an optimised copy with images at no more than 150 dpi.
    home_.WriteSession("server", "[Login]\nCheckInWorkflow=true\nPdfOptimize=150\n");
    auto host = StartHost("");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1001"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    EXPECT_EQ(checkin.out, "Success: -1\nWindow: 0\n");
    EXPECT_EQ(host->Finish(true).status, 0);

    std::map<std::wstring, std::string> pdfs;
    std::wstring document;
    for (const RecordedRequest& request : StandInServer().Requests())
    {
        if (request.commandType != SCUploadFile::kCode)
            continue;
        const WireFile* file = wire::Get(request.params, SCUploadFile::File);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(request.attachments.size(), 1u);
        if (file->name.ends_with(L".pdf"))
            pdfs[file->name] = request.attachments.front().bytes;
        else
            document = file->name;
    }
    const std::wstring stem = PathToWide(WideToPath(document).stem());
    ASSERT_EQ(pdfs.count(stem + L"_1001.pdf"), 1u) << WideToUtf8(stem);
    ASSERT_EQ(pdfs.count(stem + L"_1001LR.pdf"), 1u) << "the log names the copy";
    // The copy is the same page.
    std::ofstream(home_ / "uploaded.pdf", std::ios::binary) << pdfs[stem + L"_1001.pdf"];
    std::ofstream(home_ / "uploaded-LR.pdf", std::ios::binary) << pdfs[stem + L"_1001LR.pdf"];
    const PdfFacts original = ReadWithMuPdf((home_ / "uploaded.pdf").string());
    const PdfFacts copy = ReadWithMuPdf((home_ / "uploaded-LR.pdf").string());
    EXPECT_EQ(copy.pages, 1);
    EXPECT_GT(copy.width, 0);
    EXPECT_EQ(copy.width, original.width);
    EXPECT_EQ(copy.height, original.height);
    EXPECT_EQ(copy.text, original.text);

    // The check-in describes the copy as the page's low-resolution PDF (kind 3), after its page PDF.
    RecordedRequest sent;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCCheckIn::kCode)
            sent = request;
    std::vector<std::pair<int32_t, std::wstring>> previews;
    for (const WireItem& preview : wire::Get(sent.params, SCCheckIn::PagePreviews))
        previews.emplace_back(wire::Get(preview, SDPagePreviewInfo::PdfKind),
                              wire::Get(preview, SDPagePreviewInfo::FileName));
    ASSERT_GE(previews.size(), 2u);
    EXPECT_EQ(previews[0], std::make_pair(int32_t{1}, stem + L"_1001.pdf"));
    EXPECT_EQ(previews[1], std::make_pair(int32_t{3}, stem + L"_1001LR.pdf"));
}
