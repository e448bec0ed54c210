/*
 * Drives the order queue from both ends: worker threads push orders and block in Wait, while the
 * test's own thread drains the queue through the idle task and so releases them. The threaded test
 * shares the process-wide queue with the idle task, so its fixture empties that queue afterwards;
 * the smaller queue tests build a queue of their own. The rest pins down how an order keeps its
 * error, when the queue deletes an order, and how nested observer lockers restore the suspended
 * state.
 */
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "plugin/NorlaIdleTask.h"
#include "tests/plugin/PluginFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
class CountingOrder : public KivraOrden
{
public:
    CountingOrder(int index, bool throws)
        : KivraOrden(kOrdenRetirarPagina, true), index_(index), throws_(throws)
    {
    }
    void Ejecutar() override
    {
        // Counted before the throw below, so a failing order also shows exactly one run.
        ++runs;
        ranOn = std::this_thread::get_id();
        if (throws_)
            throw std::runtime_error("order " + std::to_string(index_) + " broke");
        SetError(0, L"");
    }
    std::atomic<int> runs{0};
    std::thread::id ranOn;

private:
    int index_;
    bool throws_;
};

class SelfDeletingOrder : public KivraOrden
{
public:
    explicit SelfDeletingOrder(int& destroyed) : KivraOrden(kOrdenImportDoc, false), destroyed_(destroyed)
    {
        SetDeleteAfterRun(true);
    }
    // Writes through a reference, so the counter has to outlive the order.
    ~SelfDeletingOrder() override { ++destroyed_; }

private:
    int& destroyed_;
};
} // namespace

class OrderQueue : public PluginFixture
{
protected:
    void TearDown() override
    {
        // Pops without running. The queue outlives the test and holds plain pointers, so an order
        // left behind by a failed test would dangle and reach the next one.
        while (KivraOrdenManager::Instance().PopFront() != nullptr)
        {
        }
        PluginFixture::TearDown();
    }
};

TEST_F(OrderQueue, EightThreadsQueueAThousandOrdersAndEveryWaiterIsAnswered)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 125;
    NorlaIdleTask task(nullptr);
    const auto mainThread = std::this_thread::get_id();

    std::vector<std::unique_ptr<CountingOrder>> orders;
    // Indices 3, 13, 23 up to 993 throw: 100 of the 1000, spread over all the threads, so failing
    // and succeeding orders mix in the queue.
    for (int i = 0; i < kThreads * kPerThread; ++i)
        orders.push_back(std::make_unique<CountingOrder>(i, i % 10 == 3));

    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Like a connection thread: one order at a time, queued, then waited for.
                for (int i = 0; i < kPerThread; ++i)
                {
                    // Gives each thread its own slice: thread 2 takes orders 250 to 374. No order
                    // is queued twice or waited for by two threads.
                    CountingOrder& order = *orders[static_cast<std::size_t>(t * kPerThread + i)];
                    KivraOrdenManager::Instance().Push(&order);
                    order.Wait();
                    ++answered;
                }
            });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The orders run here, on the main thread, which is what the ranOn check relies on. The loop
    // counts answered waiters rather than an empty queue, since a popped order may not have
    // released its waiter yet.
    while (answered < kThreads * kPerThread && std::chrono::steady_clock::now() < deadline)
        task.RunTask(0, nullptr);
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(answered, kThreads * kPerThread);
    EXPECT_EQ(KivraOrdenManager::Instance().Count(), 0u);
    for (std::size_t i = 0; i < orders.size(); ++i)
    {
        const CountingOrder& order = *orders[i];
        EXPECT_EQ(order.runs, 1) << i;
        EXPECT_EQ(order.ranOn, mainThread) << i;
        if (i % 10 == 3)
        {
            // An exception leaving Ejecutar becomes error 36 with the exception's text widened;
            // order 13 reads "order 13 broke". Its waiter is released like the others.
            EXPECT_EQ(order.GetErrorCode(), 36) << i;
            EXPECT_EQ(order.GetMessage(), L"order " + std::to_wstring(i) + L" broke");
        }
        else
            EXPECT_FALSE(order.HasError()) << i;
    }
}

TEST(KivraOrdenManager, RemoveErasesOnlyTheFirstMatchAndNeverTouchesTheOrder)
{
    KivraOrdenManager queue;
    KivraOrden a(1, false), b(2, false);
    EXPECT_EQ(queue.Front(), nullptr);
    queue.Push(&a);
    queue.Push(&b);
    queue.Push(&a);
    // The address belongs to no object, so Remove may only compare pointers and must not
    // dereference its argument.
    EXPECT_FALSE(queue.Remove(reinterpret_cast<KivraOrden*>(0x10))); // a pointer never queued
    EXPECT_EQ(queue.Count(), 3u);
    // From a, b, a the first a goes, leaving b, a; the pops below confirm that the second a kept
    // its place.
    EXPECT_TRUE(queue.Remove(&a));
    EXPECT_EQ(queue.Front(), &b);
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.PopFront(), &b);
    EXPECT_EQ(queue.PopFront(), &a);
    EXPECT_EQ(queue.PopFront(), nullptr);
    EXPECT_FALSE(queue.RunNext());
}

TEST(KivraOrdenManager, AnOrderMarkedDeleteAfterRunIsDeletedAfterItRan)
{
    KivraOrdenManager queue;
    int destroyed = 0;
    // Allocated with new because the queue deletes it after the run; an order on the stack must
    // not carry that mark.
    queue.Push(new SelfDeletingOrder(destroyed));
    EXPECT_TRUE(queue.RunNext());
    EXPECT_EQ(destroyed, 1);
}

TEST(KivraOrden, KeepsItsErrorAndAnswersItsWaiterOnce)
{
    KivraOrden order(kOrdenDeshacerRetirarPagina, true);
    EXPECT_EQ(order.GetType(), 18);
    EXPECT_FALSE(order.HasError());
    order.SetError(38, L"Id EI: 12");
    // Changes the code alone: the text set with 38 stays.
    order.SetErrorCode(39);
    EXPECT_EQ(order.GetErrorCode(), 39);
    EXPECT_EQ(order.GetMessage(), L"Id EI: 12");
    // The waiter may reach Wait before or after Run finishes; it has to return in both cases, or
    // the join would hang.
    std::thread waiter([&] { order.Wait(); });
    order.Run();
    waiter.join();
    EXPECT_EQ(order.GetErrorCode(), 39);
}

TEST_F(OrderQueue, ObserverLockersNestAndRestoreWhatTheyFound)
{
    auto& data = tarvo_->Data();
    EXPECT_FALSE(data.IsObserverSuspended());
    {
        TarvoDBObserverLocker outer;
        EXPECT_TRUE(data.IsObserverSuspended());
        {
            TarvoDBObserverLocker inner;
            EXPECT_TRUE(data.IsObserverSuspended());
        }
        // The inner locker found the observer suspended and leaves it so; the outer one found it
        // active and lifts the suspension.
        EXPECT_TRUE(data.IsObserverSuspended());
    }
    EXPECT_FALSE(data.IsObserverSuspended());
}
