#include "session/SessionSelectionItemsSuite.h"

#include "host/kernel/Application.h"

namespace tarvo::session
{
bool SessionSelectionItemsSuite::IsTextSelection() const
{
    return application_.GetTextSelection().frame != host::kInvalidUID;
}

void SessionSelectionItemsSuite::GetSelectedItems(host::UIDList& items) const
{
    const host::UIDList& selection = application_.GetSelection();
    if (IsTextSelection() || selection.database == nullptr)
        return;
    items.database = selection.database;
    items.uids.insert(items.uids.end(), selection.uids.begin(), selection.uids.end());
}

host::UIDRef SessionSelectionItemsSuite::GetCurrentTarget() const
{
    return TargetOf(application_);
}

void SessionSelectionItemsSuite::RefreshItem(const host::UIDRef& item)
{
    refreshed_.push_back(item);
}

host::UIDRef SessionSelectionItemsSuite::TargetOf(const host::Application& application)
{
    host::Database* front = application.GetFrontDocument();
    if (const host::UID frame = application.GetTextSelection().frame; frame != host::kInvalidUID)
        return {front, frame};
    const host::UIDList& selection = application.GetSelection();
    return selection.empty() ? host::UIDRef{} : selection.GetRef(0);
}
} // namespace tarvo::session
