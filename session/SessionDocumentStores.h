#pragma once
// The session plug-in's interfaces on the objects of documents: the page data of pages, the
// text-flow data of stories, the settings and state of documents, the marks of pages and the
// annotation lists of spreads. What belongs to the document is kept in it as black-box data
// under the interface's ID; what lasts only while the document is open (closing mark, state)
// is kept here. A spread's annotation list is read from the document when it is first asked
// for and written back into it, when it changed, as the document is saved.

#include "host/kernel/ObjectInterfaces.h"
#include "session/SessionAnnotList.h"

#include <map>
#include <memory>

namespace tarvo::session
{
class SessionDocumentStores
{
public:
    SessionDocumentStores() = default;
    SessionDocumentStores(const SessionDocumentStores&) = delete;
    SessionDocumentStores& operator=(const SessionDocumentStores&) = delete;

    void Register(host::ObjectInterfaceRegistry& registry);
    void Unregister(host::ObjectInterfaceRegistry& registry);
    // The document closes.
    void Forget(host::Database* database) { open_.erase(database); }
    // The document is about to be saved: its changed annotation lists go into it.
    void StoreAnnotations(host::Database& database);

    struct OpenState
    {
        bool busy = false;
        bool closing = false;
        bool following = true;
        bool openedForMerge = false;
        std::map<host::UID, std::unique_ptr<SessionAnnotList>> annotations;
    };
    OpenState& StateOf(host::Database* database) { return open_[database]; }

private:
    std::map<host::Database*, OpenState> open_;
};
} // namespace tarvo::session
