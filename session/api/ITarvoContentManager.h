#pragma once
// The session plug-in's content manager. For now only its start-up call; the content entities,
// previews and notices arrive with the content subsystem.

#include "HostObject.h"

class TARVO_HOST_API ITarvoContentManager : public host::IPMUnknown
{
public:
    virtual void Startup() = 0;
};
