// The library's one export of its own.
#include "NorlaPlugin.h"

extern "C" __attribute__((visibility("default"))) host::IPlugIn* GetPlugIn()
{
    return &NorlaPlugin::Instance();
}
