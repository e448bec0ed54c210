#pragma once
// The session plug-in's state of an open document (interface 0xC1A2E): whether it follows the
// document's new page items. The plug-in switches it off around copies of boxes and merges
// and gives it back afterwards, and tells it when a document was opened only to be merged
// into another.

#include "host/kernel/HostObject.h"

class TARVO_HOST_API ITarvoDocumentState : public host::IPMUnknown
{
public:
    virtual bool GetState() const = 0;
    virtual void SetState(bool value) = 0;
    virtual void OpenedForMerge() = 0;
};
