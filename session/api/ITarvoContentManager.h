#pragma once
// The session plug-in's content manager: its start-up call and the registration of the preview
// images made for server objects. The content entities and notices arrive with the content
// subsystem.

#include "HostObject.h"

#include <cstdint>
#include <string>

class TARVO_HOST_API ITarvoContentManager : public host::IPMUnknown
{
public:
    virtual void Startup() = 0;
    // The preview file (a name in the previews folder) of the object of that type and id.
    virtual void RegisterPreview(int32_t objectType, int32_t objectId, const std::wstring& fileName) = 0;
    // The user gave up on a local document the plug-in could not open.
    virtual void DropLocalDocumentInfo() = 0;
};
