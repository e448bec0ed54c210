#pragma once
// The session plug-in's session data: the switch that suspends the plug-in's document
// observers, and the mark left when a link between elements of different information
// entities was refused. (The document-record cache joins it with the server-level documents.)

#include "HostObject.h"

class TARVO_HOST_API ITarvoSessionData : public host::IPMUnknown
{
public:
    virtual bool IsObserverSuspended() const = 0;
    virtual void SetObserverSuspended(bool suspended) = 0;

    virtual bool WasLinkRefused() const = 0;
    virtual void SetLinkRefused(bool refused) = 0;
};
