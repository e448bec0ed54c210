// The binary menu's runs against the stand-in server, with binaries imported first and a
// recording application: three files of one extension ask for the application once and open
// three times, "with..." asks every time with the default filled in, a binary another user
// holds ends the run without a word, a name full of shell characters stays one argument, a server file name
// that climbs out of `Binaries` writes and removes nothing there, a failed undo keeps the file, and a failed
// deletion stops the run.
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "soap/records/AssetRecords.h"
#include "soap/session/TarvoLoginData.h"
#include "tools/content-server/WireRecord.h"
#include "ui/assets/NorlaEditBinaryMainComp.h"
#include "ui/assets/TarvoBinaryActions.h"
#include "ui/displays/TarvoItemDisplayBinaries.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
// Runs the binary menu, the check-out, its undo and the deletion, and checks what they leave
// behind on disk, on the server and on screen. Binary() imports a small file and wraps the id it
// got in a list item, and the tests hand such items to RunMenuEntry or to a DAM function. The
// application stored for tif is usually a shell script that appends its arguments to argv.txt,
// where Recorded() waits for them. Requests are read back from the server and dialogs and alerts
// from ui_. The stored application and the scripted replies outlive a test, so the destructor
// resets them.
class binary_runs : public QueriesFixture
{
protected:
    binary_runs()
    {
        // The script writes one line per argument, so a path split into two arguments would show
        // as two lines. The stream is a temporary that closes at the end of this statement, so the
        // script is complete before it is ever started.
        std::ofstream(recorder_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                                 << record_.string() << "'; done\n";
        // Without the execute permission the system would refuse to start the script as an
        // application.
        std::filesystem::permissions(recorder_, std::filesystem::perms::owner_all);
    }
    ~binary_runs() override
    {
        // The items were created here with TarvoItem::Create and are released together, so a test
        // must not use or release them on its own.
        TarvoItem::ReleaseItems(made_);
        StandInServer().ClearScript(SCUndoCheckoutBinaries::kCode);
        StandInServer().ClearScript(SCCheckOutBinaries::kCode);
        // The empty path takes the recorder away again; its script goes with the temporary folder
        // and must not stay behind as the application for tif.
        TarvoClientConfig::Instance().SetDefaultApp(L"tif", L"");
    }

    // A new binary on the server with this file, as its list shows it.
    TarvoItem* Binary(const std::string& fileName)
    {
        // The bytes contain the file name, so two binaries with different names also differ in
        // content.
        const auto path = folder_ / fileName;
        std::ofstream(path, std::ios::binary) << "image " << fileName;
        const int32_t id =
            DAMImportBinaries(Utf8ToWide(fileName), path.wstring(), 1, 0, true, 0, kNoTransaction, 0);
        // EXPECT rather than ASSERT, since ASSERT returns from the function without a value and
        // this one has to return an item.
        EXPECT_GT(id, 0);
        TarvoItem* item = TarvoItem::Create(
            RecordBuilder(16, id, 16).Text(3, L"b").Text(5, Utf8ToWide(fileName)).Record(), false);
        made_.push_back(item);
        return item;
    }

    // The lines the recording application wrote, once `count` have come.
    std::vector<std::string> Recorded(size_t count)
    {
        std::vector<std::string> lines;
        // The application runs as a process of its own and may write after the menu run has
        // returned, hence the wait. Nothing here checks that the wait succeeded, so callers
        // compare the returned lines themselves.
        PumpUntil(
            [&]
            {
                // The file is read from the start on each try, so lines from the try before must
                // go or they would count twice. A file not created yet just gives no lines.
                lines.clear();
                std::ifstream in(record_);
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                // More lines than asked for also end the wait and are returned, so an application
                // opened too often can still fail the comparison.
                return lines.size() >= count;
            });
        return lines;
    }

    // The path at which a checked-out file of this name is expected, as text, to compare with the
    // recorder's lines. An empty name gives the folder itself.
    static std::string InBinaries(const std::string& name)
    {
        return (WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false)) / name).string();
    }

    // Declared before the two paths because members are initialised in this order and both are
    // built from it.
    TempFolder folder_;
    std::filesystem::path recorder_ = folder_ / "recorder.sh";
    std::filesystem::path record_ = folder_ / "argv.txt";
    std::vector<TarvoItem*> made_;
};

TEST_F(binary_runs, ThreeFilesOfOneExtensionAskOnceAndOpenThreeTimes)
{
    // With no application stored for tif, the first binary has to ask.
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", L"");
    std::vector<TarvoItem*> binaries = {Binary("a.tif"), Binary("b.tif"), Binary("c.tif")};
    const std::string recorder = recorder_.string();
    // A single answer is queued for three binaries. The cast to a reference throws if some other
    // dialog turns up, and the answer is 1 just when Validate accepts the application.
    ui_->QueueDialogAnswer(
        [recorder](juce::Component& dialog)
        {
            auto& chooser = dynamic_cast<NorlaEditBinaryMainComp&>(dialog);
            chooser.SetApplication(juce::String(recorder));
            return chooser.Validate() ? 1 : 0;
        });
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kEdit, binaries);

    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 1u);
    // Validate stored the chosen path under tif, which is how b.tif and c.tif find it without a
    // second dialog.
    EXPECT_EQ(TarvoClientConfig::Instance().GetDefaultApp(L"tif"), recorder_.wstring());
    auto lines = Recorded(3);
    // The three applications run independently and may write in any order; sorting makes the
    // comparison independent of that.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{InBinaries("a.tif"), InBinaries("b.tif"), InBinaries("c.tif")}));
}

TEST_F(binary_runs, EditWithAsksForEveryBinaryWithTheDefaultFilledIn)
{
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", recorder_.wstring());
    std::vector<TarvoItem*> binaries = {Binary("w1.tif"), Binary("w2.tif")};
    std::vector<juce::String> offered;
    // One answer for each of the two binaries. The lambda notes what the dialog already holds and
    // accepts it unchanged, so Validate passes on the default alone.
    for (int i = 0; i < 2; ++i)
        ui_->QueueDialogAnswer(
            [&offered](juce::Component& dialog)
            {
                auto& chooser = dynamic_cast<NorlaEditBinaryMainComp&>(dialog);
                offered.push_back(chooser.GetApplication());
                return chooser.Validate() ? 1 : 0;
            });
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kEditWith, binaries);

    // Two equal entries prove both that the dialog came twice and that it was filled in both
    // times.
    EXPECT_EQ(offered, (std::vector<juce::String>{recorder_.string(), recorder_.string()}));
    auto lines = Recorded(2);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{InBinaries("w1.tif"), InBinaries("w2.tif")}));
}

TEST_F(binary_runs, ABinaryAnotherUserHoldsEndsTheRunWithoutAWord)
{
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", recorder_.wstring());
    std::vector<TarvoItem*> binaries = {Binary("h1.tif"), Binary("h2.tif"), Binary("h3.tif")};
    // The middle binary is the held one, so the run has one binary to open before it and one to
    // leave alone after it.
    const int32_t held = binaries[1]->GetId();
    constexpr int32_t kOtherUser = 4242;
    // If the logged-in user had this id, h2 would count as the user's own and the test would prove
    // nothing.
    ASSERT_NE(TarvoLoginData::Instance().GetUserId(), kOtherUser);
    // The reply's first value is the holder: 4242 for h2 and 0 for any other binary, so h1 is free
    // to be opened.
    StandInServer().SetHandler(SCGetBinaryInfo::kCode,
                               [held](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                               {
                                   const bool other =
                                       wire::Get(request.params, SCGetBinaryInfo::BinaryId) == held;
                                   reply.data = WireItem::Array({WireItem::Int(other ? kOtherUser : 0)});
                               });
    // Forgets the requests made while the three binaries were imported, so that the counts below
    // cover the run alone.
    StandInServer().ClearRequests();
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kEdit, binaries);

    // The first is opened; the held one is asked about and skipped, and the third never asked.
    EXPECT_EQ(Recorded(1), std::vector<std::string>{InBinaries("h1.tif")});
    std::vector<int32_t> asked;
    for (const RecordedRequest& request : RequestsOf(SCGetBinaryInfo::kCode))
        asked.push_back(wire::Get(request.params, SCGetBinaryInfo::BinaryId));
    // The last question is about h2, which shows where the run stopped. The full list is not
    // compared, so asking about h1 more than once would pass.
    EXPECT_EQ(asked.back(), held);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), binaries[2]->GetId()), 0);
    // The one check-out is h1's; h2 was given up before its own was sent.
    EXPECT_EQ(RequestsOf(SCCheckOutBinaries::kCode).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(InBinaries("h2.tif")));
    EXPECT_FALSE(std::filesystem::exists(InBinaries("h3.tif")));
    EXPECT_TRUE(ui_->GetRecorded("alert").empty());
    EXPECT_TRUE(ui_->GetRecorded("dialog").empty());
}

TEST_F(binary_runs, AFileNameThatClimbsOutOfBinariesWritesAndRemovesNothingThere)
{
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", recorder_.wstring());
    TarvoItem* plain = Binary("e.tif");
    // A second list item with the same id as e.tif but another file name: the server sees one
    // binary, while the client is given a name leading two folders up.
    TarvoItem* climbing = TarvoItem::Create(
        RecordBuilder(16, plain->GetId(), 16).Text(3, L"b").Text(5, L"../../e.tif").Record(), false);
    made_.push_back(climbing);
    const auto outside = std::filesystem::path(InBinaries("")) / ".." / ".." / "e.tif";
    // A file left there earlier would make the checks below meaningless.
    std::filesystem::remove(outside);

    // Undoing the check-out of the binary listed so removes no file outside Binaries.
    std::wstring fileName;
    // The undo needs a binary that is checked out, so this is done first through the item with the
    // plain name.
    ASSERT_TRUE(DAMCheckOutBinaries(*TarvoItemDisplayBinaries::Own(plain), false, fileName, -1));
    std::ofstream(outside) << "not the binary's";
    EXPECT_TRUE(DAMUndoCheckOut(TarvoItemDisplayBinaries::Own(climbing)));
    // The undo succeeds on the server, yet the file put at the climbing path is still there.
    EXPECT_TRUE(std::filesystem::exists(outside));
    // Cleared again, so that a file found there at the end could have come just from the edits
    // that follow.
    std::filesystem::remove(outside);

    // A check-out whose attachment is named so is refused; the list's name alone is no file
    // either: nothing lands outside and nothing is opened.
    const auto source = folder_ / "e.tif";
    const int32_t id = plain->GetId();
    // Answers the check-out with one row for this id whose attached file has real content but the
    // climbing name, so nothing except the name can make it fail.
    StandInServer().SetHandler(SCCheckOutBinaries::kCode,
                               [source, id](const RecordedRequest&, ScriptedReply& reply, FixtureStore&)
                               {
                                   WireItem row = wire::New<SDInfoBinaries>();
                                   wire::Set(row, SDInfoBinaries::BinaryId, id);
                                   wire::Put(row, SDInfoBinaries::File.kPosition,
                                             WireItem::AttachedFile(source, L"../../e.tif", ""));
                                   reply.data = WireItem::Array({WireItem::Array({row})});
                               });
    EXPECT_FALSE(DAMEditBinary(TarvoItemDisplayBinaries::Own(climbing), false, false, -1, nullptr));
    // From here the check-out is answered without an attachment, which leaves the item's own file
    // name as the one path the edit could try.
    StandInServer().ScriptReply(SCCheckOutBinaries::kCode, ScriptedReply{});
    EXPECT_FALSE(DAMEditBinary(TarvoItemDisplayBinaries::Own(climbing), false, false, -1, nullptr));
    EXPECT_FALSE(std::filesystem::exists(outside));
    // The recorder creates argv.txt when it first runs, so its absence stands for no application
    // opened.
    EXPECT_FALSE(std::filesystem::exists(record_)) << "nothing was opened";
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().text, L"The file is missing");
}

TEST_F(binary_runs, ANameOfShellCharactersStaysOneArgument)
{
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", recorder_.wstring());
    // Were the path pasted into a shell command, the quote would end the quoted text, the
    // semicolon would begin a new command and the bracketed part would create a file named x.
    TarvoItem* odd = Binary("q\"; $(touch x).tif");
    TarvoItemDisplayBinaries::RunMenuEntry(TarvoItemDisplayBinaries::kEdit, {odd});
    EXPECT_TRUE(ui_->GetRecorded("dialog").empty());
    EXPECT_EQ(Recorded(1), std::vector<std::string>{InBinaries("q\"; $(touch x).tif")});
    // A relative name lands in the working directory, so that is where x would appear if the text
    // had been run.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "x"));
}

TEST_F(binary_runs, AFailedUndoKeepsTheFileAndSaysSo)
{
    TarvoItem* binary = Binary("undo.tif");
    std::wstring fileName;
    // The check-out puts undo.tif into Binaries; without it there would be no file for the undo to
    // keep.
    ASSERT_TRUE(DAMCheckOutBinaries(*TarvoItemDisplayBinaries::Own(binary), false, fileName, -1));
    ScriptedReply failure;
    failure.error = {36, L"Undo refused"};
    StandInServer().ScriptReply(SCUndoCheckoutBinaries::kCode, failure);
    // The refusal reaches the caller as false, and the local file, possibly with the user's
    // changes in it, is not deleted.
    EXPECT_FALSE(DAMUndoCheckOut(TarvoItemDisplayBinaries::Own(binary)));
    EXPECT_TRUE(std::filesystem::exists(InBinaries("undo.tif")));
}

TEST_F(binary_runs, TheSecondOfThreeDeletionsFailingStopsTheRun)
{
    std::vector<TarvoItem*> binaries = {Binary("d1.tif"), Binary("d2.tif"), Binary("d3.tif")};
    const int32_t refused = binaries[1]->GetId();
    // Just d2 gets an error; for d1 and d3 the reply is left as it came.
    StandInServer().SetHandler(SCDeleteBinaries::kCode,
                               [refused](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                               {
                                   if (wire::Get(request.params, SCDeleteBinaries::BinaryId) == refused)
                                       reply.error = {36, L"In use"};
                               });
    // One alert answer serves the whole run of three.
    ui_->QueueAlertAnswer(1);
    EXPECT_FALSE(DAMDeleteBinaries(binaries));
    std::vector<int32_t> sent;
    for (const RecordedRequest& request : RequestsOf(SCDeleteBinaries::kCode))
        sent.push_back(wire::Get(request.params, SCDeleteBinaries::BinaryId));
    // The order matters as well: d1 was sent and accepted, d2 was sent and refused, d3 was never
    // sent. The run returns false although one deletion went through.
    EXPECT_EQ(sent, (std::vector<int32_t>{binaries[0]->GetId(), refused}));
}
} // namespace
