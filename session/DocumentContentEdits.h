#pragma once
// The edits of entities' content that each open document's save keeps: an edit is unsaved work of
// every open document that holds the entity (read through its record's links, as its save reads
// them), also of one opened after the edit, or of the front document where none does. Kept by
// document, not by server id: every document that is not the server's has id 0, and one's edits
// are not another's. An edit stays unsaved until a save keeps its entity's content, or until the
// last document whose work it is closes without being saved, which drops it.

#include "host/model/Document.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace host
{
class Application;
}

namespace tarvo::session
{
class DocumentContentEdits
{
public:
    using Holds = std::function<bool(host::Document& document, int32_t eiId)>;

    // The entity's content was edited: each document it is the work of is marked modified, so that
    // Close and Quit ask about it, and its saves keep the entity's content.
    void Edited(int32_t eiId, host::Application& application, const Holds& holds);
    // A document opened holding these entities: their unsaved edits are its work too, and it is
    // marked modified when there are any.
    void Opened(host::Document& document, const std::set<int32_t>& held);
    // A save kept the content of these entities: their edits are saved.
    void Saved(const std::set<int32_t>& entities);
    // Whether some unsaved edit is the document's work.
    bool HasUnsavedWork(const host::Document& document) const;
    // The entities edited for the document that it may no longer hold.
    std::set<int32_t> EditedFor(const host::Document& document) const;
    // The document closes without being saved: the unsaved edits that were its work and no other
    // open document's, which go with it. It is forgotten.
    std::set<int32_t> ClosedUnsaved(const host::Document* document);
    // The document closed.
    void Forget(const host::Document* document) { editedFor_.erase(document); }

private:
    std::map<const host::Document*, std::set<int32_t>> editedFor_;
    std::set<int32_t> unsaved_;
};
} // namespace tarvo::session
