#pragma once
// The host's table of implementation classes by implementation ID, filled from the factory
// lists of the loaded plug-ins.

#include "host/kernel/FactoryList.h"

#include <map>
#include <vector>

namespace host
{
class TARVO_HOST_API ImplementationRegistry
{
public:
    // Throws HostError when the ID is already registered by another node.
    void Register(PluginID plugin, const FactoryNode& node);
    void RegisterList(PluginID plugin, const FactoryNode* head);
    void UnregisterPlugin(PluginID plugin);

    bool Contains(ImplementationID id) const;
    std::vector<ImplementationID> GetIDs() const;
    std::vector<ImplementationID> GetIDs(PluginID plugin) const;

    // Throws HostError for an unknown ID.
    IPMUnknown* Create(ImplementationID id, HostObject* boss) const;
    void Destroy(ImplementationID id, IPMUnknown* object) const;

private:
    struct Entry
    {
        PluginID plugin = 0;
        const FactoryNode* node = nullptr;
    };
    const Entry& Find(ImplementationID id) const;

    std::map<ImplementationID, Entry> entries_;
};
} // namespace host
