/*
 * Runs cooperative tasks in idle cycles. Tasks reach the manager through the execution context's
 * session, and each cycle runs those that are due and reschedules them by the value they return.
 * The manager keeps plain pointers and owns no task. Separately, a process-wide callback under a
 * mutex lets other threads ask for an early cycle.
 */
#include "host/kernel/IdleTask.h"

#include "host/kernel/Session.h"

#include <algorithm>
#include <mutex>

namespace host
{
namespace
{
std::mutex requesterLock;
std::function<void()> requester;
} // namespace

void RequestIdleCycle()
{
    // The lock is held during the call, so once SetIdleCycleRequester returns, the former
    // requester is no longer running. The requester must not call either function itself, since
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> guard(requesterLock);
    if (requester)
        requester();
}

void SetIdleCycleRequester(std::function<void()> answer)
{
    std::lock_guard<std::mutex> guard(requesterLock);
    requester = std::move(answer);
}

CIdleTask::~CIdleTask()
{
    // A task must never be called after it is gone.
    if (auto* session = GetExecutionContextSession())
        session->GetIdleTasks().Uninstall(this);
}

void CIdleTask::InstallTask(uint32_t delayMilliseconds)
{
    if (auto* session = GetExecutionContextSession())
        session->GetIdleTasks().Install(this, delayMilliseconds);
}

void CIdleTask::UninstallTask()
{
    if (auto* session = GetExecutionContextSession())
        session->GetIdleTasks().Uninstall(this);
}

IdleTaskManager::IdleTaskManager() : clock_([] { return std::chrono::steady_clock::now(); }) {}

// The pointer leads into the vector and holds only until tasks_ next changes.
IdleTaskManager::Entry* IdleTaskManager::Find(const CIdleTask* task)
{
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [task](const Entry& e) { return e.task == task; });
    return it == tasks_.end() ? nullptr : &*it;
}

void IdleTaskManager::Install(CIdleTask* task, uint32_t delayMilliseconds)
{
    const auto due = clock_() + std::chrono::milliseconds(delayMilliseconds);
    // A second install reschedules the existing entry and ends a wait for a flag change, so a task
    // has one entry at most.
    if (Entry* entry = Find(task))
    {
        entry->due = due;
        entry->waitForFlagChange = false;
        return;
    }
    tasks_.push_back({task, due});
}

void IdleTaskManager::Uninstall(CIdleTask* task)
{
    tasks_.erase(
        std::remove_if(tasks_.begin(), tasks_.end(), [task](const Entry& e) { return e.task == task; }),
        tasks_.end());
}

bool IdleTaskManager::IsInstalled(const CIdleTask* task) const
{
    return std::any_of(tasks_.begin(), tasks_.end(), [task](const Entry& e) { return e.task == task; });
}

int IdleTaskManager::RunIdleTasks(uint32_t appFlags)
{
    int ran = 0;
    // A task may install or uninstall tasks, or start a modal loop that idles again.
    std::vector<CIdleTask*> snapshot;
    // Tasks installed during the cycle are not in the snapshot and wait for the next one.
    for (const auto& entry : tasks_)
        snapshot.push_back(entry.task);
    for (CIdleTask* task : snapshot)
    {
        Entry* entry = Find(task);
        if (entry == nullptr)
            continue;
        const auto now = clock_();
        // A task waits either for flags or for time, not both: with lastFlags 0x20 it is skipped
        // while appFlags is 0x20 and runs at 0x21, whatever its due time.
        if (entry->waitForFlagChange ? entry->lastFlags == appFlags : now < entry->due)
            continue;
        IdleTimer timer{now};
        // This value stands when RunTask throws, so the task is due again on the next cycle.
        uint32_t next = IdleReturn::kOnNextEvent;
        try
        {
            next = task->RunTask(appFlags, &timer);
        }
        catch (const std::exception& e)
        {
            if (errorHook_)
                errorHook_(task->TaskName() + ": " + e.what());
        }
        catch (...)
        {
            if (errorHook_)
                errorHook_(task->TaskName() + ": unknown exception");
        }
        ++ran;
        // RunTask may have removed the task or made the vector reallocate, so the old pointer
        // cannot be used; if the task is gone, its answer is dropped.
        entry = Find(task);
        if (entry == nullptr)
            continue;
        entry->waitForFlagChange = false;
        // The answer overrides a delay the task set by reinstalling itself while it ran.
        // Milliseconds count from the end of the run: a task that takes 30 ms and answers 100
        // starts again 130 ms after its last start at the earliest.
        if (next == IdleReturn::kEndOfTime)
            Uninstall(task);
        else if (next == IdleReturn::kOnFlagChange)
        {
            entry->waitForFlagChange = true;
            entry->lastFlags = appFlags;
        }
        else if (next == IdleReturn::kOnNextEvent)
            entry->due = now;
        else
            entry->due = clock_() + std::chrono::milliseconds(next);
    }
    return ran;
}
} // namespace host
