/*
 * Turns the flat key and value entries of an INI file into a SessionSettings. Load picks a reader
 * by the section prefix of the key and hands it the rest of the key, the value and a location
 * text; the reader converts the value and stores it. Malformed numbers, modes and contexts, and
 * unknown keys within a known section, throw std::runtime_error with that location, so the caller
 * gets no partly filled settings. Fields without an entry keep their defaults.
 */
#include "session/SessionSettings.h"

#include "common/IniSettingsFile.h"
#include "common/TextConversions.h"

#include <charconv>
#include <stdexcept>

namespace tarvo::session
{
namespace
{
// Converts the whole text or throws. Trailing characters ("12a"), an empty text and a value
// outside int32_t are all refused, as from_chars must succeed and stop exactly at the end. It
// skips no blanks and takes no plus sign.
int32_t Number(std::string_view value, const std::string& where, int base = 10)
{
    // Base 16 holds only with its prefix, which from_chars does not accept and which is therefore
    // cut off: "0x0000FF" gives 255. Without the prefix the value is read as decimal even if the
    // caller passed 16, so "255" gives 255 too.
    if (base == 16 && (value.starts_with("0x") || value.starts_with("0X")))
        value.remove_prefix(2);
    else
        base = 10;
    int32_t n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, n, base);
    if (value.empty() || error != std::errc() || ptr != end)
        throw std::runtime_error(where + ": not a number: " + std::string(value));
    return n;
}

SessionMode Mode(const std::string& value, const std::string& where)
{
    // Comparing with ModeName keeps the file's spelling and the printed one the same; the match is
    // case-sensitive. A new mode has to be added to this list as well as to the switch in
    // ModeName.
    for (SessionMode mode : {SessionMode::Server, SessionMode::Local, SessionMode::Engine})
        if (value == ModeName(mode))
            return mode;
    throw std::runtime_error(where + ": Mode is server, local or engine, not " + value);
}

// "*", or ids joined by ':' (two, or three for a stage privilege), separated by blanks or commas.
PrivilegeGrant Grant(const std::string& value, const std::string& where)
{
    PrivilegeGrant grant;
    size_t start = 0;
    while (start <= value.size())
    {
        // With no separator left, npos is cut to the size, so the last token ends with the text
        // and the next start lies past it, which ends the loop. In "12:3, 12:4" the tokens are
        // "12:3", an empty one between comma and blank, which is skipped, and "12:4".
        const size_t end = std::min(value.find_first_of(" ,\t", start), value.size());
        const std::string token = value.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        if (token == "*")
        {
            grant.anyContext = true;
            continue;
        }
        std::vector<int32_t> ids;
        // Running while from is at most the size makes a trailing colon count: "7:1:2" gives 7, 1
        // and 2, while "7:1:" leads to an empty last id, which Number refuses.
        for (size_t from = 0; from <= token.size();)
        {
            const size_t colon = std::min(token.find(':', from), token.size());
            ids.push_back(Number(std::string_view(token).substr(from, colon - from), where));
            from = colon + 1;
        }
        if (ids.size() != 2 && ids.size() != 3)
            throw std::runtime_error(where + ": a context is two or three ids, not " + token);
        grant.contexts.insert(ids);
    }
    return grant;
}

void ReadSession(SessionSettings& settings, const std::string& name, const std::string& value,
                 const std::string& where)
{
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

void ReadLogin(SessionSettings& settings, const std::string& name, const std::string& value,
               const std::string& where)
{
    // The value is parsed as a flag once for every key of the section; only the flag fields use
    // the result.
    const bool flag = IniSettingsFile::ParseBool(value);
    if (name == "ContextValue")
        settings.contextValue = Number(value, where);
    else if (name == "AuthorName")
        settings.authorName = Utf8ToWide(value);
    else if (name == "MaxVersions")
        settings.maxVersions = Number(value, where);
    else if (name == "MaxVersionAgeDays")
        settings.maxVersionAgeDays = Number(value, where);
    else if (name == "PageSize")
        settings.pageSize = Number(value, where);
    else if (name == "PdfExport")
        settings.pdfExport = flag;
    else if (name == "PdfOptimize")
        settings.pdfOptimize = Number(value, where);
    else if (name == "CheckInWorkflow")
        settings.checkInWorkflow = flag;
    else if (name == "MakePagePdfs")
        settings.makePagePdfs = flag;
    else if (name == "GlobalTextColour")
        settings.globalTextColour = Number(value, where, 16);
    else if (name == "AdvertFrameSetting")
        settings.advertFrameSetting = Number(value, where);
    else if (name == "DamInsertDefault")
        settings.damInsertDefault = flag;
    else if (name == "VerifyBinaries")
        settings.verifyBinaries = flag;
    else if (name == "SessionOption")
        settings.sessionOption = flag;
    else if (name == "NormalFontStyle")
        settings.normalFontStyle = Utf8ToWide(value);
    else if (name == "BoldFontStyle")
        settings.boldFontStyle = Utf8ToWide(value);
    else if (name == "ListStylePrefixN")
        settings.listStylePrefixN = Utf8ToWide(value);
    else if (name == "ListStylePrefixB")
        settings.listStylePrefixB = Utf8ToWide(value);
    else
        throw std::runtime_error(where + ": unknown key");
}

void ReadDisplay(SessionSettings& settings, const std::string& name, const std::string& value,
                 const std::string& where)
{
    if (name == "UntaggedHighlight")
        settings.untaggedHighlight = Number(value, where);
    else
        throw std::runtime_error(where + ": unknown key");
}

void ReadServices(SessionSettings& settings, const std::string& name, const std::string& value,
                  const std::string& where)
{
    if (name == "MathImageAddress")
        settings.mathImageAddress = Utf8ToWide(value);
    else if (name == "MathEditorConfig")
        settings.mathEditorConfig = Utf8ToWide(value);
    else
        throw std::runtime_error(where + ": unknown key");
}

void ReadContent(SessionSettings& settings, const std::string& name, const std::string& value,
                 const std::string& where)
{
    // Going through u8string has the path read the bytes as UTF-8 on every platform, not in the
    // platform's narrow encoding.
    if (name == "Folder")
        settings.contentFolder = std::filesystem::path(std::u8string(value.begin(), value.end()));
    else
        throw std::runtime_error(where + ": unknown key");
}

// Object ids separated by blanks or commas.
void ReadTags(SessionSettings& settings, const std::string& name, const std::string& value,
              const std::string& where)
{
    if (name != "RefuseRegistrations")
        throw std::runtime_error(where + ": unknown key");
    for (size_t start = 0; start <= value.size();)
    {
        const size_t end = std::min(value.find_first_of(" ,\t", start), value.size());
        // Neighbouring separators make an empty piece, which is skipped: "5, 9" inserts 5 and 9.
        // The ids form a set, so repeats have no effect.
        if (end > start)
            settings.refusedTagObjects.insert(
                Number(std::string_view(value).substr(start, end - start), where));
        start = end + 1;
    }
}

void ReadPrivilege(SessionSettings& settings, const std::string& name, const std::string& value,
                   const std::string& where)
{
    // "All" is tested before the name is read as a number. The value "none" must match exactly;
    // any other value goes to Grant. An empty value makes an entry without contexts, and a later
    // entry for the same code replaces the earlier grant instead of adding to it.
    if (name == "All")
        settings.allPrivileges = IniSettingsFile::ParseBool(value);
    else if (value == "none")
        settings.withheldPrivileges.insert(Number(name, where));
    else
        settings.privileges[Number(name, where)] = Grant(value, where);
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
    // Reached only by a value outside the enumerators.
    return "?";
}

SessionSettings SessionSettings::Load(const std::filesystem::path& file)
{
    using Reader = void (*)(SessionSettings&, const std::string&, const std::string&, const std::string&);
    const std::pair<std::string_view, Reader> sections[] = {
        {"Session.", ReadSession}, {"Login.", ReadLogin},     {"Services.", ReadServices},
        {"Display.", ReadDisplay}, {"Content.", ReadContent}, {"Privileges.", ReadPrivilege},
        {"Tags.", ReadTags}};

    IniSettingsFile ini;
    ini.Load(file);
    // This starts from the plain member defaults, not from Default(), so a file that does not set
    // All grants only the privileges it lists.
    SessionSettings settings;
    for (const auto& [key, value] : ini.Entries())
    {
        for (const auto& [section, read] : sections)
        {
            // The key must begin with the section name and its dot: "Login.PageSize" reaches
            // ReadLogin as "PageSize". A key that matches no section is passed over without an
            // error, unlike an unknown key inside a section.
            if (key.rfind(section, 0) == 0)
            {
                read(settings, key.substr(section.size()), value, file.string() + ": " + key);
                break;
            }
        }
    }
    // The folder is resolved after the loop against the session file's own folder, not the working
    // directory: "content" in cfg/a.ini becomes cfg/content. An empty folder stays empty, so it
    // still reads as not configured.
    if (!settings.contentFolder.empty() && settings.contentFolder.is_relative())
        settings.contentFolder = file.parent_path() / settings.contentFolder;
    return settings;
}
} // namespace tarvo::session
