#include "ui/views/ThumbnailDownloader.h"

#include "common/Logger.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/AssetRecords.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoItem.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
struct WorkerState
{
    std::mutex startLock;
    std::unique_ptr<std::thread> thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
};

WorkerState& State()
{
    static WorkerState state;
    return state;
}

constexpr int kStopCheckMs = 20;
constexpr auto kBusyPoll = std::chrono::milliseconds(10);

// The connection's own receive, replaced for the length of one exchange on the worker thread.
size_t (*plainReceive)(struct soap*, char*, size_t) = nullptr;
// Set when a stop cut the exchange; worker thread only.
bool exchangeCut = false;

// Waits for the answer in short rounds so a stop cuts a stalled exchange: the read then ends as
// if the server had closed, and the call fails.
size_t ReceiveUnlessStopped(struct soap* context, char* buffer, size_t length)
{
#ifdef WITH_OPENSSL
    if (context->ssl != nullptr)
        return plainReceive(context, buffer, length);
#endif
    while (!State().stop.load())
    {
        pollfd readable{context->socket, POLLIN, 0};
        if (::poll(&readable, 1, kStopCheckMs) != 0)
            return plainReceive(context, buffer, length);
    }
    exchangeCut = true;
    return 0;
}

// Installs the stoppable receive on the lease's connection for one exchange.
class StoppableExchange
{
public:
    explicit StoppableExchange(KivraSSvrProxyConnect& connection) : connection_(connection)
    {
        exchangeCut = false;
        plainReceive = connection_.frecv;
        connection_.frecv = ReceiveUnlessStopped;
    }
    ~StoppableExchange()
    {
        connection_.frecv = plainReceive;
        // The answer may still come: the connection must not carry it into the next exchange.
        if (exchangeCut)
            soap_force_closesock(&connection_);
    }

private:
    KivraSSvrProxyConnect& connection_;
};

// Why an item's thumbnails did not come, in the log: the worker shows no dialog, and the item keeps
// its placeholder. What the exchange threw is logged where it is caught; a stop says nothing.
void LogNotDownloaded(const TarvoServerCall& call, const SCDownloadBinThumbnails& command,
                      const TarvoItem& item)
{
    const SoapFailure& failure = call.GetFailure();
    std::wstring why;
    if (failure.Failed())
        why = failure.connectionText.empty() ? failure.text : failure.connectionText + L" " + failure.text;
    else if (command.HasError())
        why = command.GetErrorText();
    if (exchangeCut || why.empty())
        return;
    std::replace(why.begin(), why.end(), L'\n', L' ');
    Logger::Instance().LogFormat(Logger::Warn, "The thumbnails of binary {} \"{}\" were not downloaded: {}",
                                 item.GetId(), WideToUtf8(item.GetName()), WideToUtf8(why));
}

void DownloadOne(TarvoServerCall& call, SoapUserContext& context, TarvoItem& item)
{
    SCDownloadBinThumbnails command;
    SDInfoBinaries binary;
    binary.Set(SDInfoBinaries::BinaryId, item.GetId());
    command.Append(SCDownloadBinThumbnails::Binaries, binary);
    while (!item.TryLockBusy())
        std::this_thread::sleep_for(kBusyPoll);
    try
    {
        bool downloaded = false;
        {
            StoppableExchange exchange(call.GetConnection());
            downloaded = call.Perform(command, &context, false);
        }
        if (!downloaded)
            LogNotDownloaded(call, command, item);
    }
    catch (...)
    {
        // One item's failure ends neither the run nor leaves the item marked busy.
    }
    item.UnlockBusy();
}

void StopWorker(WorkerState& state)
{
    if (state.thread != nullptr && state.thread->joinable())
    {
        state.stop = true;
        state.thread->join();
    }
    state.thread.reset();
}
} // namespace

void ThumbnailDownloader::Start(const std::vector<TarvoItem*>& items)
{
    WorkerState& state = State();
    std::lock_guard<std::mutex> lock(state.startLock);
    StopWorker(state);
    state.stop = false;
    std::vector<TarvoItem*> copy = items;
    TarvoItem::RetainItems(copy);
    state.running = true;
    state.thread = std::make_unique<std::thread>(&ThumbnailDownloader::Run, std::move(copy));
}

void ThumbnailDownloader::Stop()
{
    WorkerState& state = State();
    std::lock_guard<std::mutex> lock(state.startLock);
    StopWorker(state);
}

bool ThumbnailDownloader::IsRunning()
{
    return State().running.load();
}

void ThumbnailDownloader::Run(std::vector<TarvoItem*> items)
{
    try
    {
        TarvoServerCall call;
        const KivraRepositorioLocal repository(LocalDataFolder(TarvoLoginData::Instance().GetUserName()));
        SoapUserContext context;
        context.SetTargetFolder(repository.GetBinariesPath(true));
        for (TarvoItem* item : items)
        {
            if (State().stop.load())
                break;
            DownloadOne(call, context, *item);
        }
    }
    catch (...)
    {
        // No lease or no folder: nothing is downloaded, the items are still released.
    }
    TarvoItem::ReleaseItems(items);
    State().running = false;
}
