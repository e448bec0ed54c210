/*
 * Finds the text for an error code in two steps: the plug-in's table gives a string key, and the
 * session's action registry turns the key into text. Lookup picks the service, which reads its
 * table through the execution context's session, so without a session it has no strings.
 */
#include "host/kernel/ErrorStrings.h"

#include "host/kernel/Session.h"

namespace host
{
CErrorStringService::CErrorStringService(HostObject* boss, PluginID plugin, int32_t table)
    : CPMUnknown(boss), plugin_(plugin), table_(table)
{
}

std::wstring CErrorStringService::KeyOf(ErrorCode code) const
{
    const Session* session = GetExecutionContextSession();
    const ErrorStrings::Table* table =
        session != nullptr ? session->GetErrorStrings().FindTable(plugin_, table_) : nullptr;
    if (table == nullptr)
        return {};
    const auto found = table->find(code);
    // An empty key stored in the table counts as no entry, since HasErrorString tests for
    // emptiness.
    return found != table->end() ? found->second : std::wstring();
}

bool CErrorStringService::HasErrorString(ErrorCode code) const
{
    // The low eight bits are masked off for this test: code 0x12345 belongs to plug-in 0x12300.
    return PluginOfErrorCode(code) == plugin_ && !KeyOf(code).empty();
}

std::wstring CErrorStringService::GetErrorString(ErrorCode code) const
{
    const std::wstring key = HasErrorString(code) ? KeyOf(code) : std::wstring();
    Session* session = GetExecutionContextSession();
    return key.empty() || session == nullptr ? std::wstring() : session->GetActions().LookupString(key);
}

void ErrorStrings::AddTable(PluginID plugin, int32_t id, Table table)
{
    tables_[{plugin, id}] = std::move(table);
}

const ErrorStrings::Table* ErrorStrings::FindTable(PluginID plugin, int32_t id) const
{
    const auto found = tables_.find({plugin, id});
    // Points into the map; it stays valid until RemovePlugin erases the table.
    return found != tables_.end() ? &found->second : nullptr;
}

void ErrorStrings::AddService(PluginID plugin, IErrorStringService& service)
{
    services_.emplace_back(plugin, &service);
}

void ErrorStrings::RemovePlugin(PluginID plugin)
{
    std::erase_if(services_, [plugin](const auto& entry) { return entry.first == plugin; });
    std::erase_if(tables_, [plugin](const auto& entry) { return entry.first.first == plugin; });
}

std::optional<std::wstring> ErrorStrings::Lookup(ErrorCode code) const
{
    // Matches the ID the service itself reports; the one it was added under serves RemovePlugin.
    for (const auto& [plugin, service] : services_)
        if (service->GetPluginID() == PluginOfErrorCode(code) && service->HasErrorString(code))
            return service->GetErrorString(code);
    return std::nullopt;
}
} // namespace host
