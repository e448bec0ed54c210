// The server-bound document: the record every handle on a document shares, its way into the
// document and back, the finders over the open documents and the document's settings.

#include "tests/commonVrell/KivraFixture.h"

#include "host/kernel/ObjectInterfaces.h"
#include "session/api/KivraDocData.h"
#include "session/api/KivraDocRecord.h"
#include "session/api/SessionInterfaceIDs.h"

#include <filesystem>

namespace
{
// Exercises KivraDocument handles against real open documents. Handles on one document share a
// counted record held in a cache; SaveRecord puts it into the open document, and saving the
// document takes it to disk, from where reopening reads it back. Other cases look documents up by
// id, EI or file, and check which settings and flags outlast a save. Marks that the handle itself
// doesn't show are reached through the document's data interface, fetched here from its root
// object.
std::unique_ptr<KivraDocData> DocData(const KivraDocument& doc)
{
    return host::QueryObjectInterface<KivraDocData>(doc.GetUIDRef(), tarvo::session::kDocumentDataIID);
}
} // namespace

TEST_F(KivraFixture, HandlesOnOneDocumentShareOneRecordUntilTheLastGoes)
{
    KivraDocument first = NewServerDocument(L"shared", 1, 15);
    // Kept apart from the handle so that the cache can still be asked once the last handle is
    // gone.
    host::Database* database = first.GetDatabase();
    {
        KivraDocument second(database, host::Database::kRootUID);
        ASSERT_EQ(second.GetRecord(), first.GetRecord());
        second.SetVersion(4);
        EXPECT_EQ(first.GetVersion(), 4);
        EXPECT_EQ(first.GetRecord()->GetRefCount(), 2);

        KivraDocument copy(second);
        copy = copy; // releases and takes the record again; others hold it
        EXPECT_EQ(copy.GetRecord(), first.GetRecord());
        EXPECT_EQ(first.GetRecord()->GetRefCount(), 3);
    }
    // The two handles of the inner block are gone, so the count falls from 3 to 1 and the record
    // stays cached for the one left.
    EXPECT_EQ(first.GetRecord()->GetRefCount(), 1);
    EXPECT_TRUE(tarvo_.Data().Records().IsCached(database));
    // Assigning an empty handle gives up the last reference. The record leaves the cache, but the
    // document stays open.
    first = KivraDocument();
    EXPECT_FALSE(tarvo_.Data().Records().IsCached(database));
    // The change was never written: the next handle loads the record as the document has it.
    EXPECT_EQ(KivraDocument(database, host::Database::kRootUID).GetVersion(), 0);
}

TEST_F(KivraFixture, RecordIsWrittenAtCloseAndReadBackWhenTheSavedDocumentReopens)
{
    KivraDocument doc = NewServerDocument(L"record", 2, 21);
    doc.SetVersion(3);
    doc.SetReadOnly(true);
    doc.SetLastTextFlowId(9);
    doc.SetStylesValueA(19);
    doc.SetStylesValueB(20);
    doc.SetStylesDocName(L"Estilos.indd");
    doc.SetCheckInValue(23);
    doc.SetDamValue(25);
    // The true comes back as flag B, the false as flag A and 7000 as the page id when the EI is
    // read again below.
    doc.SetEIInfo(500, 500, 7000, true, false);
    doc.SetEIName(500, L"Apertura");
    doc.SetEIKind(500, 2);
    // The counter lives in the record: two calls give 1 and 2, and GetLastId must return 2 after
    // reopening.
    EXPECT_EQ(doc.NextBoxId(), 1);
    EXPECT_EQ(doc.NextBoxId(), 2);
    doc.SaveRecord();
    ASSERT_TRUE(doc.SaveAs(Path("record.tdoc"), false));
    doc.SetVersion(4); // dirty at close: written into the open document, never saved
    doc.Close();
    EXPECT_FALSE(doc.IsValid());
    EXPECT_EQ(doc.GetRecord(), nullptr);

    KivraDocument again;
    ASSERT_TRUE(again.Open(Path("record.tdoc"), true));
    ASSERT_NE(again.GetRecord(), nullptr);
    EXPECT_EQ(again.GetDocId(), 21);
    EXPECT_EQ(again.GetDocKind(), kKivraDocLayout);
    EXPECT_EQ(again.GetVersion(), 3);
    EXPECT_TRUE(again.IsReadOnly());
    EXPECT_EQ(again.GetLastId(), 2);
    EXPECT_EQ(again.GetLastTextFlowId(), 9);
    EXPECT_EQ(again.GetStylesValueA(), 19);
    EXPECT_EQ(again.GetStylesValueB(), 20);
    EXPECT_EQ(again.GetRecord()->GetStylesDocName(), L"Estilos.indd");
    EXPECT_EQ(again.GetCheckInValue(), 23);
    EXPECT_EQ(again.GetDamValue(), 25);
    EXPECT_TRUE(again.IsEIFlagB(500));
    EXPECT_FALSE(again.IsEIFlagA(500));
    EXPECT_EQ(again.GetEIPageId(500), 7000);
    EXPECT_EQ(again.GetEIKind(500), 2);
    // Names are not kept in the document.
    EXPECT_EQ(again.GetRecord()->FindEI(500)->Name, L"");
    // Loading must not count as a change, since a dirty record is written into the document at
    // close.
    EXPECT_FALSE(again.GetRecord()->IsDirty());
}

TEST_F(KivraFixture, ResetRecordErasesTheStoredRecord)
{
    KivraDocument doc = NewServerDocument(L"reset", 1, 8);
    doc.SaveRecord();
    // Checked before the reset, so that finding nothing afterwards proves the reset erased it.
    ASSERT_TRUE(BlackBox(doc.GetUIDRef(), 0xC1A00).has_value());
    doc.ResetRecord();
    EXPECT_FALSE(BlackBox(doc.GetUIDRef(), 0xC1A00).has_value());
    EXPECT_EQ(doc.GetDocId(), 0);
    // The handle stays usable after the reset: its record is blank, with document id 0, but not
    // marked as removed.
    EXPECT_FALSE(doc.GetRecord()->IsRemoved());
}

TEST_F(KivraFixture, FindersTellWritableCopiesFromReadOnlyOnes)
{
    KivraDocument local(&App().NewDocument(L"local", 1), host::Database::kRootUID);
    // Three documents share id 5, so only kind and the read-only mark tell them apart. The
    // read-only copy is opened before the writable one, so a finder that took the first match on
    // id and kind would return the wrong document.
    KivraDocument readOnly = NewServerDocument(L"read-only", 1, 5);
    readOnly.SetReadOnly(true);
    KivraDocument writable = NewServerDocument(L"writable", 1, 5);
    KivraDocument styles = NewServerDocument(L"styles", 1, 5, kKivraDocStyles);
    // Both copies hold EI 44 as well, so the search by EI has to prefer the writable one too.
    writable.SetEIInfo(44, 44, 0, false, true);
    readOnly.SetEIInfo(44, 44, 0, false, true);

    EXPECT_EQ(KivraDocument(5, kKivraDocLayout).GetDatabase(), writable.GetDatabase());
    EXPECT_EQ(KivraDocument(5, kKivraDocStyles).GetDatabase(), styles.GetDatabase());
    EXPECT_EQ(KivraDocument::FindReadOnlyCopy(5, kKivraDocLayout).GetDatabase(), readOnly.GetDatabase());
    EXPECT_FALSE(KivraDocument(6, kKivraDocLayout).IsValid());
    EXPECT_FALSE(KivraDocument::FindReadOnlyCopy(5, kKivraDocStyles).IsValid());
    // Id 0 and kind 0 match the local document, which was never given either.
    EXPECT_EQ(KivraDocument(0, 0).GetDatabase(), local.GetDatabase());
    EXPECT_EQ(KivraDocument::FindByEI(44, kKivraDocLayout).GetDatabase(), writable.GetDatabase());
    EXPECT_FALSE(KivraDocument::FindByEI(45, kKivraDocLayout).IsValid());

    std::vector<KivraDocument> layouts;
    // Unlike the finders, the list takes read-only and writable copies alike, in opening order,
    // and leaves out the local document and the styles.
    KivraDocument::GetOpenDocumentsOfKind(kKivraDocLayout, layouts);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].GetDatabase(), readOnly.GetDatabase());
    EXPECT_EQ(layouts[1].GetDatabase(), writable.GetDatabase());

    // An EI found in an open document gives its linked id, so 44 becomes 40. One that no document
    // holds gives back the id asked for, so 46 stays 46.
    writable.SetEILinkedId(44, 40);
    EXPECT_EQ(KivraDocument::FindEILinkedId(44, kKivraDocLayout), 40);
    EXPECT_EQ(KivraDocument::FindEILinkedId(46, kKivraDocLayout), 46);
}

TEST_F(KivraFixture, FinderByFileFollowsAnotherSpellingOfTheFileAndSkipsUnsavedDocuments)
{
    KivraDocument unsaved = NewServerDocument(L"unsaved", 1, 2);
    KivraDocument saved = NewServerDocument(L"saved", 1, 3);
    ASSERT_TRUE(saved.SaveAs(Path("saved.tdoc"), false));
    // The link's path differs from the one the document was saved under, so comparing the path
    // text alone would miss it.
    std::filesystem::create_symlink(folder_ / "saved.tdoc", folder_ / "link.tdoc");

    EXPECT_EQ(KivraDocument(Path("link.tdoc")).GetDatabase(), saved.GetDatabase());
    EXPECT_EQ(KivraDocument(Path("saved.tdoc")).GetDocId(), 3);
    EXPECT_FALSE(KivraDocument(Path("missing.tdoc")).IsValid());
    // An empty path must find nothing, although the unsaved document, which has no file, is open.
    EXPECT_FALSE(KivraDocument(std::wstring()).IsValid());
}

TEST_F(KivraFixture, CloseMarkedSetsItsFlagAndClosesOnlyOnce)
{
    KivraDocument closing = NewServerDocument(L"closing", 1, 9);
    // With the closing mark already set, CloseMarkedB sets flag B but leaves the document open, so
    // a close under way isn't started again.
    DocData(closing)->SetClosing(true);
    closing.CloseMarkedB();
    EXPECT_TRUE(closing.IsValid());
    EXPECT_TRUE(DocData(closing)->GetFlagB());
    EXPECT_EQ(App().GetDocuments().size(), 1u);

    KivraDocument other = NewServerDocument(L"other", 1, 10);
    // This one carries no closing mark, so it really closes. The one document left is the marked
    // one from above.
    other.CloseMarkedA();
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(App().GetDocuments().size(), 1u);
}

TEST_F(KivraFixture, DocumentSettingsLiveInTheDocumentButNotTheClosingMark)
{
    KivraDocument doc = NewServerDocument(L"settings", 1, 11);
    doc.SetCEId(12);
    doc.SetDocDataValue2(13);
    doc.SetInstPupId(14);
    doc.SetPreviewResolution(150);
    doc.SetPreviewScale(500);
    doc.SetPreviewWidth(600);
    // Set before the save, so the file would carry the mark if it were stored with the other
    // settings.
    DocData(doc)->SetClosing(true);
    ASSERT_TRUE(doc.SaveAs(Path("settings.tdoc"), false));
    doc.Close();

    KivraDocument again;
    ASSERT_TRUE(again.Open(Path("settings.tdoc"), true));
    EXPECT_EQ(again.GetCEId(), 12);
    EXPECT_EQ(again.GetDocDataValue2(), 13);
    EXPECT_EQ(again.GetInstPupId(), 14);
    EXPECT_EQ(again.GetPreviewResolution(), 150);
    EXPECT_EQ(again.GetPreviewScale(), 500);
    EXPECT_EQ(again.GetPreviewWidth(), 600);
    EXPECT_FALSE(DocData(again)->IsClosing());

    // A handle without a document answers 0 from getters and from NextBoxId, SetDocId returns
    // false, and SetCEId must simply return.
    KivraDocument none;
    EXPECT_EQ(none.GetCEId(), 0);
    none.SetCEId(3);
    EXPECT_FALSE(none.SetDocId(3));
    EXPECT_EQ(none.NextBoxId(), 0);
}

TEST_F(KivraFixture, CleanCopyIsSavedWithoutCheckOutFlagsWhichTheOpenDocumentKeeps)
{
    KivraDocument doc = NewServerDocument(L"clean", 1, 30);
    doc.SetEIInfo(1, 1, 0, false, true);
    doc.SetEIInfo(2, 2, 0, true, false);
    // EI 1 now has flag A and EI 2 flag B, so the clean copy has both kinds to leave out.
    doc.SetEIFlagsA(1, true, true);
    ASSERT_TRUE(doc.SaveAs(Path("clean.tdoc"), false));
    doc.SetVersion(2); // something to save
    // Writes to the file named by the SaveAs above. The open document has flags A and B again
    // afterwards, while FirstFlag reads false.
    ASSERT_TRUE(doc.SaveCleanCopy());
    EXPECT_TRUE(doc.IsEIFlagA(1));
    EXPECT_TRUE(doc.IsEIFlagB(2));
    EXPECT_FALSE(doc.GetRecord()->FindEI(1)->FirstFlag);
    doc.Close();

    KivraDocument again;
    ASSERT_TRUE(again.Open(Path("clean.tdoc"), true));
    // Version 2 shows that the clean copy carried the pending change to disk, not just the state
    // of the first save.
    EXPECT_EQ(again.GetVersion(), 2);
    EXPECT_EQ(again.CountCheckedOutEIs(), 0);
    std::set<int32_t> all;
    // Only the flags are left out of the file: both EIs are still listed, though none counts as
    // checked out.
    again.GetAllEIIds(all);
    EXPECT_EQ(all, (std::set<int32_t>{1, 2}));
}

TEST_F(KivraFixture, StartUpClosesOnlyServerDocuments)
{
    // Records reach the documents, as an earlier session left them.
    NewServerDocument(L"a", 1, 1).SaveRecord();
    // Opened between the two server documents, so closing has to pass over it and still reach the
    // one behind.
    App().NewDocument(L"local", 1);
    NewServerDocument(L"b", 1, 2).SaveRecord();
    KivraDocument::CloseServerDocuments();
    ASSERT_EQ(App().GetDocuments().size(), 1u);
    EXPECT_EQ(App().GetDocuments().front()->GetName(), L"local");
}
