// The thumbnail worker against the stand-in server: where the files land, a new start ending
// the running one, and stopping while the server holds its answer back.
#include "tests/ui/views/ViewsFixture.h"

#include "common/TarvoClientConfig.h"
#include "commonVrell/orders/KivraRepositorioLocal.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/records/AssetRecords.h"
#include "tools/content-server/WireRecord.h"
#include "ui/views/ThumbnailDownloader.h"

#include <chrono>

namespace
{
// Runs on the session and items of ViewsFixture. The base destructor releases the items in made_,
// and it runs after the destructor here, which is why stopping the worker belongs in this class.
class thumbnail_worker : public ViewsFixture
{
protected:
    ~thumbnail_worker() override
    {
        ThumbnailDownloader::Stop();
        // Takes back the reply or fault a test left on this command, so that it does not answer
        // whoever uses the server next.
        StandInServer().ClearScript(SCDownloadBinThumbnails::kCode);
    }

    static juce::File ThumbnailsFolder()
    {
        return juce::File(KivraRepositorioLocal(LocalDataFolder(L"ana")).GetBinariesPath(true).c_str());
    }

    // Answers every thumbnail request with one picture attached under the name.
    void ServeThumbnail(const std::wstring& name)
    {
        const juce::File source = juce::File::createTempFile(".png");
        temporary_.push_back(source);
        juce::Image image(juce::Image::RGB, 40, 30, true);
        juce::FileOutputStream out(source);
        juce::PNGImageFormat().writeImageToStream(image, out);
        // The scripted reply names the picture by its path while the stream is still open, so the
        // bytes have to be on disk before the reply is set.
        out.flush();
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::AttachedFile(source.getFullPathName().toStdString(), name, "image/png")});
        StandInServer().ScriptReply(SCDownloadBinThumbnails::kCode, reply);
    }

    static std::vector<int32_t> RequestedIds()
    {
        // Flattens the binaries of the recorded thumbnail requests into one list, in the order
        // recorded. Its size doubles as the progress counter that the tests poll.
        std::vector<int32_t> ids;
        for (const RecordedRequest& request : RequestsOf(SCDownloadBinThumbnails::kCode))
            for (const WireItem& record : wire::Get(request.params, SCDownloadBinThumbnails::Binaries))
                ids.push_back(wire::Get(record, SDInfoBinaries::BinaryId));
        return ids;
    }

    static void Stall()
    {
        ScriptedFault stall;
        stall.kind = ScriptedFault::Kind::Stall;
        StandInServer().ScriptFault(SCDownloadBinThumbnails::kCode, stall);
    }

    std::vector<juce::File> temporary_;
};
} // namespace

TEST_F(thumbnail_worker, FilesLandInTheThumbnailsFolderOneCommandPerItem)
{
    // A file left by an earlier run would make the check at the end pass without any download.
    ThumbnailsFolder().getChildFile("thumb-21.png").deleteFile();
    ServeThumbnail(L"thumb-21.png");
    ThumbnailDownloader::Start({Page(21), Page(22)});
    ASSERT_TRUE(StandInServer().WaitForRequests(2, std::chrono::seconds(10)));
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 2; }));
    ThumbnailDownloader::Stop();
    EXPECT_EQ(RequestedIds(), (std::vector<int32_t>{21, 22}));
    EXPECT_TRUE(ThumbnailsFolder().getChildFile("thumb-21.png").existsAsFile());
    for (const juce::File& file : temporary_)
        file.deleteFile();
}

TEST_F(thumbnail_worker, ANewStartEndsTheRunningOneAfterItsCurrentItem)
{
    Stall();
    ThumbnailDownloader::Start({Page(31), Page(32), Page(33)});
    // The first request must be on record before the script changes, so that the second Start
    // finds the first run in the middle of item 31.
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    StandInServer().ClearScript(SCDownloadBinThumbnails::kCode);
    ThumbnailDownloader::Start({Page(34)});
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 2; }));
    ThumbnailDownloader::Stop();
    // Items 32 and 33 are absent because the first run ended before reaching them.
    EXPECT_EQ(RequestedIds(), (std::vector<int32_t>{31, 34}));
}

TEST_F(thumbnail_worker, StopWithoutStartReturns)
{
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
    // The clock starts once the request is on record, so it measures Stop alone, with the server
    // still holding its answer.
    const auto start = std::chrono::steady_clock::now();
    ThumbnailDownloader::Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(RequestedIds(), std::vector<int32_t>{41});
}

TEST_F(thumbnail_worker, TheWorkerWaitsForABusyItem)
{
    TarvoItem* busy = Page(51);
    // The lock is taken before Start, so the worker cannot get to the item first.
    ASSERT_TRUE(busy->TryLockBusy());
    ThumbnailDownloader::Start({busy});
    // No request while the display holds the item.
    EXPECT_FALSE(StandInServer().WaitForRequests(1, std::chrono::milliseconds(100)));
    busy->UnlockBusy();
    ASSERT_TRUE(PumpUntil([] { return RequestedIds().size() == 1; }));
    ThumbnailDownloader::Stop();
}
