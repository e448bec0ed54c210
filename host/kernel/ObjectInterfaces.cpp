/*
 * Makes interface objects for database objects from factories registered by interface ID; the free
 * function finds the registry through the current session.
 */
#include "host/kernel/ObjectInterfaces.h"

#include "host/kernel/Session.h"

namespace host
{
void ObjectInterfaceRegistry::Add(InterfaceID iid, Factory factory)
{
    // A later factory for the same ID replaces the earlier one.
    factories_[iid] = std::move(factory);
}

void ObjectInterfaceRegistry::Remove(InterfaceID iid)
{
    factories_.erase(iid);
}

std::unique_ptr<IPMUnknown> ObjectInterfaceRegistry::Instantiate(Database& database, UID uid,
                                                                 InterfaceID iid) const
{
    const auto found = factories_.find(iid);
    // The factory is called only for a UID the database contains.
    if (found == factories_.end() || !database.Contains(uid))
        return nullptr;
    return found->second(database, uid);
}

std::unique_ptr<IPMUnknown> InstantiateObjectInterface(const UIDRef& ref, InterfaceID iid)
{
    Session* session = GetExecutionContextSession();
    if (session == nullptr || ref.IsNull())
        return nullptr;
    return session->GetObjectInterfaces().Instantiate(*ref.database, ref.uid, iid);
}
} // namespace host
