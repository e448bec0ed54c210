/*
 * Hands the host's error-string service the plug-in's ID and string table, and registers the class
 * with the host.
 */
#include "plugin/NorlaKivraStringService.h"

#include "plugin/NorlaFactoryList.h"
#include "plugin/NorlaImplementationIDs.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaKivraStringService, 0x18621E)

NorlaKivraStringService::NorlaKivraStringService(host::HostObject* boss)
    : CErrorStringService(boss, norla::kPluginID, norla::kErrorStringTable)
{
}
