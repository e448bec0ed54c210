#pragma once
// Progress of long operations in the host's progress bars: a task bar that advances one step
// per stage and, inside a stage, a range bar that counts its items as "(3/12) page.indd".
// One process-wide instance behind static entry points; main thread only.

#include <memory>
#include <string>

namespace host
{
class TaskProgressBar;
class RangeProgressBar;
} // namespace host

class NorlaProgressManager
{
public:
    virtual ~NorlaProgressManager();

    // Ends whatever runs, then opens a task bar of `taskCount` steps. The page and document
    // orders pass flag A true; flag B is always false.
    static void BeginTask(const std::wstring& title, int taskCount, bool flagA, bool flagB);
    static void StepTask();
    static void SetTaskPosition(int position);
    static void SetTaskStatus(const std::wstring& text);
    // Replaces a running range bar; the task bar stays.
    static void BeginRange(const std::wstring& title, int first, int last);
    static void SetRangeValue(int value);
    static void EndRange();
    static void EndTask();

private:
    NorlaProgressManager();
    static NorlaProgressManager& Instance();
    std::wstring RangeText() const;

    std::unique_ptr<host::TaskProgressBar> task_;
    std::unique_ptr<host::RangeProgressBar> range_;
    std::wstring rangeTitle_;
    int rangeMaximum_ = 0;
    int rangeValue_ = 0;
};

// Ends the task bar when it goes out of scope, on every way out of an operation.
class NorlaProgressTaskScope
{
public:
    NorlaProgressTaskScope(const std::wstring& title, int taskCount, bool flagA = true)
    {
        NorlaProgressManager::BeginTask(title, taskCount, flagA, false);
    }
    ~NorlaProgressTaskScope() { NorlaProgressManager::EndTask(); }
    NorlaProgressTaskScope(const NorlaProgressTaskScope&) = delete;
    NorlaProgressTaskScope& operator=(const NorlaProgressTaskScope&) = delete;
};
