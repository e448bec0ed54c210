#pragma once
// The session plug-in's privileges: whether the user holds a privilege for the objects named by
// two context ids (0, 0 for a global privilege), or a stage privilege for three.

#include "host/kernel/HostObject.h"

#include <cstdint>

class TARVO_HOST_API ITarvoPrivileges : public host::IPMUnknown
{
public:
    virtual bool HasPrivilege(int32_t code, int32_t id1, int32_t id2) const = 0;
    virtual bool HasStagePrivilege(int32_t code, int32_t id1, int32_t id2, int32_t id3) const = 0;
    // A holder that keeps the interface beyond one call (the privileges facade, from its first
    // use to shutdown) says so, and lets go of it with Release.
    virtual void AddRef() = 0;
    virtual void Release() = 0;
};
