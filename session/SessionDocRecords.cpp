/*
 * Gives out one shared record per document, keyed by its database pointer. Acquire loads the
 * record on a miss and adds a reference on each call, while Read lends a record to a callback
 * without counting it.
 */
#include "session/SessionDocRecords.h"

#include "session/SessionBlobFrame.h"

#include "common/NorlaMemSerializer.h"
#include "host/model/Document.h"

#include <memory>

namespace tarvo::session
{
namespace
{
void Load(KivraDocRecord& record, const host::Database& database)
{
    auto payload = ReadFramedPayload(database, host::Database::kRootUID, KivraDocRecord::kStorageKey);
    if (!payload)
        return;
    NorlaMemSerializer reader(payload->getData(), payload->getSize(), 0);
    // A damaged payload leaves what could be read.
    record.Read(reader);
}
} // namespace

KivraDocRecord* SessionDocRecords::Acquire(const host::UIDRef& document)
{
    auto* database = dynamic_cast<host::Document*>(document.database);
    if (database == nullptr)
        return nullptr;
    KivraDocRecord*& cached = records_[database];
    if (cached == nullptr)
    {
        auto record = std::make_unique<KivraDocRecord>(document);
        Load(*record, *database);
        // Clears the flag after loading, so a record fresh from the document does not count as
        // changed.
        record->SetDirty(false);
        cached = record.release();
    }
    cached->AddReference();
    return cached;
}

void SessionDocRecords::Read(host::Database& database,
                             const std::function<void(const KivraDocRecord&)>& read) const
{
    if (const auto cached = records_.find(&database); cached != records_.end())
        return read(*cached->second);
    // This temporary is gone when Read returns, so the callback must not keep its reference.
    KivraDocRecord stored({&database, host::Database::kRootUID});
    Load(stored, database);
    read(stored);
}

void SessionDocRecords::Drop(host::Database* database)
{
    records_.erase(database);
}
} // namespace tarvo::session
