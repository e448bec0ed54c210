// The bound on what re-encodings hold together: a share waits until it fits, a share larger than
// the bound takes the whole of it, and every lease gives its share back once.
#include "common/media/MemoryBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using media::MemoryBudget;

namespace
{
// A share asked for on another thread, as an encoding thread's would be.
std::future<MemoryBudget::Lease> AcquireElsewhere(MemoryBudget& budget, std::size_t bytes)
{
    return std::async(std::launch::async, [&budget, bytes] { return budget.Acquire(bytes); });
}

// Whether the share is still waiting after a while (what must not happen is it being granted).
bool StillWaiting(std::future<MemoryBudget::Lease>& waiting)
{
    return waiting.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
}
} // namespace

TEST(MemoryBudget, AShareWaitsUntilEnoughIsGivenBack)
{
    MemoryBudget budget(100);
    MemoryBudget::Lease first = budget.Acquire(60);
    MemoryBudget::Lease second = budget.Acquire(40);
    EXPECT_EQ(budget.InUse(), 100u);
    auto third = AcquireElsewhere(budget, 50);
    EXPECT_TRUE(StillWaiting(third));
    second.Release();
    EXPECT_TRUE(StillWaiting(third)) << "40 given back, 50 asked for";
    first.Release();
    MemoryBudget::Lease granted = third.get();
    EXPECT_EQ(granted.Bytes(), 50u);
    EXPECT_EQ(budget.InUse(), 50u);
}

TEST(MemoryBudget, AShareLargerThanTheBoundTakesAllOfItAndRunsAlone)
{
    MemoryBudget budget(100);
    auto small = budget.Acquire(10);
    auto large = AcquireElsewhere(budget, 500);
    EXPECT_TRUE(StillWaiting(large));
    small.Release();
    MemoryBudget::Lease alone = large.get();
    EXPECT_EQ(alone.Bytes(), 100u);
    auto next = AcquireElsewhere(budget, 1);
    EXPECT_TRUE(StillWaiting(next));
    alone = MemoryBudget::Lease();
    EXPECT_EQ(next.get().Bytes(), 1u);
    EXPECT_EQ(budget.InUse(), 0u) << "the lease went with the expression";
}

TEST(MemoryBudget, ALeaseGivesItsShareBackOnceWhereverItMoves)
{
    MemoryBudget budget(100);
    {
        MemoryBudget::Lease lease = budget.Acquire(30);
        MemoryBudget::Lease moved(std::move(lease));
        lease.Release();
        EXPECT_EQ(budget.InUse(), 30u);
        MemoryBudget::Lease assigned = budget.Acquire(20);
        assigned = std::move(moved); // the 20 go back, the 30 move
        EXPECT_EQ(budget.InUse(), 30u);
        assigned.Release();
        assigned.Release();
        EXPECT_EQ(budget.InUse(), 0u);
    }
    EXPECT_EQ(budget.InUse(), 0u);
    EXPECT_EQ(budget.Acquire(0).Bytes(), 1u) << "no share is empty";
}
