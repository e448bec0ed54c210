/*
 * Ties a progress display in the user interface to the lifetime of an object: the constructor
 * begins it and keeps its id, the setters report under that id, and the destructor ends it. The
 * interface is looked up once, so the end reaches the same one as the beginning.
 */
#include "host/ui/ProgressBars.h"

#include "host/kernel/Session.h"
#include "host/ui/UserInterface.h"

namespace host
{
TaskProgressBar::TaskProgressBar(const std::wstring& title, int taskCount, TaskProgressOptions options)
    : ui_(&CurrentUserInterface()), id_(ui_->BeginProgress(title, taskCount)), options_(options)
{
}

TaskProgressBar::~TaskProgressBar()
{
    ui_->EndProgress(id_);
}

void TaskProgressBar::DoTask(const std::wstring& text, int steps)
{
    // Steps add up: 2 steps from position 3 report 5.
    position_ += steps;
    if (!text.empty())
        status_ = text;
    ui_->SetProgress(id_, position_, text);
}

void TaskProgressBar::SetTaskStatus(const std::wstring& text)
{
    status_ = text;
    ui_->SetProgress(id_, position_, text);
}

void TaskProgressBar::SetPosition(int position)
{
    position_ = position;
    ui_->SetProgress(id_, position_);
}

// Only last goes to the interface, as the maximum; first is just the starting value of position_.
// ui_ must stay declared before id_, whose initializer uses it.
RangeProgressBar::RangeProgressBar(const std::wstring& text, int first, int last,
                                   RangeProgressOptions options)
    : ui_(&CurrentUserInterface()), id_(ui_->BeginProgress(text, last)), first_(first), position_(first),
      text_(text), options_(std::move(options))
{
}

RangeProgressBar::~RangeProgressBar()
{
    ui_->EndProgress(id_);
}

void RangeProgressBar::SetTaskText(const std::wstring& text)
{
    text_ = text;
    ui_->SetProgress(id_, position_, text);
}

void RangeProgressBar::SetPosition(int position)
{
    position_ = position;
    ui_->SetProgress(id_, position_);
}
} // namespace host
