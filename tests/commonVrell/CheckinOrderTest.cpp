// The page check-in against the stand-in server: the commands it sends with their parameters and
// attachments, the files it leaves, the new version on the server, and how it ends when the
// server or the local side fails after the document was locked.

#include "tests/commonVrell/CheckinFixture.h"
#include "tests/support/PdfTestTools.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/Commands/SCVerifyBinaries.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"

#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace
{
class Checkin : public CheckinFixture
{
protected:
    // Headline and photo on page 1, an article on page 2, the photo with binary 5002.
    void CheckOutWithBoxes()
    {
        // The document has to be checked out before boxes can be placed, and saved before the
        // check-in, so that the file on disk holds the three boxes the later comparisons expect.
        CheckOut();
        AddTextFrame(1, kHeadline, u"Portada");
        AddPicture(1, kPhoto, 5002);
        AddTextFrame(2, kArticle, u"La ciudad prepara el verano");
        ASSERT_TRUE(doc_.Save());
    }

    // Asks the server again through a call of its own instead of reading the order's state, so the
    // number is what the server holds after the check-in.
    int32_t ServerVersion()
    {
        TarvoServerCall call;
        SoapUserContext transfer; // the answer attaches the version's file
        transfer.SetTargetFolder(PathToWide(folder_.Path()));
        SCGetLastDocument last;
        last.Set(SCGetLastDocument::DocumentId, kDocId);
        EXPECT_TRUE(call.Perform(last, &transfer, false)) << WideToUtf8(last.GetErrorText());
        SDInfoDoc record;
        last.GetRecord(SCGetLastDocument::Document, record);
        return record.Get(SDInfoDoc::Version);
    }

    // What the record of the working copy on disk says of an EI's check-out.
    std::pair<bool, bool> FlagsOnDisk(int32_t eiId)
    {
        // An open document is closed first, so that the second KivraDocument reads the record from
        // the file and not from what the first one holds in memory.
        if (IsOpen())
            doc_.Close();
        KivraDocument reopened;
        EXPECT_TRUE(reopened.Open(PathToWide(WorkingCopy()), false));
        // The pair keeps the order A, then B, which the caller's expected pair relies on.
        return {reopened.IsEIFlagA(eiId), reopened.IsEIFlagB(eiId)};
    }

    // The bytes of the file attached to the upload of that name.
    std::string Uploaded(const std::wstring& name)
    {
        // Takes the first upload with the wanted file name that carries an attachment. Without
        // one, the failure is recorded and an empty string comes back, so the calling test runs on
        // and reports its other checks too.
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == SCUploadFile::kCode)
                if (const WireFile* file = wire::Get(request.params, SCUploadFile::File);
                    file != nullptr && file->name == name && !request.attachments.empty())
                    return request.attachments.front().bytes;
        ADD_FAILURE() << "no upload of " << WideToUtf8(name);
        return {};
    }

    static std::vector<WireItem> Entries(const RecordedRequest& request, int position)
    {
        return wire::Entries(request.params, position);
    }
};

// Common start of the file names. The document adds ".indd", the PDFs of page 1001 add "_1001" and
// an ending that differs by preset, and the copy kept locally adds "-1".
const std::wstring kStem = L"edn-20260302-p01";
} // namespace

TEST_F(Checkin, FinalCheckInSendsItAllAndClosesTheDocument)
{
    CheckOutWithBoxes();
    const auto order = RunCheckin({kPage1, kPage2});
    EXPECT_FALSE(order->HasError()) << order->GetErrorCode() << " " << WideToUtf8(order->GetMessage());

    // Stages (the pages go to the final stage, which verifies the binaries), styles, synchronisation with the
    // two presets installed, the document and the page PDFs, the check-in; nothing to unlock.
    EXPECT_EQ(Commands(), (std::vector<int32_t>{SCGetObjectStageInfo::kCode, SCVerifyBinaries::kCode,
                                                SCDownloadDocStyles::kCode, SCSyncDocPages::kCode,
                                                SCGetPresets::kCode, SCGetPresets::kCode, SCUploadFile::kCode,
                                                SCUploadFile::kCode, SCUploadFile::kCode, SCUploadFile::kCode,
                                                SCUploadFile::kCode, SCCheckIn::kCode}));
    // Five uploads: the document first, then two PDFs for each of the two pages, one per preset, 1
    // + 2 × 2. The list is compared in order, so a page's second PDF has to follow its first.
    EXPECT_EQ(Uploads(),
              (std::vector<std::wstring>{kStem + L".indd", kStem + L"_1001.pdf", kStem + L"_1001OP_(P2).pdf",
                                         kStem + L"_1002.pdf", kStem + L"_1002OP_(P2).pdf"}));
    for (const RecordedRequest& request : StandInServer().Requests())
    {
        if (request.commandType != SCUploadFile::kCode)
            continue;
        const WireFile* file = wire::Get(request.params, SCUploadFile::File);
        // The content type follows from the file's ending: the four PDFs go as previews and the
        // remaining ".indd" as the page document.
        EXPECT_EQ(file->contentType, file->name.ends_with(L".pdf") ? "PrevioPDF" : "PaginaInDesign");
        EXPECT_EQ(request.attachments.size(), 1u);
    }

    const RecordedRequest checkIn = LastRequest(SCCheckIn::kCode);
    EXPECT_FALSE(wire::Get(checkIn.params, SCCheckIn::Revision));
    const WireItem* document = wire::RecordAt(checkIn.params, SCCheckIn::Document.kPosition);
    // Fatal on purpose of the lines below, which dereference the pointer; the other checks here
    // are non-fatal and let the test go on.
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::DocumentId), kDocId);
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::FileReference), kStem + L".indd");
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::DocumentKind), 1);
    EXPECT_EQ(wire::Get(*document, SDInfoDoc::StylesValue1), 200);
    EXPECT_EQ(wire::Get(checkIn.params, SCCheckIn::Item11), 2);
    EXPECT_EQ(wire::Get(checkIn.params, SCCheckIn::CheckInValue), 1);

    // Flattened into tuples so that one comparison covers count, order and values. The file names
    // must equal those uploaded above, since the name is what ties a preview record to its file.
    std::vector<std::tuple<int32_t, int32_t, int32_t, std::wstring>> previews;
    for (const WireItem& preview : Entries(checkIn, SCCheckIn::PagePreviews.kPosition))
        previews.emplace_back(
            wire::Get(preview, SDPagePreviewInfo::PageId), wire::Get(preview, SDPagePreviewInfo::PdfKind),
            wire::Get(preview, SDPagePreviewInfo::PresetId), wire::Get(preview, SDPagePreviewInfo::FileName));
    EXPECT_EQ(previews, (decltype(previews){{kPage1, 1, 1, kStem + L"_1001.pdf"},
                                            {kPage1, 2, 2, kStem + L"_1001OP_(P2).pdf"},
                                            {kPage2, 1, 1, kStem + L"_1002.pdf"},
                                            {kPage2, 2, 2, kStem + L"_1002OP_(P2).pdf"}}));

    // The last value is the number of layouts sent with the entity: none for the two page
    // entities, one for each placed box. The page entities come first, which puts the headline at
    // index 2.
    std::vector<std::tuple<int32_t, bool, bool, int32_t, bool, std::size_t>> entities;
    for (const WireItem& ei : Entries(checkIn, SCCheckIn::Entities.kPosition))
        entities.emplace_back(wire::Get(ei, SDInfoEI::EIId), wire::Get(ei, SDInfoEI::LayoutCheckedOut),
                              wire::Get(ei, SDInfoEI::ContentCheckedOut), wire::Get(ei, SDInfoEI::PageId),
                              wire::Get(ei, SDInfoEI::LeavesDocument),
                              wire::Get(ei, SDInfoEI::Layouts).size());
    EXPECT_EQ(entities, (decltype(entities){{kPageEI1, true, true, kPage1, false, 0},
                                            {kPageEI2, true, true, kPage2, false, 0},
                                            {kHeadline, true, true, kPage1, false, 1},
                                            {kPhoto, true, true, kPage1, false, 1},
                                            {kArticle, true, true, kPage2, false, 1}}));
    const std::vector<WireItem> sentEntities = Entries(checkIn, SCCheckIn::Entities.kPosition);
    const WireItem headlineBox = wire::Get(sentEntities[2], SDInfoEI::Layouts).at(0);
    EXPECT_EQ(wire::Get(headlineBox, SDInfoEILayout::EIId), kHeadline) << Describe(headlineBox);
    EXPECT_EQ(wire::Get(headlineBox, SDInfoEILayout::Value1), kPage1);
    // Positions go out relative to the page size and not in points: 40 of 400 is a tenth and
    // becomes 1000, and so does 60 of 600.
    EXPECT_EQ(wire::Get(headlineBox, SDInfoEILayout::Value2), 1000) << "x 40 of 400";
    EXPECT_EQ(wire::Get(headlineBox, SDInfoEILayout::Value3), 1000) << "y 60 of 600";

    // One placed picture gives two relations for binary 5002: one owned by the photo with kind 1,
    // one owned by page 1001 with kind 0. Page 1002 has no picture and gives none.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> binaries;
    for (const WireItem& relation : Entries(checkIn, SCCheckIn::BinaryRelations.kPosition))
        binaries.emplace_back(wire::Get(relation, SDBinaryRelationInfo::OwnerId),
                              wire::Get(relation, SDBinaryRelationInfo::BinaryId),
                              wire::Get(relation, SDBinaryRelationInfo::RelationKind));
    EXPECT_EQ(binaries, (decltype(binaries){{kPhoto, 5002, 1}, {kPage1, 5002, 0}}));
    EXPECT_EQ(Entries(checkIn, SCCheckIn::SyncedPages.kPosition).size(), 2u);

    // The uploaded page PDFs are real one-page PDFs of the page's size.
    for (const std::wstring& name : {kStem + L"_1001.pdf", kStem + L"_1002OP_(P2).pdf"})
    {
        const fs::path copy = folder_ / WideToPath(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // PDF readers below would otherwise see an incomplete file. Binary mode keeps the bytes as
        // uploaded.
        std::ofstream(copy, std::ios::binary) << Uploaded(name);
        const PdfFacts facts = ReadWithMuPdf(copy.string());
        EXPECT_EQ(facts.pages, 1) << WideToUtf8(name);
        EXPECT_FLOAT_EQ(facts.width, 400);
        const std::string info = PdfInfo(copy.string());
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+400 x 600 pts)"))) << info;
    }

    // Sends a further command to the server, so it must stay below the comparison of the recorded
    // command list.
    EXPECT_EQ(ServerVersion(), 2);
    EXPECT_FALSE(IsOpen()) << "a final check-in closes the document";
    EXPECT_TRUE(fs::is_regular_file(Repository() / "Copias/Paginas/100" / (kStem + L"-1.indd")));
    // is_empty throws when the folder does not exist, so this also shows that the folder itself
    // stays and just its files go.
    EXPECT_TRUE(fs::is_empty(Repository() / "PDF")) << "the PDFs go once they are on the server";
    EXPECT_TRUE(fs::is_regular_file(Repository() / "Paginas/100/estilos-diario.indd"));
    EXPECT_EQ(Tarvo().ContentManager().GetDocumentNotices(),
              (std::vector<std::wstring>{L"checkedIn 100", L"checkInDone", L"closed 100", L"dropped 100"}));
    // The request still carried true for both flags of the headline; the record saved on disk has
    // them cleared.
    EXPECT_EQ(FlagsOnDisk(kHeadline), std::make_pair(false, false));

    // One task bar of twelve steps, its statuses as they stand; the uploads count in range bars.
    std::vector<std::wstring> statuses, ranges;
    for (const host::RecordedUI& shown : UI().GetRecorded("progress"))
        if (!shown.title.empty())
            (shown.title == L"Depositar" ? statuses : ranges).push_back(shown.title);
        else
            (shown.text.starts_with(L"(") ? ranges : statuses).push_back(shown.text);
    // Thirteen entries: the bar's title, then its twelve steps in order.
    EXPECT_EQ(statuses,
              (std::vector<std::wstring>{
                  L"Depositar", L"Generando previos", L"Sincronizando paginas", L"Comprobando cajas",
                  L"Merge", L"Generando PDF", L"Uploading document", L"Uploading XML previews",
                  L"Uploading PDF", L"Generating related document", L"Generating association of binaries",
                  L"Comunicando con servidor", L"Limpiando ficheros"}));
    // The range counts the four PDFs, two pages times two presets; the document's own upload is
    // not among them.
    EXPECT_EQ(ranges.back(), L"(4/4) Uploading preview");
    EXPECT_TRUE(UI().GetOpenProgress().empty());
}
