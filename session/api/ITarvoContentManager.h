#pragma once
// The session plug-in's content manager: its start-up call, the registration of the preview
// images made for server objects, and the notices that a server document's work here ended.
// The content entities arrive with the content subsystem.

#include "HostObject.h"

#include <cstdint>
#include <string>

class TARVO_HOST_API ITarvoContentManager : public host::IPMUnknown
{
public:
    virtual void Startup() = 0;
    // The preview file (a name in the previews folder) of the object of that type and id.
    virtual void RegisterPreview(int32_t objectType, int32_t objectId, const std::wstring& fileName) = 0;
    // The server document was closed here; its content entities are no longer in use.
    virtual void DocumentClosed(int32_t documentId) = 0;
    // Forget what was kept locally of the server document's content.
    virtual void DropDocumentInfo(int32_t documentId) = 0;
};
