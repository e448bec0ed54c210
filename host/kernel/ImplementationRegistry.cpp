/*
 * Maps implementation IDs to the factory nodes of plug-ins and makes and destroys objects through
 * the functions in those nodes. Entries point to the nodes without copying them, so a plug-in has
 * to be unregistered before its nodes go away.
 */
#include "host/kernel/ImplementationRegistry.h"

#include "host/kernel/HostError.h"

#include <fmt/format.h>

namespace host
{
void ImplementationRegistry::Register(PluginID plugin, const FactoryNode& node)
{
    auto it = entries_.find(node.id);
    if (it != entries_.end())
    {
        // Registering the same node again is accepted, and the entry keeps the plug-in ID it was
        // first given.
        if (it->second.node == &node)
            return;
        throw HostError(fmt::format("implementation 0x{:X} is registered twice", node.id));
    }
    entries_[node.id] = Entry{plugin, &node};
}

void ImplementationRegistry::RegisterList(PluginID plugin, const FactoryNode* head)
{
    // If a node is refused with an exception, the nodes before it stay registered.
    for (const FactoryNode* node = head; node != nullptr; node = node->next)
        Register(plugin, *node);
}

void ImplementationRegistry::UnregisterPlugin(PluginID plugin)
{
    // Erasing invalidates the current iterator, so the loop goes on from the one erase returns.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.plugin == plugin ? entries_.erase(it) : std::next(it);
}

bool ImplementationRegistry::Contains(ImplementationID id) const
{
    return entries_.count(id) != 0;
}

std::vector<ImplementationID> ImplementationRegistry::GetIDs() const
{
    std::vector<ImplementationID> ids;
    // The map is ordered, so the IDs come out ascending.
    for (const auto& [id, entry] : entries_)
        ids.push_back(id);
    return ids;
}

std::vector<ImplementationID> ImplementationRegistry::GetIDs(PluginID plugin) const
{
    std::vector<ImplementationID> ids;
    for (const auto& [id, entry] : entries_)
        if (entry.plugin == plugin)
            ids.push_back(id);
    return ids;
}

const ImplementationRegistry::Entry& ImplementationRegistry::Find(ImplementationID id) const
{
    auto it = entries_.find(id);
    if (it == entries_.end())
        throw HostError(fmt::format("no implementation 0x{:X} is registered", id));
    return it->second;
}

IPMUnknown* ImplementationRegistry::Create(ImplementationID id, HostObject* boss) const
{
    return Find(id).node->create(boss);
}

void ImplementationRegistry::Destroy(ImplementationID id, IPMUnknown* object) const
{
    if (object == nullptr)
        return;
    // Looks the ID up directly because Find would throw, and an object may outlive its
    // registration.
    auto it = entries_.find(id);
    if (it != entries_.end())
        it->second.node->destroy(object);
    else
        delete object; // the registry lost the node (plug-in unregistered first); the virtual destructor
                       // still runs
}
} // namespace host
