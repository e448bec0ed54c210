// The thumbnail worker against the stand-in server: where the files land, a new start ending
// the running one, and stopping while the server holds its answer back. A program of its own with
// the sources the worker runs, so that scripts/test builds it again under ThreadSanitizer.
#include "tests/common/ui/UiTestSupport.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/items/ItemsFixture.h"

#include "common/Logger.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/ThumbnailDownloader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
// Unlike a views fixture, this class creates and releases its own items, and it keeps the demo
// model at hand so that a test can add binaries with real files to it.
class thumbnail_worker : public ItemsFixture
{
protected:
    thumbnail_worker() : model_(ServeDemoFixture()) {}
    ~thumbnail_worker() override
    {
        // The order matters: the worker works on the raw item pointers given to Start, so it has
        // to be stopped before ReleaseItems gives them up.
        ThumbnailDownloader::Stop();
        StandInServer().ClearScript(SCDownloadBinThumbnails::kCode);
        TarvoItem::ReleaseItems(made_);
    }

    // A page item held by the fixture.
    TarvoItem* Page(int32_t id)
    {
        TarvoItem* item = TarvoItem::Create(RecordBuilder(5, id).Int(16, id).Record(), false);
        made_.push_back(item);
        return item;
    }

    static juce::File ThumbnailsFolder()
    {
        // The local repository of the user "ana" decides the folder. The tests look there for what
        // the worker has saved, so the user has to match that of the session.
        return juce::File(KivraRepositorioLocal(LocalDataFolder(L"ana")).GetBinariesPath(true).c_str());
    }

    // Answers every thumbnail request with one picture attached under the name.
    void ServeThumbnail(const std::wstring& name)
    {
        const juce::File source = juce::File::createTempFile(".png");
        temporary_.push_back(source);
        // The picture is written before the reply is scripted, because the reply refers to it by
        // path.
        WritePngFile(juce::Image(juce::Image::RGB, 40, 30, true), source.getFullPathName().toStdString());
        ScriptedReply reply;
        reply.data = WireItem::Array(
            {WireItem::AttachedFile(source.getFullPathName().toStdString(), name, "image/png")});
        StandInServer().ScriptReply(SCDownloadBinThumbnails::kCode, reply);
    }

    static std::vector<int32_t> RequestedIds()
    {
        // Collects the binary ids of the recorded thumbnail requests, oldest first. The list keeps
        // growing over the runs within a test, so a second run's ids follow those of the first.
        std::vector<int32_t> ids;
        for (const RecordedRequest& request : RequestsOf(SCDownloadBinThumbnails::kCode))
            for (const WireItem& record : wire::Get(request.params, SCDownloadBinThumbnails::Binaries))
                ids.push_back(wire::Get(record, SDInfoBinaries::BinaryId));
        return ids;
    }

    static void Stall()
    {
        // The fault stays on the command until ClearScript, so a request sent in the meantime is
        // left without its answer.
        ScriptedFault stall;
        stall.kind = ScriptedFault::Kind::Stall;
        StandInServer().ScriptFault(SCDownloadBinThumbnails::kCode, stall);
    }

    // A binary of the stand-in's fixture whose record names its thumbnail and preview files,
    // both in a files/ folder added to the fixture; the item, held by the fixture.
    TarvoItem* ServedBinary(int32_t id, const std::wstring& thumbnail, const std::wstring& preview)
    {
        // An existing folder is no error here, so a test may serve several binaries.
        std::filesystem::create_directories(served_ / "files");
        // Both files get the same text with the id in it, "picture of 61" for id 61, so a test can
        // tell from a landed file which binary it came from.
        for (const std::wstring& name : {thumbnail, preview})
            std::ofstream(served_ / "files" / name) << "picture of " << id;
        model_->Store().Add(served_.Path());
        WireItem binary = wire::NewRecord(16);
        wire::Put(binary, SOBase::Kind.kPosition, WireItem::Int(SOBinaries::kKind));
        wire::Put(binary, SOBase::Id.kPosition, WireItem::Int(id));
        wire::Set(binary, SOBinaries::ThumbnailPath, thumbnail);
        wire::Set(binary, SOBinaries::Item10, preview);
        model_->Store().Put(SOBinaries::kKind, id, binary);
        // The client's side of the same binary. Its fields 9 and 10 repeat the two names put in
        // the server's record, and the two sides have to agree.
        TarvoItem* item = TarvoItem::Create(
            RecordBuilder(SOBinaries::kKind, id, 16).Text(9, thumbnail).Text(10, preview).Record(), false);
        made_.push_back(item);
        return item;
    }

    // Kept so that ServedBinary can add folders and records to the store the server answers from.
    std::shared_ptr<ContentModel> model_;
    TempFolder served_;
    std::vector<juce::File> temporary_;
    // Items created by Page and ServedBinary, released together in the destructor. A test uses the
    // pointers but does not release them itself.
    std::vector<TarvoItem*> made_;
};
} // namespace

TEST_F(thumbnail_worker, FilesLandInTheThumbnailsFolderOneCommandPerItem)
{
    // Clears a file left by an earlier run, which would otherwise satisfy the existence check.
    ThumbnailsFolder().getChildFile("thumb-21.png").deleteFile();
    ServeThumbnail(L"thumb-21.png");
    ThumbnailDownloader::Start({Page(21), Page(22)});
    ASSERT_TRUE(StandInServer().WaitForRequests(2, std::chrono::seconds(10)));
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 2; }));
    ThumbnailDownloader::Stop();
    // The ids come in the order of the list given to Start.
    EXPECT_EQ(RequestedIds(), (std::vector<int32_t>{21, 22}));
    EXPECT_TRUE(ThumbnailsFolder().getChildFile("thumb-21.png").existsAsFile());
    for (const juce::File& file : temporary_)
        file.deleteFile();
}

TEST_F(thumbnail_worker, TheServerAttachesABinarysThumbnailAndPreviewAndNothingForAnotherId)
{
    ServedBinary(61, L"worker-thumb-61.jpg", L"worker-preview-61.jpg");
    TempFolder target("tarvo-thumbnails");
    // This test performs the command directly, without the worker, and the context tells the call
    // which folder takes the attachments.
    SoapUserContext context;
    context.SetTargetFolder(PathToWide(target.Path()));
    SCDownloadBinThumbnails command;
    // The id that was not served goes first, so the files of 61 also show that an id without files
    // does not end the answer.
    for (const int32_t id : {62, 61})
    {
        SDInfoBinaries binary;
        binary.Set(SDInfoBinaries::BinaryId, id);
        command.Append(SCDownloadBinThumbnails::Binaries, binary);
    }
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(command, &context, false));
    std::vector<std::string> landed;
    for (const auto& entry : std::filesystem::directory_iterator(target.Path()))
    {
        landed.push_back(entry.path().filename().string());
        EXPECT_EQ(juce::File(entry.path().string()).loadFileAsString(), "picture of 61");
    }
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared.
    std::sort(landed.begin(), landed.end());
    EXPECT_EQ(landed, (std::vector<std::string>{"worker-preview-61.jpg", "worker-thumb-61.jpg"}));
}

TEST_F(thumbnail_worker, TheWorkerFetchesAServedBinarysFiles)
{
    // Files from an earlier run hold the same text as the new ones, so they have to go before the
    // worker starts.
    for (const char* name : {"worker-thumb-63.jpg", "worker-preview-63.jpg"})
        ThumbnailsFolder().getChildFile(name).deleteFile();
    ThumbnailDownloader::Start({ServedBinary(63, L"worker-thumb-63.jpg", L"worker-preview-63.jpg")});
    // Compares the content and not mere existence: a missing file reads as an empty string and a
    // half-written one as a shorter text, so both keep the wait going.
    const auto landed = [](const char* name)
    { return ThumbnailsFolder().getChildFile(name).loadFileAsString() == "picture of 63"; };
    EXPECT_TRUE(PumpUntil([&] { return landed("worker-thumb-63.jpg") && landed("worker-preview-63.jpg"); }));
    ThumbnailDownloader::Stop();
    // One request brings both the thumbnail and the preview.
    EXPECT_EQ(RequestedIds(), std::vector<int32_t>{63});
}

TEST_F(thumbnail_worker, ANewStartEndsTheRunningOneAfterItsCurrentItem)
{
    Stall();
    ThumbnailDownloader::Start({Page(31), Page(32), Page(33)});
    // Waiting for the first request makes sure that the run is busy with item 31 when the second
    // Start comes. Started earlier, the second run could replace the first before it had asked for
    // anything.
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    // Item 34 needs a server that answers again, so the stall is lifted before the new run.
    StandInServer().ClearScript(SCDownloadBinThumbnails::kCode);
    ThumbnailDownloader::Start({Page(34)});
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 2; }));
    ThumbnailDownloader::Stop();
    // Items 32 and 33 never appear: the replaced run finished with the item in hand and took no
    // other.
    EXPECT_EQ(RequestedIds(), (std::vector<int32_t>{31, 34}));
}

TEST_F(thumbnail_worker, StopWithoutStartReturns)
{
    // Covers Stop with no run before it, then a run over an empty list, then Stop twice in a row.
    // None of these may hang or send a request.
    ThumbnailDownloader::Stop();
    ThumbnailDownloader::Start({});
    ThumbnailDownloader::Stop();
    ThumbnailDownloader::Stop();
    EXPECT_TRUE(RequestedIds().empty());
}

TEST_F(thumbnail_worker, StoppingWhileTheServerStallsReturnsWithinASecond)
{
    Stall();
    ThumbnailDownloader::Start({Page(41), Page(42)});
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    // Taken after the request is on record, so the time covers Stop alone and not the start of the
    // worker.
    const auto start = std::chrono::steady_clock::now();
    ThumbnailDownloader::Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Item 42 was next in the list, and its absence shows that the stopped run did not go on to
    // it.
    EXPECT_EQ(RequestedIds(), std::vector<int32_t>{41});
}

TEST_F(thumbnail_worker, TheWorkerWaitsForABusyItem)
{
    TarvoItem* busy = Page(51);
    // The test plays the part of the display and holds the item before the worker can see it.
    ASSERT_TRUE(busy->TryLockBusy());
    ThumbnailDownloader::Start({busy});
    // No request while the display holds the item.
    EXPECT_FALSE(StandInServer().WaitForRequests(1, std::chrono::milliseconds(100)));
    busy->UnlockBusy();
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    ThumbnailDownloader::Stop();
}

// What a script waits for before it looks at the tiles: a run counts as running from its start
// until every item is done and free for the display again, also while it waits for a busy one.
TEST_F(thumbnail_worker, ARunCountsAsRunningUntilItsLastItemIsDoneAndFree)
{
    // Checks the starting point: a run left over from elsewhere would make the later answers of
    // IsRunning meaningless.
    EXPECT_FALSE(ThumbnailDownloader::IsRunning());
    TarvoItem* last = Page(72);
    ASSERT_TRUE(last->TryLockBusy());
    // Item 71 is free and 72 is held, so the run completes one request and then has to wait.
    ThumbnailDownloader::Start({Page(71), last});
    EXPECT_TRUE(ThumbnailDownloader::IsRunning());
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    EXPECT_TRUE(ThumbnailDownloader::IsRunning()) << "the last item is still held by the display";
    last->UnlockBusy();
    ASSERT_TRUE(PumpUntil([] { return !ThumbnailDownloader::IsRunning(); }));
    EXPECT_EQ(RequestedIds(), (std::vector<int32_t>{71, 72}));
    // Taking the lock succeeds only if the worker has given it back. It is released again on the
    // next line so that the item is left free.
    EXPECT_TRUE(last->TryLockBusy()) << "free for the display";
    last->UnlockBusy();

    // A run stopped early has ended too.
    Stall();
    ThumbnailDownloader::Start({Page(73)});
    // The recorded ids add up over the test: 71 and 72 from the first run and 73 from this one
    // make three.
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 3; }));
    EXPECT_TRUE(ThumbnailDownloader::IsRunning());
    ThumbnailDownloader::Stop();
    EXPECT_FALSE(ThumbnailDownloader::IsRunning());
}

// The worker shows no dialog: an item whose thumbnails did not come says why in the log, the
// server's fault or error, or the connection lost in the middle of the files.
TEST_F(thumbnail_worker, AnItemWhoseThumbnailsDidNotComeSaysWhyInTheLog)
{
    // The logger is shared by the whole program, so its folder is remembered here and put back at
    // the end. The path is empty if there was no log file yet.
    const std::filesystem::path earlierLog = Logger::Instance().CurrentFile().parent_path();
    TempFolder logs("tarvo-worker-log");
    Logger::Instance().SetFolder(logs.Path());
    ScriptedFault fault;
    fault.reason = "La miniatura no se puede leer ahora";
    ScriptedFault cut;
    cut.kind = ScriptedFault::Kind::CutAttachments;
    // Ten bytes are fewer than the 13 characters of "picture of 83", so the connection goes before
    // a whole file has come.
    cut.cutAfterBytes = 10;
    ScriptedReply error;
    error.error = {{17, L"El binario no tiene miniatura"}};
    // Pairs an item with the way its download fails and a piece of text its log line must hold.
    // The functions capture the faults and the reply above by reference, which outlive the loop.
    struct Case
    {
        int32_t id;
        std::function<void()> serve;
        const char* why;
    } cases[] = {
        {81, [&] { StandInServer().ScriptFault(SCDownloadBinThumbnails::kCode, fault); },
         "La miniatura no se puede leer ahora"},
        {82, [&] { StandInServer().ScriptReply(SCDownloadBinThumbnails::kCode, error); },
         "El binario no tiene miniatura"},
        {83,
         [&]
         {
             // A cut needs attachments to cut, so this case serves real files. The returned item
             // is not used: the loop starts the worker with a Page item of the same id.
             ServedBinary(83, L"worker-thumb-83.jpg", L"worker-preview-83.jpg");
             StandInServer().ScriptFault(SCDownloadBinThumbnails::kCode, cut);
         },
         "connection"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Removes the script of the case before, so that a case fails for its own reason.
        StandInServer().ClearScript(SCDownloadBinThumbnails::kCode);
        c.serve();
        ThumbnailDownloader::Start({Page(c.id)});
        // The log is read after the run has ended, since the line about the item may come as late
        // as that.
        ASSERT_TRUE(PumpUntil([] { return !ThumbnailDownloader::IsRunning(); }));
        const std::string log = ReadFilesIn(logs.Path());
        // The log holds the lines of the earlier cases too, so the id picks out the right one. The
        // space and quote after it keep 81 from matching a longer number such as 811.
        const std::string said = fmt::format("The thumbnails of binary {} \"", c.id);
        const size_t at = log.find(said);
        ASSERT_NE(at, std::string::npos) << log;
        // Cuts the text down to one line, so that the reason is not found in a neighbouring one.
        // Without a newline the length becomes huge and substr takes everything to the end.
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find("were not downloaded: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
    // With no earlier folder there is nothing to go back to, and the logger keeps the one set
    // here.
    if (!earlierLog.empty())
        Logger::Instance().SetFolder(earlierLog);
}
