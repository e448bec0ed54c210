#pragma once
// The session plug-in's annotation list of a spread (interface 0xC1A1E on the spread).

#include "host/kernel/HostObject.h"
#include "common/annotations/NorlaAnnotShapeList.h"

class TARVO_HOST_API ITarvoAnnotationList : public host::IPMUnknown
{
public:
    virtual NorlaAnnotShapeList& GetList() = 0;
};
