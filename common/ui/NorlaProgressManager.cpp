/*
 * Shows progress through at most two host bars, reached from static calls that share the one
 * object Instance returns. BeginTask opens the task bar and BeginRange the range bar; a later
 * SetRangeValue rewrites the range bar's text, moves it and hands the same value to the task bar.
 * Updates that arrive while a bar is closed leave it alone, so callers need not check. EndTask
 * closes both bars and then resets the host's progress state.
 */
#include "common/ui/NorlaProgressManager.h"

#include "host/kernel/Session.h"
#include "host/ui/ProgressBars.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

NorlaProgressManager::NorlaProgressManager() = default;
// The bars belong to the host's windows, which may be gone at process exit: they are let go, not
// deleted.
NorlaProgressManager::~NorlaProgressManager()
{
    (void)task_.release();
    (void)range_.release();
}

NorlaProgressManager& NorlaProgressManager::Instance()
{
    // Built on the first call and destroyed at process exit, which is when the destructor lets go
    // of bars still open.
    static NorlaProgressManager manager;
    return manager;
}

std::wstring NorlaProgressManager::RangeText() const
{
    return fmt::format(L"{} {}", fmt::format(L"({:d}/{:d})", rangeValue_, rangeMaximum_), rangeTitle_);
}

void NorlaProgressManager::BeginTask(const std::wstring& title, int taskCount, bool flagA, bool flagB)
{
    // Both old bars must be gone before the new one is built, because the assignment below would
    // destroy the old task bar only after constructing its successor.
    EndTask();
    // The flags cross over here: flagB fills second and flagA fills third.
    const host::TaskProgressOptions options{
        .first = true, .second = flagB, .controlData = nullptr, .third = flagA};
    Instance().task_ = std::make_unique<host::TaskProgressBar>(title, taskCount, options);
}

void NorlaProgressManager::StepTask()
{
    if (auto& task = Instance().task_)
        task->DoTask(L"", 1);
}

void NorlaProgressManager::SetTaskPosition(int position)
{
    if (auto& task = Instance().task_)
        task->SetPosition(position);
}

void NorlaProgressManager::SetTaskStatus(const std::wstring& text)
{
    if (auto& task = Instance().task_)
        task->SetTaskStatus(text);
}

void NorlaProgressManager::BeginRange(const std::wstring& title, int first, int last)
{
    NorlaProgressManager& self = Instance();
    // Closed first for the same reason as in BeginTask, so two range bars never exist at once.
    self.range_.reset();
    // Title and maximum are stored before the bar is built, since RangeText reads them for its
    // first caption.
    self.rangeTitle_ = title;
    self.rangeMaximum_ = last;
    host::RangeProgressOptions options{
        .first = true, .second = false, .controlData = nullptr, .option = 1, .callback = {}};
    self.range_ = std::make_unique<host::RangeProgressBar>(self.RangeText(), first, last, std::move(options));
}

void NorlaProgressManager::SetRangeValue(int value)
{
    NorlaProgressManager& self = Instance();
    // Stored before RangeText runs, so that the caption and the position show the same value.
    self.rangeValue_ = value;
    if (self.range_)
    {
        self.range_->SetTaskText(self.RangeText());
        self.range_->SetPosition(value);
    }
    // The task bar follows even when no range bar is open.
    SetTaskPosition(value);
}

void NorlaProgressManager::EndRange()
{
    Instance().range_.reset();
}

void NorlaProgressManager::EndTask()
{
    NorlaProgressManager& self = Instance();
    // The inner bar closes before the task bar it was opened under.
    self.range_.reset();
    self.task_.reset();
    // The host's progress state goes back to idle once the bars are gone.
    if (auto* session = host::GetExecutionContextSession())
        if (auto* status = session->Query<host::IProgressStatus>(host::kProgressStatusIID))
            status->SetProgressState(0);
}
