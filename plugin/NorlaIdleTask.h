#pragma once
// The plug-in's idle task: the pump that brings work onto the host's main thread. Each tick
// follows the host's brightness, autosaves server documents, reports a refused link, runs tag
// tasks, handles a check-in notice, runs at most one queued order, checks a pending local
// login and handles a kill-user notice. A failing step is logged and the tick goes on.

#include "host/kernel/IdleTask.h"

#include <chrono>
#include <memory>
#include <optional>

class TarvoTagTaskManager;

class NorlaIdleTask : public host::CIdleTask
{
public:
    // Host application flags that skip a tick.
    static constexpr uint32_t kSkipFlags = 0x1E;
    static constexpr uint32_t kSkipped = 0xFFFFFFFE;
    static constexpr uint32_t kAgain = 0xFFFFFFFD;

    explicit NorlaIdleTask(host::HostObject* boss);
    ~NorlaIdleTask() override;

    uint32_t RunTask(uint32_t appFlags, host::IdleTimer* timer) override;
    std::string TaskName() override;

    void AutoSave();
    // The tag task manager of the idle task that exists; null when none.
    static TarvoTagTaskManager* GetTagTasks();

private:
    void RunOrder();
    void WarnRefusedLink();
    void HandleCheckinNotice();
    void HandleKillUserNotice();

    // The tick's time: the host's call time when the host gives one, so that the autosave
    // interval runs on the host's clock.
    std::chrono::steady_clock::time_point Now() const;

    std::unique_ptr<TarvoTagTaskManager> tagTasks_;
    bool busy_ = false;
    std::chrono::steady_clock::time_point lastAutosave_;
    std::optional<std::chrono::steady_clock::time_point> tickTime_;
};
