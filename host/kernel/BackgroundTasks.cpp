/*
 * Reports pending background work from a counter in each document's state; listing the tasks also
 * uses them up, one per document and call.
 */
#include "host/kernel/BackgroundTasks.h"

namespace host
{
bool HasUnfinishedBackgroundTasks(const Document& document)
{
    return document.State().backgroundTasks > 0;
}

std::vector<TaskInfo> GetBackgroundTasks(Application& application)
{
    std::vector<TaskInfo> tasks;
    for (Document* document : application.GetDocuments())
    {
        auto& pending = document->State().backgroundTasks;
        if (pending <= 0)
            continue;
        tasks.push_back({document, "document task"});
        // A count of 2 is listed by two calls and absent from the third.
        --pending;
    }
    return tasks;
}
} // namespace host
