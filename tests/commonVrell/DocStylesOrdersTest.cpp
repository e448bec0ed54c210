// The styles-document orders against the stand-in server: checking styles documents out into the
// repository and opening them as styles documents, checking them in with their file and style
// list, undoing a check-out, importing a document as a new styles document, and the errors each
// reports.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/orders/KivraOCheckinDocStyles.h"
#include "commonVrell/orders/KivraOCheckoutDocStyles.h"
#include "commonVrell/orders/KivraOImportDocStyles.h"

#include "host/text/TextStyles.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "soap/Commands/SCCheckinDocStyles.h"
#include "soap/Commands/SCCheckoutDocStyles.h"
#include "soap/Commands/SCImportDocStyles.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/WireRecord.h"

#include "common/SCErrorTypes.h"

#include <filesystem>

namespace fs = std::filesystem;
using host::TextStyles;

namespace
{
constexpr int32_t kDiario = 200, kRevista = 201, kUser = 1;

// Shared steps for the tests below. CheckOut brings documents into the repository,
// AddCharacterStyles gives one a known set of styles, and StyleList turns the list sent to the
// server into pairs that can be compared with kStyles.
class DocStylesOrders : public OrderServerFixture
{
protected:
    // Casting to a reference throws std::bad_cast if the session runs with another front end, so a
    // wrong setup shows at once.
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    // Checks the result itself, so a caller passes the error it expects and 0 stands for success.
    // A mismatch is reported but does not stop the test.
    void CheckOut(std::initializer_list<int32_t> ids, int32_t expectedError = 0)
    {
        KivraOCheckoutDocStyles order(true);
        order.SetReadOnly(true);
        for (int32_t id : ids)
            order.AddDocumentId(id);
        order.Run();
        // An order built with true is waited for before its result is read. The tests that build
        // one with false read the result straight after Run.
        order.Wait();
        EXPECT_EQ(order.GetErrorCode(), expectedError) << WideToUtf8(order.GetMessage());
    }
    // A character style in a group, so the style list has both kinds of entry.
    void AddCharacterStyles(const KivraDocument& document)
    {
        // The document must be open on a host::Document, because the result of the cast is used
        // without a check.
        auto& doc = *dynamic_cast<host::Document*>(document.GetDatabase());
        TextStyles::EnsureDefaults(doc, host::StyleKind::Character);
        const host::UID root = TextStyles::GetRootGroup(doc, host::StyleKind::Character);
        TextStyles::CreateStyle(doc, root, L"Negrita");
        // The nested style is the one whose two paths differ, which is what makes the second row
        // of kStyles worth comparing.
        TextStyles::CreateStyle(doc, TextStyles::CreateGroup(doc, root, L"Opinión"), L"Cita");
    }
    // Keeps the order in which the entries were sent, so comparing with kStyles checks the order
    // as well.
    static std::vector<std::pair<std::wstring, std::wstring>> StyleList(const WireItem& list)
    {
        std::vector<std::pair<std::wstring, std::wstring>> styles;
        for (const WireItem& entry : list.items)
            styles.emplace_back(wire::Get(entry, SDCharacterStyleInfo::FirstPath),
                                wire::Get(entry, SDCharacterStyleInfo::SecondPath));
        return styles;
    }
    // The first path joins group and style with "/", the second with the three characters #\#. A
    // style in the root group has no separator, so both its paths are just "Negrita".
    const std::vector<std::pair<std::wstring, std::wstring>> kStyles = {
        {L"Negrita", L"Negrita"}, {L"Opinión/Cita", std::wstring(L"Opinión") + L"#\\#" + L"Cita"}};
};
} // namespace

TEST_F(DocStylesOrders, CheckOutOpensEachStylesDocumentFromItsFolderAsKindNine)
{
    CheckOut({kDiario, kRevista});

    // Two documents still make a single request that carries both ids in the order they were
    // added.
    const auto requests = RequestsOf(SCCheckoutDocStyles::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(wire::Get(requests[0].params, SCCheckoutDocStyles::StylesDocumentIds),
              (std::vector<int32_t>{kDiario, kRevista}));
    for (const auto& [id, name] :
         {std::pair{kDiario, "estilos-diario.indd"}, std::pair{kRevista, "estilos-revista.indd"}})
    {
        SCOPED_TRACE(name);
        const fs::path file = Repository() / "DocStyles" / std::to_string(id) / name;
        const KivraDocument document(PathToWide(file));
        ASSERT_TRUE(document.IsValid());
        EXPECT_EQ(document.GetDocId(), id);
        EXPECT_EQ(document.GetDocKind(), kKivraDocStyles);
        // Looking the document up by id and kind has to reach the same open document as looking it
        // up by path.
        EXPECT_EQ(KivraDocument(id, kKivraDocStyles).GetUIDRef(), document.GetUIDRef());
        // Finding a style from the file shows that its content was opened and not just an empty
        // document under the right name.
        EXPECT_NE(TextStyles::FindStyle(*dynamic_cast<host::Document*>(document.GetDatabase()), L"Titular"),
                  host::kInvalidUID);
        EXPECT_EQ(Model().FindDocument(id)->lockedBy, kUser);
    }
    // is_empty throws when the folder does not exist, so this asks for a Temp folder that is there
    // and has been cleared.
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
}

TEST_F(DocStylesOrders, AFailedCheckOutReportsItsErrorToTheCaller)
{
    // The server refuses: its code and text.
    CheckOut({kDiario, 999}, ERR_DOCSTYLENOTEXISTS);
    // One unknown id refuses the whole request: 200 exists but must not end up locked.
    EXPECT_EQ(Model().FindDocument(kDiario)->lockedBy, 0);

    // The exchange itself fails.
    StandInServer().ScriptFault(SCCheckoutDocStyles::kCode, {});
    KivraOCheckoutDocStyles order(false);
    order.AddDocumentId(kDiario);
    order.Run();
    // Removes the scripted answer so that later requests with this code get the server's normal
    // handling.
    StandInServer().ClearScript(SCCheckoutDocStyles::kCode);
    // With no answer from the server to pass on, the order reports ERR_SOAP and still has to
    // supply a message.
    EXPECT_EQ(order.GetErrorCode(), ERR_SOAP);
    EXPECT_FALSE(order.GetMessage().empty());
    EXPECT_FALSE(UI().GetRecorded("dialog").empty());
}

TEST_F(DocStylesOrders, AStylesDocumentThatDoesNotOpenEndsTheWalk)
{
    // The first file arrives damaged; the second is not opened.
    const fs::path broken = Repository() / "broken.indd";
    WriteWholeFile(broken, "not a host document");
    ScriptedReply reply;
    WireItem first = wire::New<SDDocStyle>(), second = wire::New<SDDocStyle>();
    wire::Set(first, SDDocStyle::StylesDocumentId, kDiario);
    // The row has the right id and file name and only the bytes are bad, so the failure comes from
    // opening the file.
    wire::Put(first, SDDocStyle::File.kPosition, WireItem::AttachedFile(broken, L"estilos-diario.indd", ""));
    wire::Set(second, SDDocStyle::StylesDocumentId, kRevista);
    // The second row carries a good file from the server's store. If it stays unopened, that is
    // due to the first failure and not to its own content.
    wire::Put(second, SDDocStyle::File.kPosition,
              WireItem::AttachedFile(*StandInServer().Store().File("estilos-revista.indd"),
                                     L"estilos-revista.indd", ""));
    // Two levels are needed: the outer array's single entry is itself the array of rows.
    reply.data = WireItem::Array({WireItem::Array({first, second})});
    StandInServer().ScriptReply(SCCheckoutDocStyles::kCode, reply);
    KivraOCheckoutDocStyles order(false);
    order.AddDocumentId(kDiario);
    order.AddDocumentId(kRevista);
    order.Run();
    StandInServer().ClearScript(SCCheckoutDocStyles::kCode);

    const fs::path target = Repository() / "DocStyles" / "200" / "estilos-diario.indd";
    EXPECT_EQ(order.GetErrorCode(), ERR_ABRIRDOC);
    // For a file that does not open, the message is its full path in the repository.
    EXPECT_EQ(order.GetMessage(), PathToWide(target));
    EXPECT_FALSE(KivraDocument(kRevista, kKivraDocStyles).IsValid());
    // The walk ends before the second file is even put in its folder, so a failed order leaves
    // nothing there.
    EXPECT_FALSE(fs::exists(Repository() / "DocStyles" / "201" / "estilos-revista.indd"));
}

TEST_F(DocStylesOrders, CheckInSendsTheFileAndStylesThenClosesUnlessARevision)
{
    // Older versions of the styles document that a final check-in prunes to the newest one.
    tarvo_.LoginData().SetVersionLimits(1, 0);
    const fs::path versions = Repository() / "DocStyles" / "200";
    fs::create_directories(versions);
    WriteWholeFile(versions / "estilos-V1.indd", "1");
    WriteWholeFile(versions / "estilos-V2.indd", "2");
    // The check-out comes after the two version files are in place, so they share the folder with
    // the file it brings in.
    CheckOut({kDiario});
    KivraDocument document(kDiario, kKivraDocStyles);
    AddCharacterStyles(document);
    std::wstring path;
    // The path is kept because the document is closed by the end, while the file's bytes are
    // compared with what was sent and copied.
    ASSERT_TRUE(document.GetFilePath(path));

    KivraOCheckinDocStyles revision(true);
    revision.SetDocumentId(kDiario);
    revision.SetRevision(true);
    revision.Run();
    revision.Wait();
    EXPECT_EQ(revision.GetErrorCode(), 0) << WideToUtf8(revision.GetMessage());
    // A revision leaves the document open, which the second check-in below depends on.
    ASSERT_TRUE(KivraDocument(kDiario, kKivraDocStyles).IsValid());
    // The version goes from 1 to 2 here and to 3 with the final check-in; the undo test shows that
    // a check-out alone leaves it at 1.
    EXPECT_EQ(ContentModel::CurrentVersion(*Model().FindDocument(kDiario)), 2);
    // A revision does not prune. Both old files survive until the final check-in, which keeps V2
    // and deletes V1.
    EXPECT_TRUE(fs::exists(versions / "estilos-V1.indd"));
    // The saved file went to the server and to the local copies.
    const fs::path copy = Repository() / "Copias" / "DocStyles" / "200" / "estilos-diario.indd";
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(WideToPath(path)));

    // Read before the final check-in sends a request of its own, hence exactly one.
    auto requests = RequestsOf(SCCheckinDocStyles::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const WireItem& params = requests[0].params;
    EXPECT_FALSE(wire::Get(params, SCCheckinDocStyles::UndoCheckOut));
    EXPECT_TRUE(wire::Get(params, SCCheckinDocStyles::Item2));
    EXPECT_EQ(StyleList(*wire::At(params, SCCheckinDocStyles::CharacterStyles.kPosition)), kStyles);
    const auto& rows = wire::Get(params, SCCheckinDocStyles::StylesDocuments);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(wire::Get(rows[0], SDDocStyle::StylesDocumentId), kDiario);
    // An assertion that stops the test, because the next line goes through this pointer.
    ASSERT_NE(wire::Get(rows[0], SDDocStyle::File), nullptr);
    EXPECT_EQ(wire::Get(rows[0], SDDocStyle::File)->contentType, "DocumentStyles");
    ASSERT_EQ(requests[0].attachments.size(), 1u);
    // The attachment must match the file on disk byte for byte, so the document has to be saved
    // before it is sent.
    EXPECT_EQ(requests[0].attachments[0].bytes, ReadWholeFile(WideToPath(path)));

    // A revision keeps the document checked out: the final check-in goes through and unlocks.
    EXPECT_EQ(Model().FindDocument(kDiario)->lockedBy, kUser);
    // The name is legal: final is a keyword in C++ only in certain positions, such as after a
    // class name.
    KivraOCheckinDocStyles final(false);
    final.SetDocumentId(kDiario);
    final.Run();
    EXPECT_EQ(final.GetErrorCode(), 0) << WideToUtf8(final.GetMessage());
    EXPECT_FALSE(KivraDocument(kDiario, kKivraDocStyles).IsValid());
    EXPECT_EQ(Model().FindDocument(kDiario)->lockedBy, 0);
    EXPECT_EQ(ContentModel::CurrentVersion(*Model().FindDocument(kDiario)), 3);
    EXPECT_FALSE(fs::exists(versions / "estilos-V1.indd"));
    EXPECT_TRUE(fs::exists(versions / "estilos-V2.indd"));
}

TEST_F(DocStylesOrders, UndoingTheCheckOutSendsNoFileAndClosesTheDocument)
{
    CheckOut({kDiario});
    KivraOCheckinDocStyles order(true);
    order.SetDocumentId(kDiario);
    order.SetUndo(true);
    order.Run();
    order.Wait();
    EXPECT_EQ(order.GetErrorCode(), 0);

    const auto requests = RequestsOf(SCCheckinDocStyles::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(wire::Get(requests[0].params, SCCheckinDocStyles::UndoCheckOut));
    // An undo sends neither styles nor file. The row for the document is still there, with its
    // File field null, so the server has an entry to act on.
    EXPECT_TRUE(wire::Get(requests[0].params, SCCheckinDocStyles::CharacterStyles).empty());
    EXPECT_EQ(
        wire::Get(wire::Get(requests[0].params, SCCheckinDocStyles::StylesDocuments)[0], SDDocStyle::File),
        nullptr);
    EXPECT_TRUE(requests[0].attachments.empty());
    EXPECT_FALSE(KivraDocument(kDiario, kKivraDocStyles).IsValid());
    EXPECT_EQ(Model().FindDocument(kDiario)->lockedBy, 0);
    // The version stays at 1, as nothing was stored; just the lock is given up.
    EXPECT_EQ(ContentModel::CurrentVersion(*Model().FindDocument(kDiario)), 1);
}

TEST_F(DocStylesOrders, CheckInErrors)
{
    // No open styles document with the id.
    KivraOCheckinDocStyles missing(false);
    // Nothing was checked out in this test yet, so 201 is not open. The message then names the id,
    // since there is no path to show.
    missing.SetDocumentId(kRevista);
    missing.Run();
    EXPECT_EQ(missing.GetErrorCode(), ERR_NODOC);
    EXPECT_EQ(missing.GetMessage(), L"Document Id 201");

    // The server refuses: the document is open but no longer checked out to this user.
    CheckOut({kDiario});
    // Clears the lock on the server behind the order's back; the local document stays open and
    // knows nothing of it.
    Model().FindDocument(kDiario)->lockedBy = 0;
    KivraOCheckinDocStyles refused(false);
    refused.SetDocumentId(kDiario);
    refused.Run();
    EXPECT_EQ(refused.GetErrorCode(), ERR_UNLOCKDOCSTYLES);
    EXPECT_FALSE(refused.GetMessage().empty());
    // A refused check-in must not close the document, or the user's unsent changes would be out of
    // reach.
    EXPECT_TRUE(KivraDocument(kDiario, kKivraDocStyles).IsValid());

    // A styles document never saved to a file.
    KivraDocument unsaved = NewServerDocument(L"unsaved", 1, 300, kKivraDocStyles);
    // The document has an id and the right kind, so the order finds it; with no file path the save
    // is what fails.
    host::TextStyles::EnsureDefaults(*dynamic_cast<host::Document*>(unsaved.GetDatabase()));
    KivraOCheckinDocStyles noFile(false);
    noFile.SetDocumentId(300);
    noFile.Run();
    EXPECT_EQ(noFile.GetErrorCode(), ERR_GUARDARDOC);
}

TEST_F(DocStylesOrders, ImportSendsTheDocumentAsANewStylesDocumentAndClosesIt)
{
    // Created with id 0 and kind 0, so the styles kind found on the server at the end must come
    // from the import.
    KivraDocument document = NewServerDocument(L"nuevos", 1, 0, 0);
    AddCharacterStyles(document);
    const std::wstring path = PathToWide(folder_ / "nuevos-estilos.tdoc");
    // The order sends the saved file, so the document needs a path first; its name without the
    // folder becomes FileName.
    ASSERT_TRUE(document.SaveAs(path, false));
    const std::size_t before = Model().Documents().size();

    KivraOImportDocStyles order(false, document);
    order.Run();
    EXPECT_EQ(order.GetErrorCode(), 0) << WideToUtf8(order.GetMessage());
    // After a successful import the application no longer has the file open, which lets the same
    // path be opened again below.
    EXPECT_EQ(App().FindDocument(juce::File(juce::String(path.c_str()))), nullptr);

    const auto requests = RequestsOf(SCImportDocStyles::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(wire::Get(requests[0].params, SCImportDocStyles::FileName), L"nuevos-estilos.tdoc");
    EXPECT_EQ(StyleList(*wire::At(requests[0].params, SCImportDocStyles::CharacterStyles.kPosition)),
              kStyles);
    ASSERT_EQ(requests[0].attachments.size(), 1u);
    EXPECT_EQ(requests[0].attachments[0].bytes, ReadWholeFile(WideToPath(path)));
    ASSERT_EQ(Model().Documents().size(), before + 1);
    // Takes the last entry as the new one, which holds as long as new documents sort after the
    // existing ones.
    EXPECT_EQ(wire::Get(Model().Documents().rbegin()->second.record, SDInfoDoc::DocumentKind),
              kKivraDocStyles);

    // The server refuses a second document of that name; the document stays open.
    KivraDocument again;
    ASSERT_TRUE(again.Open(path, true));
    KivraOImportDocStyles refused(false, again);
    refused.Run();
    // The name alone decides: this is the same file under the same name, and the first import has
    // already taken it.
    EXPECT_EQ(refused.GetErrorCode(), ERR_GRUPOINSTEXISTE);
    EXPECT_TRUE(again.IsValid());
    // Checked in the application as well as through the handle: a refused import leaves the
    // document open, unlike a successful one.
    EXPECT_NE(App().FindDocument(juce::File(juce::String(path.c_str()))), nullptr);
}
