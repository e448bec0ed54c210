#include "SessionSettings.h"

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace tarvo::session
{
namespace
{
int32_t Number(const juce::String& value, const std::string& where)
{
    const juce::String text = value.trim();
    const juce::String digits = text.startsWithChar('-') ? text.substring(1) : text;
    if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 10)
        throw std::runtime_error(where + ": not a number: " + value.toStdString());
    const juce::int64 n = text.getLargeIntValue();
    if (n < INT32_MIN || n > INT32_MAX)
        throw std::runtime_error(where + ": number out of range: " + value.toStdString());
    return static_cast<int32_t>(n);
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
    juce::File source(file.string());
    if (!source.existsAsFile())
        throw std::runtime_error("Cannot open the session file " + file.string());
    SessionSettings settings;
    juce::StringArray lines;
    lines.addLines(source.loadFileAsString());
    juce::String section;
    for (int i = 0; i < lines.size(); ++i)
    {
        const std::string where = file.string() + ":" + std::to_string(i + 1);
        const juce::String line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar(';') || line.startsWithChar('#'))
            continue;
        if (line.startsWithChar('[') && line.endsWithChar(']'))
        {
            section = line.substring(1, line.length() - 1).trim();
            continue;
        }
        const int equals = line.indexOfChar('=');
        if (equals <= 0)
            throw std::runtime_error(where + ": expected key=value");
        const juce::String key = line.substring(0, equals).trim();
        const juce::String value = line.substring(equals + 1).upToFirstOccurrenceOf(";", false, false).trim();
        if (section != "Session")
            continue; // sections of later work
        if (key == "UserId")
            settings.userId = Number(value, where);
        else if (key == "SessionId")
            settings.sessionId = Number(value, where);
        else if (key == "LoginName")
            settings.loginName = value.toWideCharPointer();
        else if (key == "AutosaveMinutes")
            settings.autosaveMinutes = Number(value, where);
        else if (key == "Mode")
        {
            if (value == "server")
                settings.mode = SessionMode::Server;
            else if (value == "local")
                settings.mode = SessionMode::Local;
            else if (value == "engine")
                settings.mode = SessionMode::Engine;
            else
                throw std::runtime_error(where + ": Mode is server, local or engine, not " + value.toStdString());
        }
        else
            throw std::runtime_error(where + ": unknown key " + key.toStdString());
    }
    return settings;
}
} // namespace tarvo::session
