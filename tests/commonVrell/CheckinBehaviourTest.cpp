// What a page check-in does besides the main road: orders that find nothing to check in,
// entities alone, the warning of a page without a preset name, revisions that keep the
// check-out, optimised PDF copies, the session's workflow flag, stray boxes, content files,
// numbered and pruned backups, and a requester answered whatever happens.

#include "tests/commonVrell/CheckinFixture.h"
#include "tests/support/PdfTestTools.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/access/TarvoServerCall.h"
#include "tools/content-server/WireRecord.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <chrono>
#include <future>
#include <regex>

namespace fs = std::filesystem;

namespace
{
// The stem shared by the document's file, its page PDFs and its backups, as in stem + "_1001.pdf"
// or stem + "-1.indd".
const std::wstring kStem = L"edn-20260302-p01";

class Behaviour : public CheckinFixture
{
protected:
    explicit Behaviour(tarvo::session::SessionSettings settings = Settings()) : CheckinFixture(settings) {}

    // Reads the page previews out of the last check-in request as (page, PDF kind, preset, file
    // name). The order of the request is kept, since one test looks at the second entry.
    std::vector<std::tuple<int32_t, int32_t, int32_t, std::wstring>> Previews()
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t, std::wstring>> previews;
        const RecordedRequest checkIn = LastRequest(SCCheckIn::kCode);
        for (const WireItem& preview : wire::Get(checkIn.params, SCCheckIn::PagePreviews))
            previews.emplace_back(wire::Get(preview, SDPagePreviewInfo::PageId),
                                  wire::Get(preview, SDPagePreviewInfo::PdfKind),
                                  wire::Get(preview, SDPagePreviewInfo::PresetId),
                                  wire::Get(preview, SDPagePreviewInfo::FileName));
        return previews;
    }

    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // tests compare them with a list.
    std::vector<std::wstring> BackupCopies()
    {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(Repository() / "Copias/Paginas/100"))
            names.push_back(PathToWide(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Changes a copy of the fixture's usual settings. The derived fixtures pass the result to the base
// constructor, so the changed value is already there when the session is set up.
template <class Change>
tarvo::session::SessionSettings With(Change change)
{
    tarvo::session::SessionSettings settings = CheckinFixture::Settings();
    change(settings);
    return settings;
}

class BehaviourOptimised : public Behaviour
{
protected:
    BehaviourOptimised() : Behaviour(With([](auto& s) { s.pdfOptimize = 40; })) {}
};

class BehaviourWithoutWorkflow : public Behaviour
{
protected:
    BehaviourWithoutWorkflow() : Behaviour(With([](auto& s) { s.checkInWorkflow = false; })) {}
};

class BehaviourPruning : public Behaviour
{
protected:
    BehaviourPruning() : Behaviour(With([](auto& s) { s.maxVersions = 2; })) {}
};
} // namespace

TEST_F(Behaviour, NothingToFindOrNothingCheckedOutSendsNothing)
{
    // No page and no entity is added, so the order ends with ERR_NOEI and an empty message.
    KivraODepositarPagina empty(false, false, true, true);
    empty.Run();
    EXPECT_EQ(empty.GetErrorCode(), ERR_NOEI);
    EXPECT_EQ(empty.GetMessage(), L"");

    CheckOut();
    // With both flags cleared on these entities, the order has pages to look at but nothing on
    // them is checked out. That is a different error from an empty order, and no command at all
    // may reach the server.
    for (int32_t ei : {kPageEI1, kPageEI2, kHeadline, kPhoto, kArticle})
    {
        doc_.SetEIFlagsA(ei, false, false);
        doc_.SetEIFlagsB(ei, false, false);
    }
    const auto order = RunCheckin({kPage1, kPage2});
    EXPECT_EQ(order->GetErrorCode(), ERR_ERROR_INTERNO);
    EXPECT_EQ(order->GetMessage(), TranslateText(L"Nothing to checkin"));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Behaviour, EntitiesAloneFindTheirDocument)
{
    CheckOut();
    AddTextFrame(1, kHeadline, u"Portada");
    KivraODepositarPagina order(false, true, true, true);
    // Only an entity is named and no page, so the order has to work out the document from the
    // entity.
    order.AddEi(kHeadline);
    order.Run();
    EXPECT_FALSE(order.HasError()) << WideToUtf8(order.GetMessage());
    EXPECT_EQ(wire::Get(LastRequest(SCSyncDocPages::kCode).params, SCSyncDocPages::EntityIds),
              std::vector<int32_t>{kHeadline});
    bool headlineSent = false;
    const RecordedRequest checkIn = LastRequest(SCCheckIn::kCode);
    // The other entities may be listed too, but not as checked out. The headlineSent flag keeps
    // the test from passing when the headline is not in the request at all.
    for (const WireItem& ei : wire::Get(checkIn.params, SCCheckIn::Entities))
        if (wire::Get(ei, SDInfoEI::EIId) == kHeadline)
            headlineSent =
                wire::Get(ei, SDInfoEI::LayoutCheckedOut) && wire::Get(ei, SDInfoEI::ContentCheckedOut);
        else
            EXPECT_FALSE(wire::Get(ei, SDInfoEI::LayoutCheckedOut)) << "only the entity asked for";
    EXPECT_TRUE(headlineSent);
}

TEST_F(Behaviour, APageWithoutAPresetNameWarnsOnceAndTheCheckInGoesOn)
{
    {
        // Stores preset 1 under an empty name before the check-out. The block ends the server call
        // before the check-in starts its own.
        TarvoServerCall call;
        SCSetPresets unnamed;
        unnamed.Set(SCSetPresets::PresetId, 1);
        unnamed.Set(SCSetPresets::Name, L"");
        const std::string text = "<<\n  /ColorImageResolution 150\n>> setdistillerparams\n";
        unnamed.Set(SCSetPresets::Content,
                    std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        ASSERT_TRUE(call.Perform(unnamed, nullptr, false));
    }
    CheckOut();
    const auto order = RunCheckin({kPage1, kPage2});
    // The warning is reported through the error code, yet the check-in was sent once, no unlock
    // was needed and the document was closed as after a success.
    EXPECT_EQ(order->GetErrorCode(), KivraODepositarPagina::kWarningCode);
    EXPECT_EQ(order->GetMessage(),
              L"There was no preset for some of the page. We have generated the PDF with some "
              L"local preset.");
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 0);
    EXPECT_FALSE(IsOpen());
    // Made with the host's first user-defined preset, the alternative the server named.
    EXPECT_EQ(App().GetPdfPresets().GetPresets().size(), 3u);
    // Two pages with two PDFs each.
    EXPECT_EQ(Previews().size(), 4u);
}

TEST_F(Behaviour, ARevisionKeepsTheCheckOutAndThePdfsUntilTheOrderGoes)
{
    CheckOut();
    AddTextFrame(1, kHeadline, u"Portada");
    const fs::path sideFile = folder_ / "annotations.mvl";
    WriteWholeFile(sideFile, "x");
    // The hook names the annotations file for the order. A revision must leave that file alone,
    // while the final check-in in the next test deletes it.
    workflow_->annotationSideFile = [&sideFile](KivraDocument&) { return PathToWide(sideFile); };
    auto order = RunCheckin({kPage1, kPage2}, true);
    EXPECT_FALSE(order->HasError()) << WideToUtf8(order->GetMessage());
    EXPECT_TRUE(wire::Get(LastRequest(SCCheckIn::kCode).params, SCCheckIn::Revision));

    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(doc_.IsEIFlagA(kHeadline) && doc_.IsEIFlagB(kHeadline));
    EXPECT_EQ(doc_.GetVersion(), 2);
    // Entities without a box leave the document; the others stay.
    std::set<int32_t> left;
    doc_.GetAllEIIds(left);
    EXPECT_EQ(left, (std::set<int32_t>{kPageEI1, kPageEI2, kHeadline}));
    EXPECT_TRUE(fs::exists(sideFile)) << "a revision keeps the annotations";

    // Each page gives two files, a plain one and one with the "OP_(P2)" suffix, and each file
    // holds a single page.
    const std::vector<std::wstring> pdfs = {kStem + L"_1001.pdf", kStem + L"_1001OP_(P2).pdf",
                                            kStem + L"_1002.pdf", kStem + L"_1002OP_(P2).pdf"};
    for (const std::wstring& name : pdfs)
    {
        const fs::path pdf = Repository() / "PDF" / WideToPath(name);
        ASSERT_TRUE(fs::is_regular_file(pdf)) << pdf;
        EXPECT_EQ(ReadWithMuPdf(pdf.string()).pages, 1);
        EXPECT_TRUE(std::regex_search(PdfInfo(pdf.string()), std::regex(R"(Pages:\s+1\n)")));
    }
    EXPECT_EQ(ReadWithMuPdf((Repository() / "PDF" / WideToPath(pdfs[0])).string()).text.find("Portada") !=
                  std::string::npos,
              true);
    // The PDFs live as long as the order object, so the checks above have to come before this
    // line. Destroying the order empties the folder.
    order.reset();
    EXPECT_TRUE(fs::is_empty(Repository() / "PDF")) << "the order takes its PDFs with it";
}

TEST_F(Behaviour, AFinalCheckInDeletesTheAnnotationsSideFile)
{
    CheckOut();
    const fs::path sideFile = folder_ / "annotations.mvl";
    WriteWholeFile(sideFile, "x");
    workflow_->annotationSideFile = [&sideFile](KivraDocument&) { return PathToWide(sideFile); };
    EXPECT_FALSE(RunCheckin({kPage1, kPage2})->HasError());
    EXPECT_FALSE(fs::exists(sideFile));
}

TEST_F(BehaviourOptimised, AnOptimisedCopyIsListedOnlyWhenItWasMade)
{
    for (const bool made : {true, false})
    {
        SCOPED_TRACE(made);
        // Each round starts afresh, so the requests and files of the first cannot be counted in
        // the second.
        Restart();
        CheckOut();
        int calls = 0;
        // Plays the optimiser: it either copies the PDF to the target and reports success, or
        // writes nothing and reports failure. The value 40 from the settings arrives both as
        // resolution and as quality.
        workflow_->optimizePdf = [&calls, made](const std::wstring& source, const std::wstring& target,
                                                int resolution, int quality)
        {
            ++calls;
            EXPECT_EQ(resolution, 40);
            EXPECT_EQ(quality, 40);
            if (made)
                fs::copy_file(WideToPath(source), WideToPath(target));
            return made;
        };
        EXPECT_FALSE(RunCheckin({kPage1})->HasError());
        EXPECT_EQ(calls, 2) << "the server asks for every page";
        auto previews = Previews();
        using Preview = decltype(previews)::value_type;
        // Two pages with two PDFs each make 4, and one optimised copy per page brings that to 6.
        // The optimised copy follows its page's plain PDF, so when it was not made the second
        // place falls to the "OP_(P2)" file.
        EXPECT_EQ(previews.size(), made ? 6u : 4u);
        const Preview second = made ? Preview{kPage1, 3, 1, kStem + L"_1001LR.pdf"}
                                    : Preview{kPage1, 2, 2, kStem + L"_1001OP_(P2).pdf"};
        EXPECT_EQ(previews.at(1), second);
        const auto uploads = Uploads();
        EXPECT_EQ(std::count(uploads.begin(), uploads.end(), kStem + L"_1001LR.pdf"), made ? 1 : 0);
    }
}

TEST_F(BehaviourWithoutWorkflow, NoPagePdfsWithoutTheCheckInWorkflow)
{
    CheckOut();
    EXPECT_FALSE(RunCheckin({kPage1, kPage2})->HasError());
    EXPECT_TRUE(Previews().empty());
    // The document itself is still uploaded; only the page PDFs and their previews drop out.
    EXPECT_EQ(Uploads(), std::vector<std::wstring>{kStem + L".indd"});
}

TEST_F(Behaviour, StrayBoxesGoFromPagesNotWhollyCheckedOut)
{
    CheckOut({kPageEI2}); // page 2's own entity: layout only
    // Entity 0 makes a box that belongs to no entity. One goes on page 1, which is wholly checked
    // out, and one on page 2, where only the layout is.
    const host::UID strayOnPage1 = AddTextFrame(1, 0, u"nadie");
    const host::UID strayOnPage2 = AddTextFrame(2, 0, u"nadie");
    const host::UID article = AddTextFrame(2, kArticle, u"texto");
    ASSERT_TRUE(doc_.Save());
    EXPECT_FALSE(RunCheckin({kPage1, kPage2}, true)->HasError());
    // On page 1 the stray box is adopted by the page's entity, and on page 2 it is deleted. The
    // article's box on page 2 stays because it has an entity of its own.
    EXPECT_TRUE(hostDoc_->Contains(strayOnPage1));
    EXPECT_EQ(KivraPageItem(hostDoc_, strayOnPage1).GetEIId(), kPageEI1) << "it became the page's own box";
    EXPECT_FALSE(hostDoc_->Contains(strayOnPage2));
    EXPECT_TRUE(hostDoc_->Contains(article));
}

TEST_F(Behaviour, ContentFilesAreListedAndTheOnesOfTheTemporaryFolderUploaded)
{
    CheckOut();
    const fs::path temp = Repository() / "Temp";
    WriteWholeFile(temp / "a.xml", "<a/>");
    WriteWholeFile(temp / "escape.xml", "<outside/>");
    // The last number of each entry decides what happens to it: with 1 it is listed as uploaded,
    // with 2 it is listed with NotUploaded set, and with 3 it is left out of the request, as c.xml
    // shows.
    Tarvo().ContentManager().SetContentFiles({{11, 4, L"a.xml", 1},
                                              {12, 4, L"missing.xml", 1},
                                              {13, 5, L"b.xml", 2},
                                              {14, 6, L"c.xml", 3},
                                              {15, 4, L"../Temp/escape.xml", 1}});
    EXPECT_FALSE(RunCheckin({kPage1}, true)->HasError());
    const auto uploads = Uploads();
    ASSERT_GE(uploads.size(), 2u);
    // The document comes first among the uploads and the content files follow it.
    EXPECT_EQ(uploads[1], L"a.xml");
    // The file exists in the temporary folder, so a count of 0 is not due to its absence. Its
    // entry is listed in the request all the same.
    EXPECT_EQ(std::count(uploads.begin(), uploads.end(), L"escape.xml"), 0);
    std::vector<std::tuple<int32_t, int32_t, std::wstring, bool>> listed;
    const RecordedRequest checkIn = LastRequest(SCCheckIn::kCode);
    for (const WireItem& file : wire::Get(checkIn.params, SCCheckIn::ContentFiles))
        listed.emplace_back(
            wire::Get(file, SDContentFile::ContentId), wire::Get(file, SDContentFile::ContentType),
            wire::Get(file, SDContentFile::FileName), wire::Get(file, SDContentFile::NotUploaded));
    EXPECT_EQ(listed, (decltype(listed){{11, 4, L"a.xml", false},
                                        {12, 4, L"missing.xml", false},
                                        {13, 5, L"b.xml", true},
                                        {15, 4, L"../Temp/escape.xml", false}}));
}

// What the check-in marks in an entity's content (an inline picture of the photo's entity in the
// article's frame) goes with it and is no edit of the user's: another open document that holds the
// photo's entity is not made modified, so closing it asks nothing.
TEST_F(Behaviour, ItsMarksInAnEntitysContentMakeNoOtherOpenDocumentModified)
{
    CheckOut();
    ASSERT_TRUE(Tarvo().ContentManager().PutContentEntity(6, kPhoto, "<EI><CONTENT>foto</CONTENT></EI>"));
    host::Document& page = *hostDoc_;
    const host::UID frame = AddTextFrame(1, kArticle, u"abcdefgh");
    NorlaVrellItemData(KivraPageItem(&page, host::TextStories::CreateInlineFrame(
                                                page, host::TextStories::GetStory(page, frame), 2,
                                                {0, 0, 10, 10}, host::FrameContent::Graphic)))
        .SetEIId(kPhoto);
    host::Document& other = App().NewDocument(L"Otra", 1);
    NorlaVrellItemData(
        KivraPageItem(&other, other.CreateFrame(other.GetSpreads().front(), other.GetLayers().front(),
                                                {20, 20, 80, 40}, host::FrameContent::Graphic)))
        .SetEIId(kPhoto);
    // Saving clears the modified state left by adding the frame, so a change seen at the end can
    // only come from the check-in.
    App().SaveDocumentAs(other, juce::File((Repository() / "otra.tdoc").string()));
    // Brings the checked-out page back to the front after the second document was created.
    App().SetFrontDocument(&page);
    ASSERT_FALSE(other.IsModified());

    EXPECT_FALSE(RunCheckin({kPage1}, true)->HasError());
    ContentRecord* photo = Tarvo().ContentManager().GetContentRecord(6, kPhoto, 1, 0);
    ASSERT_NE(photo, nullptr);
    const auto* content = static_cast<const xercesc::DOMElement*>(
        photo->GetDocument()->getElementsByTagName(u"CONTENT")->item(0));
    // Without this check the last one could pass for the wrong reason, namely that the check-in
    // had marked nothing.
    EXPECT_TRUE(content->hasAttribute(u"inlineUID")) << "the check-in marked the inline picture in it";
    // The record obtained above has to be given back by hand.
    ReleaseContentRecord(photo);
    EXPECT_FALSE(other.IsModified());
}

TEST_F(Behaviour, AFailedContentUploadStopsBeforeThePdfs)
{
    CheckOut();
    const fs::path temp = Repository() / "Temp";
    WriteWholeFile(temp / "a.xml", "<a/>");
    WriteWholeFile(temp / "b.xml", "<b/>");
    Tarvo().ContentManager().SetContentFiles({{11, 4, L"a.xml", 1}, {12, 4, L"b.xml", 1}});
    // Only a.xml is refused. The upload of b.xml is still attempted, and the order stops after the
    // content files with the server's error code.
    StandInServer().SetHandler(SCUploadFile::kCode,
                               [](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                               {
                                   if (wire::Get(request.params, SCUploadFile::File)->name == L"a.xml")
                                       reply.error = {ERR_UPDATEDB, L"Disk full"};
                               });
    const auto order = RunCheckin({kPage1, kPage2});
    EXPECT_EQ(order->GetErrorCode(), ERR_UPDATEDB);
    EXPECT_EQ(Uploads(), (std::vector<std::wstring>{kStem + L".indd", L"a.xml", L"b.xml"}));
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 0);
    // The failed order sends no check-in but does send one unlock.
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 1);
}

TEST_F(Behaviour, BackupCopiesAreNumbered)
{
    CheckOut();
    EXPECT_FALSE(RunCheckin({kPage1}, true)->HasError());
    // A second check-in is possible because a revision keeps the check-out. The next free number
    // goes to the new copy, and the earlier one is not overwritten.
    EXPECT_FALSE(RunCheckin({kPage1}, true)->HasError());
    EXPECT_EQ(BackupCopies(), (std::vector<std::wstring>{kStem + L"-1.indd", kStem + L"-2.indd"}));
}

TEST_F(BehaviourPruning, OnlyTheNewestBackupsStay)
{
    CheckOut();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(RunCheckin({kPage1}, true)->HasError());
    // Three revisions with a limit of two: copy 1 is deleted, and the numbers of the others do not
    // move.
    EXPECT_EQ(BackupCopies(), (std::vector<std::wstring>{kStem + L"-2.indd", kStem + L"-3.indd"}));
}

TEST_F(Behaviour, AWaitingRequesterIsAnsweredWhenAStepThrows)
{
    CheckOut();
    workflow_->processContent = [](KivraDocument&, const std::wstring&)
    { throw std::runtime_error("content blew up"); };
    KivraODepositarPagina order(true, false, true, true);
    order.AddPage(kPage1);
    // Wait runs on another thread because Run occupies this one. The future is declared after the
    // order, so its destructor, which waits for that thread, runs before the order is destroyed.
    auto answered = std::async(std::launch::async, [&order] { order.Wait(); });
    order.Run();
    // The time limit turns a requester that is never answered into a failed assertion here.
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The exception does not leave Run; it becomes an internal error that carries the exception's
    // own text.
    EXPECT_EQ(order.GetErrorCode(), ERR_ERROR_INTERNO);
    EXPECT_EQ(order.GetMessage(), L"content blew up");
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 0);
}
