#pragma once
// The session plug-in's interfaces on the objects of documents: the page data of pages, the
// text-flow data of stories, the settings and state of documents and the marks of pages. What
// belongs to the document is kept in it as black-box data under the interface's ID; what lasts
// only while the document is open (closing mark, state) is kept here.

#include "ObjectInterfaces.h"

#include <map>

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

    struct OpenState
    {
        bool closing = false;
        bool following = true;
        bool openedForMerge = false;
    };
    OpenState& StateOf(host::Database* database) { return open_[database]; }

private:
    std::map<host::Database*, OpenState> open_;
};
} // namespace tarvo::session
