#pragma once
// Idle tasks: work the host runs on its main thread between events, called with the host's
// application flags. The runner pumps them from a timer; tests call RunIdleTasks themselves.

#include "host/kernel/HostObject.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host
{
// The host's application flags passed to every idle call.
namespace IdleFlags
{
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kInBackground = 0x01;
inline constexpr uint32_t kModalDialog = 0x02;
inline constexpr uint32_t kMouseTracking = 0x04;
inline constexpr uint32_t kMenuShowing = 0x08;
inline constexpr uint32_t kUserInput = 0x10;
inline constexpr uint32_t kDocumentOpen = 0x20;
} // namespace IdleFlags

// What an idle task answers: when it wants to be called again. Other values are milliseconds.
namespace IdleReturn
{
inline constexpr uint32_t kEndOfTime = 0xFFFFFFFF;    // uninstall
inline constexpr uint32_t kOnFlagChange = 0xFFFFFFFE; // when the flags differ from this call's
inline constexpr uint32_t kOnNextEvent = 0xFFFFFFFD;  // on the next idle cycle
} // namespace IdleReturn

struct IdleTimer
{
    std::chrono::steady_clock::time_point callTime;
};

class TARVO_HOST_API CIdleTask : public IPMUnknown
{
public:
    explicit CIdleTask(HostObject* boss) : boss_(boss) {}
    ~CIdleTask() override;

    virtual uint32_t RunTask(uint32_t appFlags, IdleTimer* timer) = 0;
    virtual std::string TaskName() = 0;

    // Installs the task with the execution context's idle manager.
    virtual void InstallTask(uint32_t delayMilliseconds);
    virtual void UninstallTask();

    HostObject* GetBoss() const { return boss_; }

private:
    HostObject* boss_;
};

// From any thread: work was queued for an idle task, so the host should run an idle cycle soon
// rather than at its next regular one. The driver of the cycles (the runner) answers it; where
// nothing answers (tests pump the cycles themselves), it does nothing.
TARVO_HOST_API void RequestIdleCycle();
// The driver's answer, called on the requesting thread; an empty function ends the answers.
TARVO_HOST_API void SetIdleCycleRequester(std::function<void()> requester);

class TARVO_HOST_API IdleTaskManager
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    IdleTaskManager();
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    void Install(CIdleTask* task, uint32_t delayMilliseconds);
    void Uninstall(CIdleTask* task);
    bool IsInstalled(const CIdleTask* task) const;
    std::size_t CountTasks() const { return tasks_.size(); }

    // One idle cycle: every task that is due runs once. Returns how many ran. A task that
    // throws is logged through the error hook and stays installed.
    int RunIdleTasks(uint32_t appFlags);

    void SetErrorHook(std::function<void(const std::string&)> hook) { errorHook_ = std::move(hook); }

private:
    struct Entry
    {
        CIdleTask* task;
        std::chrono::steady_clock::time_point due;
        bool waitForFlagChange = false;
        uint32_t lastFlags = 0;
    };
    Entry* Find(const CIdleTask* task);

    Clock clock_;
    std::vector<Entry> tasks_;
    std::function<void(const std::string&)> errorHook_;
};
} // namespace host
