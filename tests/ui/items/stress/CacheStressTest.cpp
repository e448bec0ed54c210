// The item cache under the two threads it meets: the main thread creates, finds and releases
// items while a worker (as the thumbnail worker does) drops what may be their last references.
// Built again under ThreadSanitizer by scripts/test; any race is a report there.
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
std::atomic<int> liveItems{0};

class CountedItem : public TarvoItem
{
public:
    CountedItem(int32_t id, int32_t payload) : TarvoItem(kKind), payload_(payload)
    {
        id_ = id;
        ++liveItems;
    }
    ~CountedItem() override { --liveItems; }

    std::string GetTypeKey() const override { return "Stress"; }
    int32_t GetPayload() const { return payload_; }

    static constexpr int32_t kKind = 42;

private:
    int32_t payload_;
};

// What the factory does: the cached item with a reference, else a new one entered in the cache.
TarvoItem* FindOrMake(int32_t id, int32_t payload)
{
    if (TarvoItem* cached = TarvoCacheItems::Instance().Find(id, CountedItem::kKind))
        return cached;
    auto* item = new CountedItem(id, payload);
    TarvoCacheItems::Instance().Add(item);
    return item;
}

// Items handed to the worker, each with the reference it is to drop.
class ReleaseQueue
{
public:
    void Push(TarvoItem* item)
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            items_.push_back(item);
        }
        ready_.notify_one();
    }
    void Close()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            closed_ = true;
        }
        ready_.notify_one();
    }
    // Releases items until the queue is closed and empty.
    void Drain()
    {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;)
        {
            ready_.wait(guard, [this] { return closed_ || !items_.empty(); });
            if (items_.empty())
                return;
            TarvoItem* item = items_.front();
            items_.pop_front();
            guard.unlock();
            item->TryLockBusy();
            item->UnlockBusy();
            item->Release();
            guard.lock();
        }
    }

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<TarvoItem*> items_;
    bool closed_ = false;
};
} // namespace

TEST(CacheStress, LastReferencesDroppedOnAWorkerNeverLoseOrShareAnItem)
{
    constexpr int kRounds = 3000;
    constexpr int32_t kKeys = 8;
    ReleaseQueue queue;
    std::thread worker([&] { queue.Drain(); });

    for (int round = 0; round < kRounds; ++round)
    {
        const int32_t id = round % kKeys;
        TarvoItem* item = FindOrMake(id, round);
        item->Retain();
        queue.Push(item); // the worker's reference
        // The same key found again while the worker may be dropping the last other reference.
        if (TarvoItem* found = TarvoCacheItems::Instance().Find(id, CountedItem::kKind))
        {
            EXPECT_EQ(found->GetId(), id);
            found->Release();
        }
        item->Release();
    }
    queue.Close();
    worker.join();

    EXPECT_EQ(liveItems.load(), 0);
    EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), 0u);
    for (int32_t id = 0; id < kKeys; ++id)
        EXPECT_EQ(TarvoCacheItems::Instance().Find(id, CountedItem::kKind), nullptr);
}

TEST(CacheStress, AnItemReleasedToZeroIsNotFoundWhileANewOneTakesItsKey)
{
    TarvoItem* first = FindOrMake(7, 1);
    std::thread worker([first] { first->Release(); });
    worker.join();
    EXPECT_EQ(TarvoCacheItems::Instance().Find(7, CountedItem::kKind), nullptr);

    TarvoItem* second = FindOrMake(7, 2);
    EXPECT_EQ(static_cast<CountedItem*>(second)->GetPayload(), 2);
    TarvoItem* again = FindOrMake(7, 3);
    EXPECT_EQ(again, second);
    again->Release();
    second->Release();
    EXPECT_EQ(liveItems.load(), 0);
}
