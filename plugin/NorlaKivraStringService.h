#pragma once
// The plug-in's error-string service: the host's own over the plug-in's string table 650, which
// gives each error code of the plug-in its string key (plugin/TarvoClient.rsc).

#include "host/kernel/ErrorStrings.h"

class NorlaKivraStringService : public host::CErrorStringService
{
public:
    explicit NorlaKivraStringService(host::HostObject* boss);
};
