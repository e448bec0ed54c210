#pragma once
// Work the host goes on doing for a document after a command (saving previews, updating
// links). The host does a step of each task whenever it is asked for its task list.

#include "host/kernel/Application.h"

#include <string>
#include <vector>

namespace host
{
struct TaskInfo
{
    Document* document = nullptr;
    std::string name;
};

TARVO_HOST_API bool HasUnfinishedBackgroundTasks(const Document& document);
TARVO_HOST_API std::vector<TaskInfo> GetBackgroundTasks(Application& application);
} // namespace host
