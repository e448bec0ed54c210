/*
 * Keeps a host object's implementations in a map by interface ID. Owned entries start without an
 * object, which the registry creates on the first query and destroys later; attached entries only
 * borrow a pointer. The creation order is kept beside the map so that teardown can run backwards.
 */
#include "host/kernel/HostObject.h"

#include "host/kernel/HostError.h"
#include "host/kernel/ImplementationRegistry.h"

#include <algorithm>

namespace host
{
IPMUnknown::~IPMUnknown() = default;

HostObject::HostObject(std::string name, ImplementationRegistry* registry)
    : name_(std::move(name)), registry_(registry)
{
}

HostObject::~HostObject()
{
    DestroyImplementations();
}

void HostObject::AddImplementation(InterfaceID iid, ImplementationID implementation)
{
    if (registry_ == nullptr)
        throw HostError("host object " + name_ + " cannot make implementations");
    // Adding over an existing interface first destroys the implementation made for it, if any.
    RemoveInterface(iid);
    entries_[iid] = Entry{implementation, nullptr, true};
}

void HostObject::AttachInterface(InterfaceID iid, IPMUnknown* object)
{
    RemoveInterface(iid);
    entries_[iid] = Entry{0, object, false};
}

void HostObject::RemoveInterface(InterfaceID iid)
{
    auto it = entries_.find(iid);
    if (it == entries_.end())
        return;
    // Attached objects belong to someone else, so only the entry goes.
    if (it->second.owned && it->second.object != nullptr)
        registry_->Destroy(it->second.implementation, it->second.object);
    entries_.erase(it);
    creationOrder_.erase(std::remove(creationOrder_.begin(), creationOrder_.end(), iid),
                         creationOrder_.end());
}

bool HostObject::HasInterface(InterfaceID iid) const
{
    return entries_.count(iid) != 0;
}

IPMUnknown* HostObject::QueryInterface(InterfaceID iid)
{
    auto it = entries_.find(iid);
    if (it == entries_.end())
        return nullptr;
    Entry& entry = it->second;
    if (entry.object == nullptr && entry.owned)
    {
        entry.object = registry_->Create(entry.implementation, this);
        // Noted after Create returns, so whatever the new implementation's constructor queried for
        // the first time stands earlier in the list and is destroyed after it.
        creationOrder_.push_back(iid);
    }
    return entry.object;
}

void HostObject::DestroyImplementations()
{
    // Newest first: a later implementation may hold on to an earlier one.
    while (!creationOrder_.empty())
    {
        InterfaceID iid = creationOrder_.back();
        creationOrder_.pop_back();
        auto it = entries_.find(iid);
        if (it == entries_.end() || it->second.object == nullptr)
            continue;
        IPMUnknown* object = it->second.object;
        // Cleared before Destroy, so a destructor that queries this interface is not handed the
        // object being destroyed.
        it->second.object = nullptr;
        registry_->Destroy(it->second.implementation, object);
    }
}

void HostObject::RemoveImplementations()
{
    DestroyImplementations();
    // Attached interfaces stay, as they did not come from the registry.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.owned ? entries_.erase(it) : std::next(it);
}
} // namespace host
