#pragma once
// The session plug-in's content manager: its start-up call, the content entities of server
// objects and the registration of the preview images made for them. The notices arrive with
// the content subsystem.

#include "HostObject.h"
#include "TarvoContentEntity.h"

#include <cstdint>
#include <string>

class TARVO_HOST_API ITarvoContentManager : public host::IPMUnknown
{
public:
    virtual void Startup() = 0;
    // The preview file (a name in the previews folder) of the object of that type and id.
    virtual void RegisterPreview(int32_t objectType, int32_t objectId, const std::wstring& fileName) = 0;
    // The content entity of the object with one more reference (give it back with
    // ReleaseContentRecord); null when the manager has none. The plug-in asks with (true, false).
    virtual TarvoContentEntity* QueryContentEntity(int32_t objectType, int32_t objectId, bool withContent,
                                                   bool createMissing) = 0;
};
