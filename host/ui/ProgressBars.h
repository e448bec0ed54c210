#pragma once
// The host's two progress bars: a task bar that advances one step per stage of an operation,
// and a range bar that counts the items of one stage. Each shows while the object lives.

#include "host/kernel/HostTypes.h"

#include <string>

namespace host
{
class UserInterface;

class TARVO_HOST_API TaskProgressBar
{
public:
    TaskProgressBar(const std::wstring& title, int taskCount);
    ~TaskProgressBar();
    TaskProgressBar(const TaskProgressBar&) = delete;
    TaskProgressBar& operator=(const TaskProgressBar&) = delete;

    // Advances by `steps` tasks; a non-empty text replaces the status.
    void DoTask(const std::wstring& text, int steps);
    void SetTaskStatus(const std::wstring& text);
    void SetPosition(int position);
    int GetPosition() const { return position_; }

private:
    UserInterface* ui_;
    int id_;
    int position_ = 0;
    std::wstring status_;
};

class TARVO_HOST_API RangeProgressBar
{
public:
    RangeProgressBar(const std::wstring& text, int first, int last);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetTaskText(const std::wstring& text);
    void SetPosition(int position);

private:
    UserInterface* ui_;
    int id_;
    int first_;
    int position_;
    std::wstring text_;
};
} // namespace host
