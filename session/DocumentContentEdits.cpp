#include "session/DocumentContentEdits.h"

#include "host/kernel/Application.h"

namespace tarvo::session
{
void DocumentContentEdits::Edited(int32_t eiId, host::Application& application, const Holds& holds)
{
    std::vector<host::Document*> owners;
    for (host::Document* document : application.GetDocuments())
        if (holds(*document, eiId))
            owners.push_back(document);
    if (owners.empty())
        if (host::Document* front = application.GetFrontDocument())
            owners.push_back(front);
    for (host::Document* owner : owners)
    {
        editedFor_[owner].insert(eiId);
        owner->SetModified(true);
    }
}

std::set<int32_t> DocumentContentEdits::EditedFor(const host::Document& document) const
{
    const auto found = editedFor_.find(&document);
    return found == editedFor_.end() ? std::set<int32_t>() : found->second;
}
} // namespace tarvo::session
