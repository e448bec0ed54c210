#include "SessionSettings.h"

#include "IniSettingsFile.h"
#include "TextConversions.h"

#include <charconv>
#include <stdexcept>

namespace tarvo::session
{
namespace
{
int32_t Number(const std::string& value, const std::string& where)
{
    int32_t n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, n);
    if (value.empty() || error != std::errc() || ptr != end)
        throw std::runtime_error(where + ": not a number: " + value);
    return n;
}

SessionMode Mode(const std::string& value, const std::string& where)
{
    for (SessionMode mode : {SessionMode::Server, SessionMode::Local, SessionMode::Engine})
        if (value == ModeName(mode))
            return mode;
    throw std::runtime_error(where + ": Mode is server, local or engine, not " + value);
}
} // namespace

const char* ModeName(SessionMode mode)
{
    switch (mode)
    {
    case SessionMode::Server:
        return "server";
    case SessionMode::Local:
        return "local";
    case SessionMode::Engine:
        return "engine";
    }
    return "?";
}

SessionSettings SessionSettings::Load(const std::filesystem::path& file)
{
    IniSettingsFile ini;
    ini.Load(file);
    SessionSettings settings;
    constexpr std::string_view kSection = "Session.";
    for (const auto& [key, value] : ini.Entries())
    {
        if (key.rfind(kSection, 0) != 0)
            continue; // sections of later work
        const std::string name = key.substr(kSection.size());
        const std::string where = file.string() + ": " + key;
        if (name == "UserId")
            settings.userId = Number(value, where);
        else if (name == "SessionId")
            settings.sessionId = Number(value, where);
        else if (name == "LoginName")
            settings.loginName = Utf8ToWide(value);
        else if (name == "AutosaveMinutes")
            settings.autosaveMinutes = Number(value, where);
        else if (name == "Mode")
            settings.mode = Mode(value, where);
        else
            throw std::runtime_error(where + ": unknown key");
    }
    return settings;
}
} // namespace tarvo::session
