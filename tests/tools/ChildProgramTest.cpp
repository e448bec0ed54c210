// The tests' child programs as the tests lean on them: output read as it comes, a wait that ends
// when the child does, a stop by signal, a wait until a child has stopped itself, standard error
// apart or in the output's order, a program found on PATH, the peak memory a child used.
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace
{
using namespace std::chrono_literals;

TEST(ChildProgram, WaitsForOutputAsItComesAndStopsWithASignal)
{
    TempFolder folder;
    ChildProgram child({"sh", "-c", "echo ready; echo more; exec sleep 60"}, folder.Path());
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.FirstLine(20s), "ready\n");
    EXPECT_TRUE(child.WaitForOutput("more\n", 20s)) << child.Out();
    EXPECT_TRUE(child.Running());
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult stopped = child.Stop(SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "stopped by the signal, not the time-out";
    EXPECT_EQ(stopped.status, -1) << "ended by the signal";
    EXPECT_EQ(stopped.out, "ready\nmore\n");
    EXPECT_FALSE(child.Running());
}

TEST(ChildProgram, AWaitForOutputThatCannotComeEndsWithTheChild)
{
    TempFolder folder;
    ChildProgram child({"sh", "-c", "echo refused >&2; exit 3"}, folder.Path());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(child.WaitForOutput("listening", 60s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(child.FirstLine(60s), "");
    const ProgramResult ended = child.Finish(false);
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.err, "refused\n");
}

// A child that says it stops and then stops itself: the wait ends once it is stopped, so that a
// SIGCONT sent then lets it go on; one that ends instead ends the wait.
TEST(ChildProgram, AWaitUntilStoppedEndsOnceTheChildIsStoppedOrHasEnded)
{
    TempFolder folder;
    ChildProgram child({"sh", "-c", "echo stopping; kill -STOP $$; echo went on"}, folder.Path());
    ASSERT_TRUE(child.WaitForOutput("stopping\n", 20s)) << child.Out();
    ASSERT_TRUE(child.WaitUntilStopped(20s));
    EXPECT_TRUE(child.Running());
    child.Signal(SIGCONT);
    const ProgramResult went = child.Finish(false, 20s);
    EXPECT_EQ(went.status, 0);
    EXPECT_EQ(went.out, "stopping\nwent on\n");

    ChildProgram ending({"sh", "-c", "exit 3"}, folder.Path());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ending.WaitUntilStopped(60s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(ending.Finish(false).status, 3);
}

TEST(ChildProgram, ErrorsGoApartOrWithTheOutputInTheOrderWritten)
{
    TempFolder folder;
    const std::vector<std::string> command{"sh", "-c", "echo a; echo b >&2; echo c"};
    const ProgramResult apart = RunChildProgram(command, folder.Path());
    EXPECT_EQ(apart.status, 0);
    EXPECT_EQ(apart.out, "a\nc\n");
    EXPECT_EQ(apart.err, "b\n");
    const ProgramResult merged = RunChildProgram(command, folder.Path(), ChildErrors::WithOutput);
    EXPECT_EQ(merged.out, "a\nb\nc\n");
    EXPECT_EQ(merged.err, "");
}

// A child that takes its memory as it exits, sooner than a sample of it can come: by itself, or as
// a program it runs and waits for.
TEST(ChildProgram, APeakTakenAsTheChildEndsIsReported)
{
    TempFolder folder;
    // More than this program has ever held: a child's peak below that may go unseen (ChildProgram.h).
    rusage own{};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &own), 0);
    const long megabytes = own.ru_maxrss / 1024 + 200;
    const std::string burst = TARVO_MEMORY_BURST;
    const struct
    {
        const char* name;
        std::vector<std::string> command;
    } cases[] = {
        {"its own", {burst, std::to_string(megabytes)}},
        {"a program it waited for",
         {"sh", "-c", "\"$0\" \"$1\" && echo ran", burst, std::to_string(megabytes)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProgramResult run = RunChildProgram(c.command, folder.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GE(run.peakMegabytes, megabytes);
    }
}

// The system's figure for a child starts from this program's own peak at the spawn: a child that
// stays small is reported small however much this program held before.
TEST(ChildProgram, ASmallChildOfAProgramThatHeldMuchIsReportedSmall)
{
    TempFolder folder;
    constexpr size_t kHeld = size_t{300} << 20;
    void* block = ::mmap(nullptr, kHeld, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 1, kHeld);
    ::munmap(block, kHeld);
    ChildProgram child({"sh", "-c", "echo ready; exec sleep 60"}, folder.Path());
    ASSERT_TRUE(child.WaitForOutput("ready\n", 20s)) << child.Out();
    const ProgramResult stopped = child.Stop(SIGTERM);
    EXPECT_LT(stopped.peakMegabytes, 50);
}

TEST(ChildProgram, AProgramThatIsNotThereDoesNotStart)
{
    TempFolder folder;
    ChildProgram child({"tarvo-no-such-program"}, folder.Path());
    EXPECT_FALSE(child.Started());
    EXPECT_EQ(child.Finish(false).status, -1);
}
} // namespace
