/*
 * Hands a plug-in's factory list to the host's registry.
 */
#include "host/kernel/PlugIn.h"

#include "host/kernel/ImplementationRegistry.h"

namespace host
{
IPlugIn::~IPlugIn() = default;

void PlugIn::RegisterImplementations(PluginID id, ImplementationRegistry& registry)
{
    // The head is read only now, so nodes linked in after construction count too.
    registry.RegisterList(id, *factoryList_);
}
} // namespace host
