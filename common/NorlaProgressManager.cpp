/*
 * Drives two host progress bars, a task bar and a range bar, from state shared by the whole
 * process. The host is looked up anew for each call, and a bar with id 0 is passed over, so
 * callers need not check whether a session exists or a bar is up. Beginning a bar first ends the
 * one of its kind.
 */
#include "NorlaProgressManager.h"

#include "Session.h"
#include "UserInterface.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
struct Bar
{
    int id = 0; // 0: not up
    int step = 0;
    int total = 0;
    std::wstring text;
};

Bar task;
Bar range;

host::UserInterface* UI()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : &session->GetUserInterface();
}

// The bar is reset even when no session is left to end it, so its old id is not used again.
void End(Bar& bar)
{
    if (bar.id != 0)
        if (host::UserInterface* ui = UI())
            ui->EndProgress(bar.id);
    bar = {};
}

void Show(const Bar& bar, const std::wstring& text)
{
    if (bar.id != 0)
        if (host::UserInterface* ui = UI())
            ui->SetProgress(bar.id, bar.step, text);
}
} // namespace

void NorlaProgressManager::BeginTask(const std::wstring& title, int steps, bool, bool)
{
    EndTask();
    host::UserInterface* ui = UI();
    if (ui == nullptr)
        return;
    task.total = steps;
    task.id = ui->BeginProgress(title, steps);
}

void NorlaProgressManager::SetTaskStatus(const std::wstring& text)
{
    task.text = text;
    Show(task, text);
}

void NorlaProgressManager::StepTask()
{
    if (task.id == 0)
        return;
    ++task.step;
    Show(task, {});
}

void NorlaProgressManager::BeginRange(const std::wstring& title, int first, int total)
{
    EndRange();
    host::UserInterface* ui = UI();
    if (ui == nullptr)
        return;
    range.total = total;
    range.step = first;
    range.id = ui->BeginProgress(title, total);
}

void NorlaProgressManager::SetRangeValue(int value)
{
    range.step = value;
    // The total is the one BeginRange kept, so that call must come first; 5 of 20 shows as
    // "(5/20)".
    Show(range, fmt::format(L"({:d}/{:d})", value, range.total));
}

void NorlaProgressManager::EndRange()
{
    End(range);
}

void NorlaProgressManager::EndTask()
{
    // The range bar lies under the task bar and is closed before it.
    End(range);
    End(task);
}
