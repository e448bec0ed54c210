#pragma once
// The cache of document records: one record per open document, made and loaded from the
// document on the first request, counted per request, and dropped when its last reference is
// given back or the document closes.

#include "session/api/KivraDocRecord.h"

#include <functional>
#include <map>

namespace tarvo::session
{
class SessionDocRecords
{
public:
    SessionDocRecords() = default;
    SessionDocRecords(const SessionDocRecords&) = delete;
    SessionDocRecords& operator=(const SessionDocRecords&) = delete;

    // Null unless the reference's database is a document.
    KivraDocRecord* Acquire(const host::UIDRef& document);
    void Drop(host::Database* database);
    // The document closes: a record still held is no longer handed out (its holders delete it).
    void Forget(host::Database* database) { Drop(database); }
    bool IsCached(host::Database* database) const { return records_.contains(database); }
    // The document's record as the plug-in holds it now: the one handed out while there is one,
    // else the one stored in the document (an empty one without it). Hands out no reference.
    void Read(host::Database& database, const std::function<void(const KivraDocRecord&)>& read) const;

private:
    std::map<host::Database*, KivraDocRecord*> records_;
};
} // namespace tarvo::session
