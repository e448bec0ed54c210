#pragma once
// The host progress bars of long orders: one task bar per run, stepped through its tasks with a
// status text, and a range bar under it for a counted piece of work. Texts are shown as given.
// Main thread only; without a host session nothing is shown.

#include <string>

class NorlaProgressManager
{
public:
    // Ends any bars still up, then opens the task bar. The two flags are the host's bar options;
    // the orders pass 1 and 0.
    static void BeginTask(const std::wstring& title, int steps, bool flag1, bool flag2);
    static void SetTaskStatus(const std::wstring& text);
    static void StepTask();
    // The range bar under the task bar, over [first, total]; its value shows as "(value/total)".
    static void BeginRange(const std::wstring& title, int first, int total);
    static void SetRangeValue(int value);
    static void EndRange();
    // Ends the range and task bars.
    static void EndTask();
};
