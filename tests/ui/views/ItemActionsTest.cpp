// What the list menus run, against the stand-in server serving the demo fixture: libraries
// checked out, checked in (with the file, leaving none behind, or reopened as a new version)
// and refused when their file is gone; an entity renamed so its shared item shows the new name;
// a document's pages checked out and opened; binaries edited in their application, their
// check-out undone and deleted.
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"
#include "tests/ui/views/DialogAnswers.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/document/TarvoLibrary.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "tools/content-server/WireRecord.h"
#include "ui/assets/TarvoBinaryActions.h"
#include "ui/displays/TarvoItemDisplayBinaries.h"
#include "ui/displays/TarvoMenuActionDocument.h"
#include "ui/displays/TarvoMenuActionEI.h"
#include "ui/displays/TarvoMenuActionLibrary.h"

#include "host/kernel/Application.h"
#include "host/model/Library.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
class item_actions : public QueriesFixture
{
protected:
    ~item_actions() override
    {
        // The items belong to the fixture, so a test must not release one itself.
        TarvoItem::ReleaseItems(made_);
        // Ids 1 and 2 are the only libraries closed here. A test that checks out another id has to
        // add it to this list, or that library stays open after the test.
        for (int32_t id : {1, 2})
            if (TarvoLibrary open(id, false); open.IsValid())
                open.CloseAndDelete();
    }

    // Builds an item from a server-style record and keeps its pointer in made_, which is what gets
    // it released at the end.
    TarvoItem* Make(const RecordBuilder& record)
    {
        TarvoItem* item = TarvoItem::Create(record.Record(), false);
        made_.push_back(item);
        return item;
    }
    TarvoItem* Library(int32_t id) { return Make(std::move(RecordBuilder(8, id).Text(5, L"Elementos"))); }

    // The library checked out through its menu, with its local file.
    std::filesystem::path CheckOut(TarvoItem* library)
    {
        // The quiet answers hand out no library; the fixture's are wanted here.
        StandInServer().ClearScript(SCCheckoutLibraries::kCode);
        // Perform has finished its work when it returns, so the library can be looked up by id
        // straight away.
        TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kCheckout, {library});
        TarvoLibrary open(library->GetId(), false);
        EXPECT_TRUE(open.IsValid());

        std::wstring path;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot be used in a function that returns a path.
        EXPECT_TRUE(open.GetFilePath(path));
        return WideToPath(path);
    }

    std::vector<TarvoItem*> made_;
};
} // namespace

TEST_F(item_actions, CheckOutOpensTheLibraryAndCheckInSendsItsFileAndLeavesNone)
{
    TarvoItem* library = Library(1);
    const std::filesystem::path file = CheckOut(library);
    // One library selected must give one request, not one for the check-out and another for the
    // opening.
    EXPECT_EQ(RequestsOf(SCCheckoutLibraries::kCode).size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(file));

    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kCheckin, {library});
    const auto requests = RequestsOf(SCCheckinLibraries::kCode);
    // The size is asserted before indexing, since requests[0] on an empty list would be undefined
    // behaviour. The rows below are guarded in the same way.
    ASSERT_EQ(requests.size(), 1u);
    const auto& rows = wire::Get(requests[0].params, SCCheckinLibraries::Libraries);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(wire::Get(rows[0], SDLibrary::Id), 1);
    // The row must carry the file's contents and not just the id: a check-in with a null File
    // would still have the right Id.
    EXPECT_NE(wire::Get(rows[0], SDLibrary::File), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Looking the library up again by id shows that it was closed as well as deleted from disk.
    EXPECT_FALSE(TarvoLibrary(1, false).IsValid());
}

TEST_F(item_actions, CheckInVersionReopensTheLibraryFromItsPath)
{
    TarvoItem* library = Library(1);
    const std::filesystem::path file = CheckOut(library);
    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kCheckinVersion, {library});
    ASSERT_EQ(RequestsOf(SCCheckinLibraries::kCode).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Looked up anew after the check-in, so what is tested is the library open now and not a
    // handle taken before it.
    TarvoLibrary reopened(1, false);
    ASSERT_TRUE(reopened.IsValid());
    std::wstring path;
    ASSERT_TRUE(reopened.GetFilePath(path));
    // The version check-in must come back to the very path the check-out gave, not to a second
    // copy beside it.
    EXPECT_EQ(WideToPath(path), file);
}

TEST_F(item_actions, ARemovedLibraryFileIsNamedAndTheLibraryStaysClosed)
{
    TarvoItem* library = Library(1);
    const std::filesystem::path file = CheckOut(library);
    // Saved first, so that closing it does not write the file again.
    host::LibraryList& libraries = session_.GetApplication().GetLibraries();
    // The application finds its open libraries by file, so the path from the check-out is turned
    // into a juce::File for the search.
    host::Library* open = libraries.Find(juce::File(juce::String(file.wstring().c_str())));
    ASSERT_NE(open, nullptr);
    libraries.Save(*open);
    std::filesystem::remove(file);
    std::wstring message;
    // Set before the menu runs, because the dialog is raised inside Perform and its text has to
    // land in message.
    CatchErrorDialog(*ui_, message);
    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kCheckin, {library});
    EXPECT_TRUE(RequestsOf(SCCheckinLibraries::kCode).empty());
    // rfind with position 0 can match only at the start, so this is a prefix test: the message
    // must begin with "2 ". The text is streamed out to show what came instead.
    EXPECT_EQ(message.rfind(L"2 ", 0), 0u) << WideToUtf8(message);
    EXPECT_NE(message.find(PathToWide(file)), std::wstring::npos) << WideToUtf8(message);
    // Although the check-in was refused and nothing was sent, the library must not remain open on
    // a file that is gone.
    EXPECT_FALSE(TarvoLibrary(1, false).IsValid());
}

TEST_F(item_actions, ARenamedEntityShowsItsNewNameWherever)
{
    // An entity has its name in field 8, while libraries and documents have it in field 5.
    TarvoItem* entity = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    // The answer has to be waiting before Perform, which asks for the new name while it runs.
    AnswerText(*ui_, L"Apertura del día");
    TarvoMenuActionEI().Perform(TarvoMenuActionEI::kRename, {entity});
    // Read through the pointer made before the rename: the shared item itself changes, so whoever
    // holds it sees the new name.
    EXPECT_EQ(entity->GetName(), L"Apertura del día");
}

TEST_F(item_actions, ADocumentsCheckOutAsksForItsPagesAndOpensThem)
{
    TarvoItem* document = Make(std::move(RecordBuilder(7, 100).Text(5, L"edn-20260302-p01")));
    TarvoMenuActionDocument().Perform(TarvoMenuActionDocument::kCheckout, {document});
    const auto pages = RequestsOf(SCGetPagesToCheckout::kCode);
    ASSERT_EQ(pages.size(), 1u);
    const auto& objects = wire::Get(pages[0].params, SCGetPagesToCheckout::Objects);
    ASSERT_EQ(objects.size(), 1u);
    // Objects are named by id and kind together, here 100 and 7; the id alone would not tell a
    // document from a library.
    EXPECT_EQ(wire::Get(objects[0], SDObject::ObjectId), 100);
    EXPECT_EQ(wire::Get(objects[0], SDObject::ObjectKind), 7);
    EXPECT_EQ(RequestsOf(SCCheckOut::kCode).size(), 1u);
    EXPECT_NE(session_.GetApplication().GetFrontDocument(), nullptr);
    EXPECT_TRUE(ui_->GetRecorded("alert").empty());
}

TEST_F(item_actions, EditingRunsTheApplicationWithTheFileAndStopsAtTheFirstRefusal)
{
    TempFolder folder;
    const std::filesystem::path record = folder.Path() / "argv.txt";
    const std::filesystem::path stub = folder.Path() / "editor.sh";
    // The stub appends each argument it receives on a line of its own, so a second launch or an
    // extra argument would show up as more lines. The stream is a temporary, closed at the end of
    // this statement, before the script is made executable and run.
    std::ofstream(stub) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                        << "'; done\n";
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    TarvoClientConfig::Instance().SetDefaultApp(L"png", stub.wstring());

    auto binary = [this](int32_t id, const std::wstring& file)
    { return Make(std::move(RecordBuilder(16, id, 16).Text(3, L"b").Text(5, file))); };
    // 5002 is held by another user: the run stops there and never reaches 5003.
    StandInServer().SetHandler(SCGetBinaryInfo::kCode,
                               [](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                               {
                                   const int32_t id = wire::Get(request.params, SCGetBinaryInfo::BinaryId);
                                   // The answer is a single number: 3 for binary 5002, which makes
                                   // the run stop, and 0 for the others, which lets it go on.
                                   reply.data = WireItem::Array({WireItem::Int(id == 5002 ? 3 : 0)});
                               });
    TarvoItemDisplayBinaries::RunMenuEntry(
        TarvoItemDisplayBinaries::kEdit,
        {binary(5001, L"portada.png"), binary(5002, L"logo-edn.png"), binary(5003, L"mapa-tranvia.png")});
    // The configuration is one shared instance, so the entry is blanked here, before any ASSERT
    // below can leave the test early.
    TarvoClientConfig::Instance().SetDefaultApp(L"png", L"");

    // The server saw the run: each binary's holder asked up to the refusal, the first one alone
    // checked out. Only then is the application's start worth waiting for.
    std::vector<int32_t> asked, checkedOut;
    for (const RecordedRequest& request : RequestsOf(SCGetBinaryInfo::kCode))
        asked.push_back(wire::Get(request.params, SCGetBinaryInfo::BinaryId));
    for (const RecordedRequest& request : RequestsOf(SCCheckOutBinaries::kCode))
        for (int32_t id : wire::Get(request.params, SCCheckOutBinaries::BinaryIds))
            checkedOut.push_back(id);
    // unique joins only neighbouring repeats: 5001, 5001, 5002 becomes 5001, 5002. A holder may be
    // asked for twice in a row, but going back to an earlier binary would still fail.
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, (std::vector<int32_t>{5001, 5002}));
    ASSERT_EQ(checkedOut, std::vector<int32_t>{5001});

    std::string text;
    // The stub runs as a separate process, so its record appears some time later. Waiting for the
    // final newline keeps a half-written line from being taken as the result.
    PumpUntil(
        [&]
        {
            text = ReadWholeFile(record);
            return !text.empty() && text.back() == '\n';
        });
    EXPECT_NE(text.find("portada.png\n"), std::string::npos) << text;
    // One newline means one launch with one argument, the file.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find("mapa-tranvia"), std::string::npos) << text;
}

TEST_F(item_actions, UndoingABinaryCheckOutDropsItsFileAndDeletionSendsOnlyBinaries)
{
    TarvoItem* binary = Make(std::move(RecordBuilder(16, 5001, 16).Text(3, L"Foto").Text(5, L"portada.png")));
    std::wstring fileName;
    // Checked out directly and not through the menu, which gives the test the local file name it
    // needs for the path below.
    ASSERT_TRUE(DAMCheckOutBinaries(*TarvoItemDisplayBinaries::Own(binary), false, fileName, -1));
    const std::filesystem::path local =
        WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false)) / WideToPath(fileName);
    ASSERT_TRUE(std::filesystem::exists(local));

    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kUndoCheckOut, {binary});
    ASSERT_EQ(RequestsOf(SCUndoCheckoutBinaries::kCode).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(local));

    // Cancel sends nothing; OK deletes the binary only, not the library selected with it.
    TarvoItem* library = Make(std::move(RecordBuilder(8, 1).Text(5, L"Elementos")));
    // The answer is queued before the run because the confirmation is asked for inside it; each
    // run below has its own.
    ui_->QueueAlertAnswer(2);
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kDelete, {binary, library});
    EXPECT_TRUE(RequestsOf(SCDeleteBinaries::kCode).empty());
    ui_->QueueAlertAnswer(1);
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kDelete, {binary, library});
    const auto deletions = RequestsOf(SCDeleteBinaries::kCode);
    // Two items were selected, yet a single request may go out, and it must name the binary.
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(wire::Get(deletions[0].params, SCDeleteBinaries::BinaryId), 5001);
}
