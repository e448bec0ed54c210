#pragma once
// The session plug-in's tag utilities (interface 0xC1A35). The check-out hands their one-flag
// switch true after storing the record of a document whose tags the user may commit; the rest
// of the tag machinery arrives with the content subsystem.

#include "HostObject.h"

class TARVO_HOST_API ITarvoTagUtils : public host::IPMUnknown
{
public:
    virtual void SetTagSwitch(bool value) = 0;
};
