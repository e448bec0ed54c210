#pragma once
// The host's two progress bars: a task bar that advances one step per stage of an operation,
// and a range bar that counts the items of one stage. Each shows while the object lives.

#include "host/kernel/HostObject.h"
#include "host/kernel/HostTypes.h"

#include <functional>
#include <string>

namespace host
{
class UserInterface;

// The host's options of a task bar, passed through unchanged; the substitute host keeps them
// for whoever inspects the bar and draws every bar the same.
struct TaskProgressOptions
{
    bool first = true;
    bool second = false;
    const void* controlData = nullptr;
    bool third = false;
};

// The same for a range bar; the callback is the host's cancel hook.
struct RangeProgressOptions
{
    bool first = true;
    bool second = false;
    const void* controlData = nullptr;
    unsigned option = 1;
    std::function<void()> callback;
};

class TARVO_HOST_API TaskProgressBar
{
public:
    TaskProgressBar(const std::wstring& title, int taskCount, TaskProgressOptions options = {});
    ~TaskProgressBar();
    TaskProgressBar(const TaskProgressBar&) = delete;
    TaskProgressBar& operator=(const TaskProgressBar&) = delete;

    // Advances by `steps` tasks; a non-empty text replaces the status.
    void DoTask(const std::wstring& text, int steps);
    void SetTaskStatus(const std::wstring& text);
    void SetPosition(int position);
    int GetPosition() const { return position_; }
    const TaskProgressOptions& GetOptions() const { return options_; }

private:
    UserInterface* ui_;
    int id_;
    int position_ = 0;
    std::wstring status_;
    TaskProgressOptions options_;
};

class TARVO_HOST_API RangeProgressBar
{
public:
    RangeProgressBar(const std::wstring& text, int first, int last, RangeProgressOptions options = {});
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetTaskText(const std::wstring& text);
    void SetPosition(int position);
    const RangeProgressOptions& GetOptions() const { return options_; }

private:
    UserInterface* ui_;
    int id_;
    int first_;
    int position_;
    std::wstring text_;
    RangeProgressOptions options_;
};

// The progress-state operation of the session (interface kProgressStatusIID), which a plug-in
// calls when its bars are done. The substitute host only records the calls.
inline constexpr InterfaceID kProgressStatusIID = 0x10B;

class TARVO_HOST_API IProgressStatus : public IPMUnknown
{
public:
    virtual void SetProgressState(int32_t state) = 0;
};

class TARVO_HOST_API ProgressStatusRecord : public IProgressStatus
{
public:
    void SetProgressState(int32_t state) override
    {
        ++calls_;
        lastState_ = state;
    }
    int GetCallCount() const { return calls_; }
    int32_t GetLastState() const { return lastState_; }

private:
    int calls_ = 0;
    int32_t lastState_ = -1;
};
} // namespace host
