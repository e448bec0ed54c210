/*
 * Drives the session's idle tasks by hand: a test installs a task, calls RunIdleTasks with some
 * flags and checks how many tasks ran. What a task answers decides when it is called next: on the
 * next cycle, after a number of milliseconds, when the flags change, or not again. A fake clock
 * makes the delays exact. The last test covers the process-wide requester, through which threads
 * without a session ask for a cycle.
 */
#include "host/kernel/Session.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace host;
using namespace std::chrono_literals;

namespace
{
class CountingTask : public CIdleTask
{
public:
    CountingTask() : CIdleTask(nullptr) {}
    uint32_t RunTask(uint32_t flags, IdleTimer*) override
    {
        // Recorded before the throw, so a failed run is listed too.
        seenFlags.push_back(flags);
        if (throwNext)
        {
            throwNext = false;
            throw std::runtime_error("boom");
        }
        return answer;
    }
    std::string TaskName() override { return "counting"; }

    std::vector<uint32_t> seenFlags;
    uint32_t answer = IdleReturn::kOnNextEvent;
    bool throwNext = false;
};

struct FakeClock
{
    // The function from Get reads this through the object's address, so a test moves time on by
    // changing it, and the clock must stay in place while it is in use.
    std::chrono::steady_clock::time_point now{};
    IdleTaskManager::Clock Get()
    {
        return [this] { return now; };
    }
};
} // namespace

TEST(IdleTaskManager, CallsOnTheNextCycleAfterADelayOrWhenTheFlagsChange)
{
    Session session;
    ScopedExecutionContext context(session);
    FakeClock clock;
    auto& idle = session.GetIdleTasks();
    idle.SetClock(clock.Get());
    CountingTask task;

    task.InstallTask(0);
    EXPECT_EQ(idle.RunIdleTasks(0), 1);
    EXPECT_EQ(idle.RunIdleTasks(0), 1);

    task.answer = 250; // milliseconds
    // Still runs, on the earlier kOnNextEvent, and only now hands over the 250: due at 250 ms, not
    // at 249.
    idle.RunIdleTasks(0);
    clock.now += 249ms;
    EXPECT_EQ(idle.RunIdleTasks(0), 0);

    task.answer = IdleReturn::kOnFlagChange;
    clock.now += 1ms;
    EXPECT_EQ(idle.RunIdleTasks(IdleFlags::kModalDialog), 1);
    EXPECT_EQ(idle.RunIdleTasks(IdleFlags::kModalDialog), 0);
    task.answer = IdleReturn::kOnNextEvent;
    EXPECT_EQ(idle.RunIdleTasks(IdleFlags::kNone), 1);

    task.UninstallTask();
    EXPECT_EQ(idle.RunIdleTasks(0), 0);
    // Five entries for seven cycles: the two that returned 0 never called the task.
    EXPECT_EQ(task.seenFlags, (std::vector<uint32_t>{0, 0, 0, IdleFlags::kModalDialog, IdleFlags::kNone}));
}

TEST(IdleTaskManager, ATaskThatThrowsIsLoggedAndStaysInstalled)
{
    Session session;
    ScopedExecutionContext context(session);
    std::vector<std::string> log;
    session.SetLogListener([&](const std::string& line) { log.push_back(line); });
    CountingTask task;
    task.InstallTask(0);
    task.throwNext = true;
    // A run that throws counts as a run, and the second cycle calls the task again.
    EXPECT_EQ(session.GetIdleTasks().RunIdleTasks(0), 1);
    EXPECT_EQ(session.GetIdleTasks().RunIdleTasks(0), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "idle task failed: counting: boom");
}

TEST(IdleTaskManager, ATaskEndsItselfAndIsUninstalledWhenDestroyed)
{
    Session session;
    ScopedExecutionContext context(session);
    {
        CountingTask task;
        task.InstallTask(0);
        task.answer = IdleReturn::kEndOfTime;
        session.GetIdleTasks().RunIdleTasks(0);
        EXPECT_FALSE(session.GetIdleTasks().IsInstalled(&task));
        // Installed again so that the destructor has something to remove.
        task.InstallTask(0);
    }
    EXPECT_EQ(session.GetIdleTasks().CountTasks(), 0u);
}

TEST(IdleTaskManager, RequestsForACycleFromAnyThreadReachTheDriverWhileOneListens)
{
    host::RequestIdleCycle(); // nobody drives the cycles: nothing happens
    std::atomic<int> requests{0};
    host::SetIdleCycleRequester([&] { ++requests; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { host::RequestIdleCycle(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(requests, 4);
    host::SetIdleCycleRequester(nullptr);
    host::RequestIdleCycle();
    EXPECT_EQ(requests, 4);
}
