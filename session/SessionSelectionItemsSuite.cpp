#include "session/SessionSelectionItemsSuite.h"

#include "host/kernel/Application.h"

#include <algorithm>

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

bool SessionSelectionItemsSuite::CanTag() const
{
    return canTag_ && !IsTextSelection() && !application_.GetSelection().empty();
}

void SessionSelectionItemsSuite::TagBox(const KivraTagCajaInfo& info)
{
    host::UIDList items;
    GetSelectedItems(items);
    for (size_t i = 0; i < items.uids.size(); ++i)
    {
        const host::UIDRef item = items.GetRef(i);
        std::erase_if(boxTags_, [&](const BoxTag& tag) { return tag.item == item; });
        boxTags_.push_back({item, info.GetObjectType(), info.GetObjectId(), info.GetTagIndex(), info.GetTagName()});
    }
}

void SessionSelectionItemsSuite::GetBoxTagInfo(KivraTagCajaInfo& info) const
{
    info = KivraTagCajaInfo();
    const host::UIDRef target = GetCurrentTarget();
    for (const BoxTag& tag : boxTags_)
        if (tag.item == target)
        {
            info.SetObjectType(tag.objectType);
            info.SetObjectId(tag.objectId);
            info.SetTagIndex(tag.tagIndex);
            info.SetTagName(tag.tagName);
        }
}

int SessionSelectionItemsSuite::CheckNodeForBox(xercesc::DOMDocument*, const xercesc::DOMElement*, int32_t docId,
                                                ContentRecord*)
{
    checkedDocIds_.push_back(docId);
    return nodeCheckAnswer_;
}

void SessionSelectionItemsSuite::UntagSelection()
{
    host::UIDList items;
    GetSelectedItems(items);
    for (size_t i = 0; i < items.uids.size(); ++i)
    {
        const host::UIDRef item = items.GetRef(i);
        std::erase_if(boxTags_, [&](const BoxTag& tag) { return tag.item == item; });
    }
}
} // namespace tarvo::session
