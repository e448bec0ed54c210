#pragma once
// The session plug-in's interfaces on the objects of documents: the page data of pages, the
// text-flow data of stories, the settings and state of documents, the marks of pages and the
// annotation lists of spreads. What belongs to the document is kept in it as black-box data
// under the interface's ID; what lasts only while the document is open (closing mark, state)
// is kept here. A spread's annotation list is read from the document when it is first asked
// for and written back into it, when it changed, as the document is saved. Save a Copy writes the
// changed lists into the copy only: the copy holds what the user sees, and the document keeps them
// as changes not yet saved.

#include "host/kernel/ObjectInterfaces.h"
#include "session/SessionAnnotList.h"

#include <map>
#include <memory>
#include <string>

namespace host
{
class Document;
}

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
    void Forget(host::Database* database);
    // The document is about to be saved to the file: its changed annotation lists go into it;
    // when it is the copy of a document being saved as a copy there, that document's go too.
    void StoreAnnotations(host::Database& database, const std::string& file);
    // Save a Copy of the document to the file starts and ends.
    void CopyStarts(host::Database& database, const std::string& file) { copies_[file] = &database; }
    void CopyEnds(const std::string& file) { copies_.erase(file); }
    // The open document a copy being saved to the file is of; null when the document is not such
    // a copy.
    host::Document* OriginalOf(const std::string& file, const host::Database& copy) const;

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
    // The changed lists of the document written into the target, a document of the same spreads;
    // they count as saved only when the target is the document itself.
    void WriteChangedLists(host::Database& document, host::Database& target);

    std::map<host::Database*, OpenState> open_;
    std::map<std::string, host::Database*> copies_; // file of a copy being saved -> its original
};
} // namespace tarvo::session
