#pragma once
// The session's workspace: the interfaces of the session plug-in, registered and looked up by
// their interface IDs, and the host settings plug-ins write.

#include "host/kernel/HostObject.h"

#include <map>
#include <string>

namespace host
{
class TARVO_HOST_API Workspace : public HostObject
{
public:
    explicit Workspace(ImplementationRegistry& implementations) : HostObject("workspace", &implementations) {}

    // The name of the user working in the host (shown in notes and change tracking).
    void SetUserName(const std::wstring& name) { userName_ = name; }
    const std::wstring& GetUserName() const { return userName_; }

    // Integer settings by the host's setting ID.
    void SetIntSetting(uint32_t id, int32_t value) { intSettings_[id] = value; }
    bool HasIntSetting(uint32_t id) const { return intSettings_.count(id) != 0; }

private:
    std::wstring userName_;
    std::map<uint32_t, int32_t> intSettings_;
};
} // namespace host
