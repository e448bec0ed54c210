/*
 * Keeps two indexes in step: one set of the entities with unsaved edits, and the entities edited
 * for each document, keyed by the document's address. An edit writes both and a save clears only
 * the set, so a document's unsaved work is the overlap of the two. A closing document has to be
 * forgotten, or another created at the same address would inherit its edits.
 */
#include "session/DocumentContentEdits.h"

#include "host/kernel/Application.h"

namespace tarvo::session
{
void DocumentContentEdits::Edited(int32_t eiId, host::Application& application, const Holds& holds)
{
    unsaved_.insert(eiId);
    std::vector<host::Document*> owners;
    for (host::Document* document : application.GetDocuments())
        if (holds(*document, eiId))
            owners.push_back(document);
    // With no front document either, the edit stays in unsaved_ alone until a document holding the
    // entity opens and takes it on.
    if (owners.empty())
        if (host::Document* front = application.GetFrontDocument())
            owners.push_back(front);
    for (host::Document* owner : owners)
    {
        editedFor_[owner].insert(eiId);
        owner->SetModified(true);
    }
}

void DocumentContentEdits::Opened(host::Document& document, const std::set<int32_t>& held)
{
    bool owns = false;
    for (int32_t eiId : held)
        if (unsaved_.contains(eiId))
        {
            editedFor_[&document].insert(eiId);
            owns = true;
        }
    if (owns)
        document.SetModified(true);
}

void DocumentContentEdits::Saved(const std::set<int32_t>& entities)
{
    // editedFor_ keeps its entries, so EditedFor still names these entities after the save.
    for (int32_t eiId : entities)
        unsaved_.erase(eiId);
}

bool DocumentContentEdits::HasUnsavedWork(const host::Document& document) const
{
    const auto found = editedFor_.find(&document);
    if (found == editedFor_.end())
        return false;
    for (int32_t eiId : found->second)
        if (unsaved_.contains(eiId))
            return true;
    return false;
}

std::set<int32_t> DocumentContentEdits::EditedFor(const host::Document& document) const
{
    const auto found = editedFor_.find(&document);
    return found == editedFor_.end() ? std::set<int32_t>() : found->second;
}

std::set<int32_t> DocumentContentEdits::ClosedUnsaved(const host::Document* document)
{
    std::set<int32_t> dropped;
    for (int32_t eiId : EditedFor(*document))
        if (unsaved_.contains(eiId))
            dropped.insert(eiId);
    // Forgotten before the loop below, where its own entry would otherwise empty dropped. Closing
    // a document with unsaved 3 and 5 while another has 5 returns 3, and 5 stays unsaved.
    Forget(document);
    // Still the work of another open document: its save may keep it, or its close drop it.
    for (const auto& [other, edited] : editedFor_)
        for (int32_t eiId : edited)
            dropped.erase(eiId);
    for (int32_t eiId : dropped)
        unsaved_.erase(eiId);
    return dropped;
}
} // namespace tarvo::session
