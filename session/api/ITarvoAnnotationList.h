#pragma once
// The session plug-in's annotation list of a spread (interface 0xC1A1E on the spread).

#include "common/annotations/NorlaAnnotShapeList.h"
#include "host/kernel/HostObject.h"

class TARVO_HOST_API ITarvoAnnotationList : public host::IPMUnknown
{
public:
    virtual NorlaAnnotShapeList& GetList() = 0;
};
