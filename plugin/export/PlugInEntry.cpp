// The library's one export of its own.
#include "plugin/NorlaPlugin.h"

extern "C" __attribute__((visibility("default"))) host::IPlugIn* GetPlugIn()
{
    return &NorlaPlugin::Instance();
}
