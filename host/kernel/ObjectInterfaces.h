#pragma once
// Interfaces that plug-ins add to the objects of a database (a page's data, a story's data, a
// document's settings), registered by interface ID. The host makes one on request for one
// object; the caller owns it for the length of its use, as it would release a queried one.

#include "host/kernel/HostObject.h"

#include <functional>
#include <map>
#include <memory>

namespace host
{
class TARVO_HOST_API ObjectInterfaceRegistry
{
public:
    // Answers null for an object that does not carry the interface.
    using Factory = std::function<std::unique_ptr<IPMUnknown>(Database& database, UID uid)>;

    void Add(InterfaceID iid, Factory factory);
    void Remove(InterfaceID iid);
    // Null when nobody adds the interface or the object does not carry it.
    std::unique_ptr<IPMUnknown> Instantiate(Database& database, UID uid, InterfaceID iid) const;

private:
    std::map<InterfaceID, Factory> factories_;
};

// Through the execution context's session; null for a null reference or without a session.
TARVO_HOST_API std::unique_ptr<IPMUnknown> InstantiateObjectInterface(const UIDRef& ref, InterfaceID iid);

template <class I>
std::unique_ptr<I> QueryObjectInterface(const UIDRef& ref, InterfaceID iid)
{
    std::unique_ptr<IPMUnknown> object = InstantiateObjectInterface(ref, iid);
    if (auto* typed = dynamic_cast<I*>(object.get()))
    {
        object.release();
        return std::unique_ptr<I>(typed);
    }
    return nullptr;
}
} // namespace host
