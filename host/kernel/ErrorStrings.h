#pragma once
// Error codes and the texts a user is shown for them. A plug-in's error codes carry its plug-in
// ID in all but their low eight bits; its error-string service answers for them from a string
// table of its resource file, which maps each code to a string key (the key's text is one of the
// file's strings). The host asks the services of the code's plug-in whenever it shows an error
// code (CAlert::ErrorAlert), and falls back on a text of its own.

#include "host/kernel/HostObject.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host
{
using ErrorCode = int32_t;

// The interface under which a host object carries an error-string service.
inline constexpr InterfaceID kErrorStringServiceIID = 0x1E2;

inline PluginID PluginOfErrorCode(ErrorCode code)
{
    return static_cast<PluginID>(code) & ~PluginID{0xFF};
}

class TARVO_HOST_API IErrorStringService : public IPMUnknown
{
public:
    virtual PluginID GetPluginID() const = 0;
    virtual bool HasErrorString(ErrorCode code) const = 0;
    // Empty when the service has no string for the code.
    virtual std::wstring GetErrorString(ErrorCode code) const = 0;
};

// The host's service: a plug-in's implementation names its plug-in and its string table.
class TARVO_HOST_API CErrorStringService : public CPMUnknown<IErrorStringService>
{
public:
    CErrorStringService(HostObject* boss, PluginID plugin, int32_t table);

    PluginID GetPluginID() const override { return plugin_; }
    bool HasErrorString(ErrorCode code) const override;
    std::wstring GetErrorString(ErrorCode code) const override;

private:
    // The key of the code in the table of the execution context's session; empty when none.
    std::wstring KeyOf(ErrorCode code) const;

    PluginID plugin_;
    int32_t table_;
};

// The session's string tables of the loaded plug-ins and their error-string services.
class TARVO_HOST_API ErrorStrings
{
public:
    using Table = std::map<ErrorCode, std::wstring>;

    void AddTable(PluginID plugin, int32_t id, Table table);
    // Null when the plug-in has no table of that ID.
    const Table* FindTable(PluginID plugin, int32_t id) const;

    // Not owned: the plug-in whose resource file binds it removes it before it goes away.
    void AddService(PluginID plugin, IErrorStringService& service);
    // The plug-in's tables and services go (it is unloaded).
    void RemovePlugin(PluginID plugin);

    // The first registered service of the code's plug-in that has a string for the code.
    std::optional<std::wstring> Lookup(ErrorCode code) const;

private:
    std::map<std::pair<PluginID, int32_t>, Table> tables_;
    std::vector<std::pair<PluginID, IErrorStringService*>> services_;
};
} // namespace host
