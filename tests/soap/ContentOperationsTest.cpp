// Whole workflows against the stand-in server and its demo fixture, through the operation
// classes and the server call, over loopback: check-out, download, synchronisation, check-in and
// versions; locks between users and undoing a check-out; importing a document; styles documents;
// libraries; pages, previews and virtual paths; presets. Each test works on objects of its own.
#include "tests/soap/ServerAccessTestSupport.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckinDocStyles.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutDocStyles.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCDeleteLibraries.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCDownloadDocVersion.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/Commands/SCExportGroup.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetDocumentInfo.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetObjectPages.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCGetObjectVersion.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCImportLibraries.h"
#include "soap/Commands/SCModifyPageOrder.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "tests/support/HostFileBytes.h"
#include "tests/support/TempFolder.h"

#include <optional>

#include <gtest/gtest.h>

namespace
{
// Two different users of the demo fixture. The fixture class starts as kAna; kEva is the second
// user, whom the first one's locks must hold off.
constexpr int32_t kAna = 5;
constexpr int32_t kEva = 2;

class ContentOperationsTest : public testing::Test
{
protected:
    ContentOperationsTest() { SignIn(kAna); }

    // The session of another user from now on.
    void SignIn(int32_t userId)
    {
        // The old session ends before the new one is built, so two never exist side by side. What
        // the server holds, such as locks and versions, outlives the switch, and the tests of two
        // users depend on that.
        session_.reset();
        auto settings = SessionFixture::DefaultSettings();
        settings.userId = userId;
        session_.emplace(settings);
    }

    // Sends the command over the test's lease, so its answer can be read until the test ends;
    // files of the answer land in the download folder.
    bool Send(SoapCommand& command)
    {
        // The context lives only for this call; the files it saved stay in the download folder,
        // where Downloaded reads them.
        SoapUserContext transfer;
        transfer.SetTargetFolder(downloads_.Path().wstring());
        return call_.Perform(command, &transfer, false);
    }
    void ExpectSent(SoapCommand& command)
    {
        // ASSERT_TRUE leaves only this helper, not the calling test. After a refused command the
        // test goes on, with the failure and the server's error text recorded.
        ASSERT_TRUE(Send(command)) << WideToUtf8(command.GetCommandName()) << ": " << command.GetErrorCode()
                                   << " " << WideToUtf8(command.GetErrorText());
    }
    std::string Downloaded(const std::wstring& name) const
    {
        // Reads what lies under the name now. A later answer with a file of the same name replaces
        // it, so earlier bytes have to be kept in a variable.
        return ReadWholeFile(downloads_ / WideToUtf8(name));
    }
    // A local file to send.
    std::wstring Local(const std::string& name, const std::string& bytes)
    {
        // A second call with the same name writes over the first file. The path returned is the
        // full one, while the server later knows the file by its name alone.
        WriteWholeFile(uploads_ / name, bytes);
        return (uploads_ / name).wstring();
    }

    // Checks the pages out to the signed-in user, layout and content.
    void CheckOutPages(SCCheckOut& checkOut, const std::vector<int32_t>& pageIds)
    {
        // The caller supplies the command and reads the documents from it afterwards, so it must
        // be a fresh one: page ids are appended to those already there.
        checkOut.Set(SCCheckOut::CheckOutLayout, true);
        checkOut.Set(SCCheckOut::CheckOutContent, true);
        for (int32_t pageId : pageIds)
            checkOut.Append(SCCheckOut::PageIds, pageId);
        ExpectSent(checkOut);
    }
    // The synchronisation of the document at version 1 as a check-in sends it: its pages in page
    // order, named by their numbers from the first one's, the first page moving to the stage.
    static void FillSync(SCSyncDocPages& sync, int32_t documentId, const std::vector<int32_t>& pageIds,
                         int32_t firstName, int32_t firstPageStage)
    {
        sync.Set(SCSyncDocPages::DocumentId, documentId);
        // The version is fixed, so the document must still be at version 1 on the server when this
        // is sent.
        sync.Set(SCSyncDocPages::DocumentVersion, 1);
        for (std::size_t k = 0; k < pageIds.size(); ++k)
        {
            SDInfoSyncDocPages page;
            // Page numbers count from 1. For pages {1003, 1004} and a first name of 3, page 1003
            // is number 1 with the name "3", and page 1004 is number 2 with the name "4".
            page.Set(SDInfoSyncDocPages::PageNumber, static_cast<int32_t>(k + 1));
            page.Set(SDInfoSyncDocPages::PageId, pageIds[k]);
            page.Set(SDInfoSyncDocPages::PageName, std::to_wstring(firstName + static_cast<int32_t>(k)));
            // Only the first page gets a new stage; for the others the field stays unset, so they
            // ask for no move.
            if (k == 0)
                page.Set(SDInfoSyncDocPages::NewStageId, firstPageStage);
            sync.Append(SCSyncDocPages::Pages, page);
        }
    }
    // Uploads the bytes as the document's file of that name and checks the document in with the
    // command (its other parameters set by the caller).
    void UploadAndCheckIn(SCCheckIn& checkIn, int32_t documentId, const std::string& name,
                          const std::string& bytes)
    {
        // Two commands in a fixed order: the upload brings the bytes, then the check-in refers to
        // them. The file reference must equal the uploaded file's name, or the check-in is refused
        // as in AnotherUsersCheckOutIsRefusedUntilTheFirstIsUndone.
        SCUploadFile upload;
        upload.SetFile(SCUploadFile::File, Local(name, bytes), SCUploadFile::kPageDocumentType);
        ExpectSent(upload);
        SDInfoDoc sent;
        sent.Set(SDInfoDoc::DocumentId, documentId);
        sent.Set(SDInfoDoc::FileReference, Utf8ToWide(name));
        sent.Set(SDInfoDoc::DocumentKind, 1);
        checkIn.Set(SCCheckIn::Document, sent);
        ExpectSent(checkIn);
    }

    static std::vector<int32_t> PageIds(const SCGetObjectPages& command)
    {
        std::vector<int32_t> ids;
        for (int k = 0; k < command.Count(SCGetObjectPages::Pages); ++k)
        {
            SOPage page;
            // An element that cannot be read as a page is left out, so the list may be shorter
            // than the count.
            if (command.GetElement(SCGetObjectPages::Pages, k, page))
                ids.push_back(page.Get(SOPage::Id));
        }
        return ids;
    }
    // The pages that belong to an object of the given kind, in the order the server lists them;
    // the test that moves a page relies on that order.
    std::vector<int32_t> PagesOf(int32_t kind, int32_t id)
    {
        SCGetObjectPages command;
        SDObject object;
        object.Set(SDObject::ObjectId, id);
        object.Set(SDObject::ObjectKind, kind);
        command.Append(SCGetObjectPages::Objects, object);
        EXPECT_TRUE(Send(command));
        return PageIds(command);
    }
    SOPage Page(int32_t pageId)
    {
        SCGetObjectPages command;
        SDObject object;
        object.Set(SDObject::ObjectId, pageId);
        object.Set(SDObject::ObjectKind, SOPage::kKind);
        command.Append(SCGetObjectPages::Objects, object);
        SOPage page;
        // The page is read only if the command succeeded. Otherwise the failure is recorded and
        // the caller gets an empty record.
        EXPECT_TRUE(Send(command) && command.GetElement(SCGetObjectPages::Pages, 0, page));
        return page;
    }
    // The kind is needed beside the id because ids are unique only within a kind: 2 is a library
    // in one test and a publication instance in another.
    int32_t VersionOf(int32_t id, int32_t kind)
    {
        SCGetObjectVersion command;
        command.Set(SCGetObjectVersion::ObjectId, id);
        command.Set(SCGetObjectVersion::ObjectKind, kind);
        EXPECT_TRUE(Send(command));
        return command.Get(SCGetObjectVersion::Version);
    }

    // Declared before call_, so that it is destroyed after it and the call never outlives the
    // session it works with.
    std::optional<SessionFixture> session_;
    TarvoServerCall call_;
    TempFolder downloads_{"tarvo-downloads"};
    TempFolder uploads_{"tarvo-uploads"};
};
} // namespace

TEST_F(ContentOperationsTest, CheckOutDownloadSynchroniseCheckInAndVersions)
{
    SCCheckOut checkOut;
    CheckOutPages(checkOut, {1003});
    // One page was asked for, but the answer is its whole document with both pages; only the
    // entity of the requested page is marked as checked out.
    ASSERT_EQ(checkOut.Count(SCCheckOut::Documents), 1);
    SDInfoDoc document;
    ASSERT_TRUE(checkOut.GetElement(SCCheckOut::Documents, 0, document));
    EXPECT_EQ(document.Get(SDInfoDoc::DocumentId), 101);
    EXPECT_EQ(document.Get(SDInfoDoc::Version), 1);
    EXPECT_EQ(document.Get(SDInfoDoc::HandedVersion), 0);
    EXPECT_EQ(document.Get(SDInfoDoc::CEId), 1);
    EXPECT_EQ(document.Get(SDInfoDoc::StylesFileReference), L"estilos-diario.indd");
    ASSERT_EQ(document.Count(SDInfoDoc::Pages), 2);
    SDInfoEI pageEntity;
    ASSERT_TRUE(document.GetElement(SDInfoDoc::EIs, 0, pageEntity));
    EXPECT_EQ(pageEntity.Get(SDInfoEI::EIId), 2003);
    EXPECT_TRUE(pageEntity.Get(SDInfoEI::LayoutCheckedOut));
    EXPECT_TRUE(pageEntity.Get(SDInfoEI::ContentCheckedOut));
    SDInfoEI otherPage;
    ASSERT_TRUE(document.GetElement(SDInfoDoc::EIs, 1, otherPage));
    EXPECT_FALSE(otherPage.Get(SDInfoEI::LayoutCheckedOut));
    // The lock is also visible in the page object, which gives the holder's name and not the id.
    EXPECT_EQ(Page(1003).Get(SOPage::LayoutCheckedOutBy), L"Ana Ruiz");

    const std::wstring reference = document.Get(SDInfoDoc::FileReference);
    SCDownloadDoc download;
    download.Set(SCDownloadDoc::FileReference, reference);
    download.Set(SCDownloadDoc::DocumentKind, 1);
    ExpectSent(download);
    // Kept in memory because later downloads may replace the file on disk; it is compared with the
    // stored version 1 further down.
    const std::string original = Downloaded(reference);
    EXPECT_TRUE(IsHostFileBytes(original));

    SCSyncDocPages sync;
    FillSync(sync, 101, {1003, 1004}, 3, 12);
    ExpectSent(sync);
    ASSERT_EQ(sync.Count(SCSyncDocPages::SyncedPages), 2);
    SDInfoSyncDocPages synced;
    // Index 1 is page 1004, whose number and name already matched, so the server reports no change
    // for it and gives its entity, 2004.
    ASSERT_TRUE(sync.GetElement(SCSyncDocPages::SyncedPages, 1, synced));
    EXPECT_EQ(synced.Get(SDInfoSyncDocPages::ChangeKind), 0);
    EXPECT_EQ(synced.Get(SDInfoSyncDocPages::EIId), 2004);
    SDInfoDoc newer;
    // The record is present only when the server holds a newer document than the version sent.
    // Version 1 is still current, so there is nothing to read.
    EXPECT_FALSE(sync.GetRecord(SCSyncDocPages::NewerVersion, newer));

    SCCheckIn checkIn;
    // Entity 2003, that of page 1003, is given back with both parts that were checked out.
    SDInfoEI returned;
    returned.Set(SDInfoEI::EIId, 2003);
    returned.Set(SDInfoEI::LayoutCheckedOut, true);
    returned.Set(SDInfoEI::ContentCheckedOut, true);
    checkIn.Append(SCCheckIn::Entities, returned);
    checkIn.Set(SCCheckIn::Item11, 2);
    UploadAndCheckIn(checkIn, 101, "p101(00001).indd", "checked-in layout");
    SDInfoDoc checkedIn;
    ASSERT_TRUE(checkIn.GetRecord(SCCheckIn::CheckedIn, checkedIn));
    // The check-in of new bytes raises the version from 1 to 2.
    EXPECT_EQ(checkedIn.Get(SDInfoDoc::Version), 2);

    const SOPage page = Page(1003);
    EXPECT_EQ(page.Get(SOPage::LayoutCheckedOutBy), L"");
    // Stage 12 was chosen in the synchronisation above and is in force after the check-in.
    // TheStagesASynchronisationChoosesWaitForItsCheckInAndGoWithAnUnlock shows that it waits until
    // then.
    EXPECT_EQ(page.Get(SOPage::PageStageId), 12);
    EXPECT_EQ(VersionOf(1003, SOPage::kKind), 2);
    SCGetDocumentInfo info;
    info.Set(SCGetDocumentInfo::DocumentId, 101);
    ExpectSent(info);
    EXPECT_EQ(info.Get(SCGetDocumentInfo::State), 1);
    EXPECT_EQ(info.Get(SCGetDocumentInfo::Version), 2);

    // Both pairs must have the same type for the braced list to be deduced, hence the explicit
    // std::string in the second. The first check-in must not have changed the bytes of version 1.
    for (const auto& [version, bytes] :
         {std::pair{1, original}, std::pair{2, std::string("checked-in layout")}})
    {
        SCDownloadDocVersion old;
        old.Set(SCDownloadDocVersion::DocumentId, 101);
        old.Set(SCDownloadDocVersion::Version, version);
        ExpectSent(old);
        EXPECT_EQ(Downloaded(old.Get(SCDownloadDocVersion::File)), bytes) << "version " << version;
        EXPECT_NE(old.Get(SCDownloadDocVersion::Item2Text).find(L"(v" + std::to_wstring(version) + L")"),
                  std::wstring::npos);
    }
    SCGetLastDocument last;
    last.Set(SCGetLastDocument::DocumentId, 101);
    // The version sent is the one the client holds. As 1 is behind the current 2, the answer
    // carries the latest document together with its file.
    last.Set(SCGetLastDocument::Version, 1);
    ExpectSent(last);
    SDInfoDoc latest;
    ASSERT_TRUE(last.GetRecord(SCGetLastDocument::Document, latest));
    EXPECT_EQ(latest.Get(SDInfoDoc::Version), 2);
    EXPECT_EQ(Downloaded(latest.Get(SDInfoDoc::File)), "checked-in layout");
}

TEST_F(ContentOperationsTest, AnotherUsersCheckOutIsRefusedUntilTheFirstIsUndone)
{
    SCCheckOut mine;
    mine.Set(SCCheckOut::CheckOutLayout, true);
    mine.Append(SCCheckOut::PageIds, 1005);
    ExpectSent(mine);

    SignIn(kEva);
    SCCheckOut refused;
    refused.Set(SCCheckOut::CheckOutLayout, true);
    // Page 1006 is another page of the document that holds page 1005. The first user's layout
    // check-out covers the layout of the whole document, so this one is refused too.
    refused.Append(SCCheckOut::PageIds, 1006);
    EXPECT_FALSE(Send(refused));
    EXPECT_EQ(refused.GetErrorCode(), ERR_CHECKOUTDOC);
    // The error text must name the holder, so that the refused user knows whom to ask.
    EXPECT_NE(refused.GetErrorText().find(L"Ana Ruiz"), std::wstring::npos);
    SCCheckOut readOnly;
    // A read-only check-out takes no lock and therefore succeeds beside the other user's; the
    // entity comes back without the checked-out mark.
    readOnly.Set(SCCheckOut::ReadOnly, true);
    readOnly.Append(SCCheckOut::PageIds, 1006);
    ExpectSent(readOnly);
    SDInfoDoc copy;
    SDInfoEI entity;
    ASSERT_TRUE(readOnly.GetElement(SCCheckOut::Documents, 0, copy) &&
                copy.GetElement(SDInfoDoc::EIs, 0, entity));
    EXPECT_FALSE(entity.Get(SDInfoEI::LayoutCheckedOut));
    SCUndoCheckOut notHers;
    notHers.Append(SCUndoCheckOut::EntityIds, 2005);
    // Only the holder may undo a check-out: the second user's attempt on entity 2005 is refused
    // and the lock stays.
    EXPECT_FALSE(Send(notHers));

    SignIn(kAna);
    SCCheckIn withoutUpload;
    SDInfoDoc sent;
    sent.Set(SDInfoDoc::DocumentId, 102);
    // No upload came before, so the server has no file of this name. The refused check-in must
    // leave the check-out in place, since the undo below still needs it.
    sent.Set(SDInfoDoc::FileReference, L"never-uploaded.indd");
    withoutUpload.Set(SCCheckIn::Document, sent);
    EXPECT_FALSE(Send(withoutUpload));
    EXPECT_EQ(withoutUpload.GetErrorCode(), ERR_FICHERO_NO_EXISTE);
    SCUndoCheckOut undo;
    // An undo names entities, not pages: 2005 is the entity of page 1005.
    undo.Append(SCUndoCheckOut::EntityIds, 2005);
    undo.Set(SCUndoCheckOut::Item3, 1);
    ExpectSent(undo);

    SignIn(kEva);
    // The same request that was refused above now succeeds, which shows that the undo freed the
    // whole document.
    SCCheckOut now;
    now.Set(SCCheckOut::CheckOutLayout, true);
    now.Append(SCCheckOut::PageIds, 1006);
    ExpectSent(now);
    // The second user gives up the lock as well, so the document ends the test free.
    SCUndoCheckOut release;
    release.Append(SCUndoCheckOut::EntityIds, 2006);
    ExpectSent(release);
}

TEST_F(ContentOperationsTest, TheStagesASynchronisationChoosesWaitForItsCheckInAndGoWithAnUnlock)
{
    // Page 1001 (Cerrada) and its entity 2001 of document 100, checked out.
    SCCheckOut checkOut;
    CheckOutPages(checkOut, {1001});
    // The stages the server gives the page and the entity now.
    const auto stages = [this]
    {
        // Each call asks the server afresh, so the values compared later are the server's present
        // ones. The page is asked first and the entity second, which fixes the order of the
        // result.
        SCGetObjectStageInfo query;
        for (const auto& [kind, id] : {std::pair{SOPage::kKind, 1001}, std::pair{SOInfEntity::kKind, 2001}})
        {
            SDObjectStageInfo object;
            object.Set(SDObjectStageInfo::ObjectKind, kind);
            object.Set(SDObjectStageInfo::ObjectId, id);
            query.Append(SCGetObjectStageInfo::Objects, object);
        }
        std::vector<int32_t> found;
        SDObjectStageInfo answer;
        // The query is sent before each element is read, so it goes out once more for every index;
        // the loop ends at the first index without a stage or at a failed send.
        for (int k = 0; Send(query) && query.GetElement(SCGetObjectStageInfo::Stages, k, answer); ++k)
            found.push_back(answer.Get(SDObjectStageInfo::StageId));
        return found;
    };
    const std::vector<int32_t> before = stages();
    // The page starts in stage 13 and the entity in 40. The synchronisation asks for 14 and 41, so
    // any early move would show.
    ASSERT_EQ(before, (std::vector<int32_t>{13, 40}));
    const auto synchronise = [this]
    {
        SCSyncDocPages sync;
        FillSync(sync, 100, {1001, 1002}, 1, 14);
        SDInfoStage entity;
        entity.Set(SDInfoStage::EIId, 2001);
        entity.Set(SDInfoStage::NewStageId, 41);
        // Entity stages travel in a list of their own, beside the page stage that FillSync sets.
        sync.Append(SCSyncDocPages::EntityStages, entity);
        ExpectSent(sync);
    };

    // The check-in whose upload never came ends with the unlock: nothing moved.
    synchronise();
    EXPECT_EQ(stages(), before) << "held until the check-in";
    SCUnlockDocument unlock;
    // The unlock ends the check-out without a new version and drops the stages that were waiting.
    // The document is still at version 1, so the same synchronisation can be sent again.
    unlock.Append(SCUnlockDocument::DocumentIds, 100);
    ExpectSent(unlock);
    EXPECT_EQ(stages(), before);

    // The next one lands: both move.
    synchronise();
    SCCheckIn checkIn;
    // The check-in names no stage itself: the values 14 and 41 come from the synchronisation the
    // server kept.
    UploadAndCheckIn(checkIn, 100, "p100(00001).indd", "layout");
    EXPECT_EQ(stages(), (std::vector<int32_t>{14, 41}));
}

TEST_F(ContentOperationsTest, ImportRegistersADocumentWithItsPagesAndEntitiesCheckedOut)
{
    // Taken before the import, so that the new pages can be recognised by their position after the
    // old ones.
    const std::vector<int32_t> before = PagesOf(SOPubInstance::kKind, 2);
    SCRegisterDocPages command;
    command.Set(SCRegisterDocPages::Item0, 1);
    command.Set(SCRegisterDocPages::PubInstanceId, 2);
    command.Set(SCRegisterDocPages::DocumentName, L"Suplemento de motor");
    for (int32_t number : {1, 2})
    {
        SDInfoPages page;
        // Only a number is given; the server assigns the page ids, which are read from the answer
        // below.
        page.Set(SDInfoPages::PageNumber, number);
        command.Append(SCRegisterDocPages::Pages, page);
    }
    SDCreateEI found;
    // 77 is the sender's own number for the entity. The server repeats it in EIId and puts the id
    // it assigned in NewEIId, so the sender can match the two.
    found.Set(SDCreateEI::EIId, 77);
    command.Append(SCRegisterDocPages::Entities, found);
    ExpectSent(command);

    SDInfoDoc document;
    ASSERT_TRUE(command.GetRecord(SCRegisterDocPages::Document, document));
    const int32_t documentId = document.Get(SDInfoDoc::DocumentId);
    // 201 is the id of a styles document already in the fixture; a new document must get an id
    // beyond it.
    EXPECT_GT(documentId, 201);
    EXPECT_EQ(document.Get(SDInfoDoc::CEId), 1);
    EXPECT_EQ(document.Get(SDInfoDoc::PubInstanceId), 2);
    ASSERT_EQ(document.Count(SDInfoDoc::Pages), 2);
    // Two pages bring one entity each, and the entity sent with the request makes three.
    ASSERT_EQ(document.Count(SDInfoDoc::EIs), 3);
    SDCreateEI created;
    ASSERT_TRUE(command.GetElement(SCRegisterDocPages::CreatedEntities, 0, created));
    EXPECT_EQ(created.Get(SDCreateEI::EIId), 77);
    EXPECT_GT(created.Get(SDCreateEI::NewEIId), 0);
    EXPECT_EQ(command.Count(SCRegisterDocPages::PageLayouts), 2);
    SDArrayInfoEI entities;
    ASSERT_TRUE(command.GetRecord(SCRegisterDocPages::DocumentEntities, entities));
    SDInfoEI entity;
    // The two page entities come first, so index 2 is the entity that was sent as 77, now under
    // its new id.
    ASSERT_TRUE(entities.GetElement(SDArrayInfoEI::EIs, 2, entity));
    EXPECT_EQ(entity.Get(SDInfoEI::EIId), created.Get(SDCreateEI::NewEIId));
    EXPECT_TRUE(entity.Get(SDInfoEI::LayoutCheckedOut));

    const std::vector<int32_t> after = PagesOf(SOPubInstance::kKind, 2);
    ASSERT_EQ(after.size(), before.size() + 2);
    SDInfoPages first;
    ASSERT_TRUE(document.GetElement(SDInfoDoc::Pages, 0, first));
    // New pages are added after the existing ones, so the first of them stands at the index that
    // was the old size.
    EXPECT_EQ(after[before.size()], first.Get(SDInfoPages::PageId));
    EXPECT_EQ(Page(first.Get(SDInfoPages::PageId)).Get(SOPage::PageStageId), 10);

    // Its first check-in makes version 1.
    SCUploadFile upload;
    upload.SetFile(SCUploadFile::File, Local("suplemento.indd", "imported"), SCUploadFile::kPageDocumentType);
    ExpectSent(upload);
    // No check-out comes before this check-in, because the import has already left the new
    // document checked out to the user.
    SCCheckIn checkIn;
    SDInfoDoc sent;
    sent.Set(SDInfoDoc::DocumentId, documentId);
    sent.Set(SDInfoDoc::FileReference, L"suplemento.indd");
    checkIn.Set(SCCheckIn::Document, sent);
    ExpectSent(checkIn);
    EXPECT_EQ(VersionOf(documentId, SODocument::kKind), 1);
}

TEST_F(ContentOperationsTest, StylesDocumentsAreCheckedOutInAndDownloaded)
{
    SCCheckoutDocStyles checkOut;
    checkOut.Append(SCCheckoutDocStyles::StylesDocumentIds, 201);
    ExpectSent(checkOut);
    SDDocStyle styles;
    ASSERT_TRUE(checkOut.GetElement(SCCheckoutDocStyles::StylesDocuments, 0, styles));
    EXPECT_EQ(styles.Get(SDDocStyle::File), L"estilos-revista.indd");
    // The check-out brings the file along, so no separate download is needed.
    EXPECT_TRUE(IsHostFileBytes(Downloaded(L"estilos-revista.indd")));
    // The later checks compare with this value and not with a fixed number, so they hold whatever
    // version the fixture starts with.
    const int32_t version = VersionOf(201, SODocument::kKind);

    SignIn(kEva);
    SCCheckoutDocStyles refused;
    refused.Append(SCCheckoutDocStyles::StylesDocumentIds, 201);
    EXPECT_FALSE(Send(refused));
    EXPECT_EQ(refused.GetErrorCode(), ERR_CHECKOUTDOC);

    SignIn(kAna);
    SCCheckinDocStyles checkIn;
    SDDocStyle changed;
    changed.Set(SDDocStyle::StylesDocumentId, 201);
    // The file travels inside the check-in command itself; styles documents need no SCUploadFile
    // beforehand.
    changed.SetFile(SDDocStyle::File, Local("estilos-revista.indd", "new styles"),
                    SDDocStyle::kAttachmentType);
    checkIn.Append(SCCheckinDocStyles::StylesDocuments, changed);
    ExpectSent(checkIn);
    EXPECT_EQ(VersionOf(201, SODocument::kKind), version + 1);

    SignIn(kEva);
    SCDownloadDocStyles download;
    download.Append(SCDownloadDocStyles::StylesDocumentIds, 201);
    // The second user reads the new styles without a check-out, so a download takes no lock and
    // needs none.
    ExpectSent(download);
    EXPECT_EQ(Downloaded(L"estilos-revista.indd"), "new styles");
    SCCheckoutDocStyles again;
    again.Append(SCCheckoutDocStyles::StylesDocumentIds, 201);
    // Succeeds now because the first user's check-in ended the lock that refused this user before.
    ExpectSent(again);
    SCCheckinDocStyles undo;
    SDDocStyle id;
    // An undo needs only the id; no file is attached, and the version checked below stays where
    // the real check-in left it.
    id.Set(SDDocStyle::StylesDocumentId, 201);
    undo.Append(SCCheckinDocStyles::StylesDocuments, id);
    undo.Set(SCCheckinDocStyles::UndoCheckOut, true);
    ExpectSent(undo);
    EXPECT_EQ(VersionOf(201, SODocument::kKind), version + 1);

    SCCheckoutDocStyles missing;
    missing.Append(SCCheckoutDocStyles::StylesDocumentIds, 100); // a layout document
    EXPECT_FALSE(Send(missing));
    // A document that exists but holds no styles gets its own error code, distinct from that of a
    // locked one.
    EXPECT_EQ(missing.GetErrorCode(), ERR_DOCSTYLENOTEXISTS);
}

TEST_F(ContentOperationsTest, LibrariesAreListedCheckedOutInImportedAndDeleted)
{
    // Asks the server anew at every call and gives id, name and holder of each library, with a
    // holder of 0 for a free one.
    auto libraries = [this]
    {
        SCGetLibraries command;
        EXPECT_TRUE(Send(command));
        std::map<int32_t, std::pair<std::wstring, int32_t>> found;
        for (int k = 0; k < command.Count(SCGetLibraries::Libraries); ++k)
        {
            const auto object = command.GetObject(SCGetLibraries::Libraries, k);
            // The raw pointer is valid only while the object beside it is alive, so what is needed
            // is copied into the map. Objects of another class are passed over.
            const auto* library = dynamic_cast<const SOLibrary*>(object.get());
            if (library != nullptr)
                found[library->Get(SOBase::Id)] = {library->Get(SOLibrary::Name),
                                                   library->Get(SOLibrary::CheckedOutByUserId)};
        }
        return found;
    };
    EXPECT_EQ(libraries().at(1).first, L"Elementos del diario");

    SCCheckoutLibraries checkOut;
    checkOut.Append(SCCheckoutLibraries::LibraryIds, 2);
    ExpectSent(checkOut);
    SDLibrary library;
    ASSERT_TRUE(checkOut.GetElement(SCCheckoutLibraries::Libraries, 0, library));
    EXPECT_TRUE(IsHostFileBytes(Downloaded(library.Get(SDLibrary::File))));
    // The checked-out library comes back as a changed object, so the client's views follow.
    const SDUpdateGroup group(checkOut.GetUpdateGroup());
    ASSERT_EQ(group.Count(SDUpdateGroup::Changed), 1);
    // Both counts are checked through their sum: a check-out must not report the library as added
    // or removed.
    EXPECT_EQ(group.Count(SDUpdateGroup::Added) + group.Count(SDUpdateGroup::Removed), 0);
    const auto changedObject = group.GetObjectAt(SDUpdateGroup::Changed, 0);
    ASSERT_NE(dynamic_cast<const SOLibrary*>(changedObject.get()), nullptr);
    EXPECT_EQ(changedObject->Get(SOBase::Id), 2);
    EXPECT_EQ(changedObject->Get(SOLibrary::CheckedOutByUserId), kAna);
    EXPECT_EQ(libraries().at(2).second, kAna);

    const int32_t version = VersionOf(2, SOLibrary::kKind);
    // A check-in as a new version keeps the library checked out to its user; a plain check-in
    // after it then ends the check-out.
    for (const bool asVersion : {true, false})
    {
        SCCheckinLibraries checkIn;
        SDLibrary changed;
        changed.Set(SDLibrary::Id, 2);
        changed.SetFile(SDLibrary::File, Local("publicidad.indl", "new library"), SDLibrary::kAttachmentType);
        checkIn.Append(SCCheckinLibraries::Libraries, changed);
        checkIn.Set(SCCheckinLibraries::NewVersion, asVersion);
        ExpectSent(checkIn);
        // Both kinds of check-in store new bytes and raise the version: the first pass gives
        // version + 1, the second version + 2.
        EXPECT_EQ(VersionOf(2, SOLibrary::kKind), version + (asVersion ? 1 : 2));
        EXPECT_EQ(libraries().at(2).second, asVersion ? kAna : 0) << asVersion;
        const SDUpdateGroup checkedIn(checkIn.GetUpdateGroup());
        ASSERT_EQ(checkedIn.Count(SDUpdateGroup::Changed), 1);
        // The update group must agree with the list fetched above, because clients refresh their
        // views from it without asking again.
        EXPECT_EQ(checkedIn.GetObjectAt(SDUpdateGroup::Changed, 0)->Get(SOLibrary::CheckedOutByUserId),
                  asVersion ? kAna : 0);
    }

    SCImportLibraries import;
    SDLibrary added;
    // A new library is sent without an id. The accented name also shows that the text survives the
    // trip there and back.
    added.Set(SDLibrary::Name, L"Infografías");
    added.SetFile(SDLibrary::File, Local("infografias.indl", "graphics"), SDLibrary::kAttachmentType);
    import.Append(SCImportLibraries::Libraries, added);
    ExpectSent(import);
    const auto withImported = libraries();
    // The server assigned the id, so the library is found by its name. 0 stands for not found, and
    // the assertion below keeps the delete from running with it.
    int32_t importedId = 0;
    for (const auto& [id, entry] : withImported)
        if (entry.first == L"Infografías")
            importedId = id;
    ASSERT_NE(importedId, 0);
    SCDeleteLibraries remove;
    remove.Append(SCDeleteLibraries::LibraryIds, importedId);
    ExpectSent(remove);
    EXPECT_EQ(libraries().count(importedId), 0u);

    SCGetAutoloadLibrary autoload;
    autoload.Set(SCGetAutoloadLibrary::UserId, kAna);
    ExpectSent(autoload);
    ASSERT_EQ(autoload.Count(SCGetAutoloadLibrary::LibraryIds), 1);
    EXPECT_EQ(autoload.GetAt(SCGetAutoloadLibrary::LibraryIds, 0), 1);
}

TEST_F(ContentOperationsTest, PagesPreviewsDocumentsAndVirtualPaths)
{
    EXPECT_EQ(PagesOf(SOPubInstance::kKind, 3), (std::vector<int32_t>{1009, 1010, 1011, 1012}));
    // Entity 3009 lies on one page only, so asking by entity gives that page and not its whole
    // publication.
    EXPECT_EQ(PagesOf(SOInfEntity::kKind, 3009), std::vector<int32_t>{1010});
    SCModifyPageOrder move;
    // The moved page goes between the two neighbours named: 1012 leaves the end and lands after
    // 1009, giving 1009, 1012, 1010, 1011.
    move.Set(SCModifyPageOrder::PreviousPageId, 1009);
    move.Set(SCModifyPageOrder::NextPageId, 1010);
    move.Append(SCModifyPageOrder::MovedPageIds, 1012);
    ExpectSent(move);
    EXPECT_EQ(PagesOf(SOPubInstance::kKind, 3), (std::vector<int32_t>{1009, 1012, 1010, 1011}));
    SCModifyPageOrder back;
    // With no next page set, the moved page goes behind 1011, to the end, which restores the first
    // order.
    back.Set(SCModifyPageOrder::PreviousPageId, 1011);
    back.Append(SCModifyPageOrder::MovedPageIds, 1012);
    ExpectSent(back);
    EXPECT_EQ(PagesOf(SOPubInstance::kKind, 3), (std::vector<int32_t>{1009, 1010, 1011, 1012}));

    SCGetPagesToCheckout toCheckOut;
    SDObject document;
    document.Set(SDObject::ObjectId, 104);
    document.Set(SDObject::ObjectKind, SODocument::kKind);
    toCheckOut.AddObject(document);
    ExpectSent(toCheckOut);
    // A document is given and its pages come back: 104 has four, the same four that are checked by
    // place and side below.
    EXPECT_EQ(toCheckOut.Count(SCGetPagesToCheckout::Pages), 4);

    SCDownloadPreview preview;
    preview.Set(SCDownloadPreview::ObjectId, 1009);
    preview.Set(SCDownloadPreview::ObjectKind, SOPage::kKind);
    ExpectSent(preview);
    // A PNG file begins with one byte that is not text, followed by the letters PNG, so the
    // comparison starts at index 1.
    EXPECT_EQ(Downloaded(preview.Get(SCDownloadPreview::File)).substr(1, 3), "PNG");
    // A document's preview is the PDF its object names; its pages face each other by their sides.
    SCDownloadPreview documentPreview;
    documentPreview.Set(SCDownloadPreview::ObjectId, 104);
    documentPreview.Set(SCDownloadPreview::ObjectKind, SODocument::kKind);
    documentPreview.Set(SCDownloadPreview::Item2, L"preview-104.pdf");
    ExpectSent(documentPreview);
    // The name sent in Item2 comes back in Item1, which ties the answer to the file that was asked
    // for.
    EXPECT_EQ(documentPreview.Get(SCDownloadPreview::Item1), L"preview-104.pdf");
    EXPECT_EQ(Downloaded(documentPreview.Get(SCDownloadPreview::File)).substr(0, 5), "%PDF-");
    SCGetObjectPages facing;
    SDObject ofDocument;
    ofDocument.Set(SDObject::ObjectId, 104);
    ofDocument.Set(SDObject::ObjectKind, SODocument::kKind);
    facing.Append(SCGetObjectPages::Objects, ofDocument);
    ExpectSent(facing);
    std::vector<std::pair<int32_t, int32_t>> placesAndSides;
    for (int k = 0; k < facing.Count(SCGetObjectPages::Pages); ++k)
        if (SOPage page; facing.GetElement(SCGetObjectPages::Pages, k, page))
            placesAndSides.emplace_back(page.Get(SOPage::DocumentPageCount), page.Get(SOPage::Item42));
    // Each pair is the place in the document and the side: places 1 and 3 have side 3, places 2
    // and 4 have side 2, so sides alternate from page to page.
    EXPECT_EQ(placesAndSides, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 2}, {3, 3}, {4, 2}}));

    SCGetDocuments documents;
    documents.Append(SCGetDocuments::DocumentIds, 100);
    ExpectSent(documents);
    SCGetDocuments::SDGDInfoDoc row;
    ASSERT_TRUE(documents.GetElement(SCGetDocuments::Documents, 0, row));
    EXPECT_EQ(row.Get(SDGDInfoDoc::PreviewResolution), 72);
    // The document's file arrives as an attachment of the same answer; the row gives the name
    // under which it was saved.
    EXPECT_TRUE(IsHostFileBytes(Downloaded(row.Get(SDGDInfoDoc::File))));
    SDArrayInfoEI entities;
    ASSERT_TRUE(documents.GetRecord(SCGetDocuments::Entities, entities));
    EXPECT_EQ(entities.Count(SDArrayInfoEI::EIs), 5);

    SCDownloadVirtualPath logo;
    logo.Set(SCDownloadVirtualPath::VirtualPathId, 1);
    logo.Set(SCDownloadVirtualPath::RelativePath, L"logos/logo-edn.png");
    ExpectSent(logo);
    // The answer names the file alone, without the folder "logos" that was part of the path asked
    // for.
    EXPECT_EQ(logo.Get(SCDownloadVirtualPath::File), L"logo-edn.png");
    // Three ways out of the folder: climbing at once, an absolute path, and climbing after a valid
    // start. In the last one the first ".." only cancels "logos" and the second leaves the folder.
    // All three get the answer of a file that does not exist.
    for (const wchar_t* outside :
         {L"../2/anuncios/faldon-1.png", L"/etc/passwd", L"logos/../../2/anuncios/faldon-1.png"})
    {
        SCDownloadVirtualPath refused;
        refused.Set(SCDownloadVirtualPath::VirtualPathId, 1);
        refused.Set(SCDownloadVirtualPath::RelativePath, outside);
        EXPECT_FALSE(Send(refused));
        EXPECT_EQ(refused.GetErrorCode(), ERR_FICHERO_NO_EXISTE);
    }
}

TEST_F(ContentOperationsTest, PresetsAndExportParameters)
{
    SCGetPresets all;
    // With no preset id set, the server returns all presets; with an id, as further down, just
    // that one.
    ExpectSent(all);
    ASSERT_EQ(all.Count(SCGetPresets::Presets), 2);
    SDPresetInfo preset;
    ASSERT_TRUE(all.GetElement(SCGetPresets::Presets, 0, preset));
    // Remembered because storing the content again must raise it by exactly one.
    const int32_t version = preset.Get(SDPresetInfo::Version);

    SCSetPresets store;
    store.Set(SCSetPresets::PresetId, 1);
    store.Set(SCSetPresets::Name, L"Prensa alta calidad");
    const std::string bytes = "<joboptions/>";
    // The content is passed as raw bytes with an explicit length, so it does not depend on a
    // terminating zero.
    store.Set(SCSetPresets::Content,
              std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ExpectSent(store);
    SCGetPresets one;
    one.Set(SCGetPresets::PresetId, 1);
    ExpectSent(one);
    ASSERT_EQ(one.Count(SCGetPresets::Presets), 1);
    ASSERT_TRUE(one.GetElement(SCGetPresets::Presets, 0, preset));
    EXPECT_EQ(preset.Get(SDPresetInfo::Version), version + 1);
    const auto content = preset.Get(SDPresetInfo::Content);
    EXPECT_EQ(std::string(content.begin(), content.end()), bytes);

    SCExportGroup group;
    group.Set(SCExportGroup::Item0, 1);
    group.Set(SCExportGroup::Item1, 6);
    ExpectSent(group);
    SDExportParam url;
    // Parameters are found by name and not by position. The value comes back as stored, with %id%
    // still in place for the client to fill in.
    ASSERT_TRUE(group.FindParameter(L"URL", url));
    EXPECT_EQ(url.Get(SDExportParam::Value), L"https://example.org/export/%id%");
}

TEST_F(ContentOperationsTest, PreferencesBelongToTheUserOfTheRequestsSession)
{
    const auto save = [&](const std::wstring& value)
    {
        SCSetUserPref command;
        // The command carries no user id: the server takes the user from the session, which is why
        // SignIn alone decides whose preference is written.
        command.AddPreference(SDUserPref::kComponentLayoutType, "Palette/List", value);
        ExpectSent(command);
    };
    const auto load = [&]
    {
        SCGetUserPref command;
        SDUserPref wanted;
        wanted.Set(SDUserPref::PreferenceType, SDUserPref::kComponentLayoutType);
        wanted.Set(SDUserPref::Key, L"Palette/List");
        command.Append(SCGetUserPref::Wanted, wanted);
        EXPECT_TRUE(Send(command));
        // The same type and key that were asked for select the value in the answer; a key without
        // a stored value gives an empty text, as seen for the second user.
        return command.GetValue(wanted);
    };
    save(L"<LAYOUT a=\"1\"/>");
    save(L"<LAYOUT a=\"2\"/>");
    // Saving again under the same type and key replaces the value and does not add a second one.
    EXPECT_EQ(load(), L"<LAYOUT a=\"2\"/>");
    SignIn(kEva);
    EXPECT_EQ(load(), L"");
    save(L"<LAYOUT eva=\"1\"/>");
    SignIn(kAna);
    // The first user's value outlives two changes of session and another user's save under the
    // same key, so the store is kept for each user and not for each session.
    EXPECT_EQ(load(), L"<LAYOUT a=\"2\"/>");
}
