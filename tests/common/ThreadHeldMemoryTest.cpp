// What a thread holds of the heap is its own: another thread that allocates, keeps or frees a great
// deal meanwhile leaves the figure as it is, while the thread's own allocations move it.
#include "common/ThreadHeldMemory.h"

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
constexpr std::size_t kMiB = std::size_t{1} << 20;

using Blocks = std::vector<std::unique_ptr<char[]>>;

// `count` blocks of a MiB, each written to once (one page of it resident).
Blocks Allocate(std::size_t count)
{
    Blocks blocks;
    for (std::size_t i = 0; i < count; ++i)
    {
        blocks.push_back(std::unique_ptr<char[]>(new char[kMiB]));
        blocks.back()[i % kMiB] = 1;
    }
    return blocks;
}
} // namespace

TEST(ThreadHeldMemory, AnotherThreadsAllocationsAndFreesLeaveTheFigureAndTheThreadsOwnMoveIt)
{
    if (!ThreadHeldBytesAreTheThreads())
        GTEST_SKIP() << "jemalloc is not the allocator (a sanitizer's build): the figure is the process's";
    // Taken here, freed by the other thread.
    Blocks givenAway = Allocate(256);
    const std::size_t begin = ThreadHeldBytes();
    Blocks keptThere;
    std::thread other(
        [&]
        {
            // Allocates and frees 1 GiB, keeps 256 MiB, and frees 256 MiB this thread took.
            for (int round = 0; round < 4; ++round)
                Allocate(256);
            keptThere = Allocate(256);
            givenAway.clear();
        });
    other.join();
    EXPECT_LT(ThreadHeldSince(begin), kMiB);

    // The thread's own: taken, kept beside what the other did, then given back.
    Blocks own = Allocate(64);
    EXPECT_GE(ThreadHeldSince(begin), 64 * kMiB);
    EXPECT_LT(ThreadHeldSince(begin), 65 * kMiB);
    own.clear();
    EXPECT_LT(ThreadHeldSince(begin), kMiB);
}
