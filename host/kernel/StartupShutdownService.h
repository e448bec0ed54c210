#pragma once
// A plug-in's start-up and shutdown service: the host calls Startup once the application is
// up and Shutdown when it quits.

#include "host/kernel/HostObject.h"

namespace host
{
inline constexpr InterfaceID kStartupShutdownServiceIID = 0x1;

class TARVO_HOST_API IStartupShutdownService : public IPMUnknown
{
public:
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
} // namespace host
