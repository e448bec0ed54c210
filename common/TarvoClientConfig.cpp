/*
 * Keeps the client's settings in one in-memory store, filled at construction from the preferences
 * folder, or once from a legacy file when the new one does not exist yet. Normalise then passes
 * each row of the settings table through the store, so a missing or unusable value becomes the
 * default and the rest take one canonical form. The file is written back only if that changed
 * something. Getters read the memory alone, while setters change it and save at once. The table
 * rows also supply the fallback of several getters, and the free functions at the end derive the
 * local data folder from the stored path.
 */
#include "common/TarvoClientConfig.h"

#include "common/Folders.h"
#include "common/Logger.h"
#include "common/TextConversions.h"

#include <stdexcept>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
// Selects the branch of Normalise, and with it how a value is read, checked and written back.
enum class Kind
{
    Bytes, // copied as they are
    Text,  // rewritten as valid UTF-8
    Integer,
    Boolean,
    Colour,
};

// One row of the tables below, which are walked in order by the load and the migration.
struct Setting
{
    // Section and name joined by a dot; IsSecretKey relies on the same form.
    const char* key;
    Kind kind;
    // Text for every kind, converted when used. An Integer default must be a number, since
    // std::stoi on it runs outside the try of IntOrDefault and would throw out of the load.
    const char* defaultValue;
};

// Every setting the load completes, in file order.
constexpr Setting kSettings[] = {
    {"HOST.Host", Kind::Text, "localhost"},
    {"HOST.Port", Kind::Integer, "10350"},
    {"HOST.LocalPort1", Kind::Integer, "10357"},
    {"HOST.LocalPort2", Kind::Integer, "10358"},
    {"HOST.EditorPort", Kind::Integer, "10361"},
    // Server calls: a hung server must not block the caller for ever, large transfers must pass.
    {"HOST.ConnectTimeout", Kind::Integer, "60"},
    {"HOST.SendTimeout", Kind::Integer, "300"},
    {"HOST.ReceiveTimeout", Kind::Integer, "300"},
    // PEM file of the certificate authorities that HTTPS trusts; empty: the system's store.
    {"HOST.CAFile", Kind::Text, ""},
    // Plain HTTP is a fallback for servers that never spoke TLS; these refuse it.
    {"HOST.RequireTLS", Kind::Boolean, "false"},
    {"HOST.TLSServers", Kind::Text, ""},
    {"DOWNLOAD.localpath", Kind::Text, ""},
    {"DOWNLOAD.path", Kind::Text, ""},
    {"TARVOENGINE.EngineMode", Kind::Boolean, "false"},
    {"TARVOENGINE.Host", Kind::Text, "localhost"},
    {"TARVOENGINE.Port", Kind::Integer, "10362"},
    {"TARVOENGINE.Username", Kind::Text, "pelvox7"},
    {"TARVOENGINE.Password", Kind::Text, "pelvox7"},
    {"CRASHREPORT.url", Kind::Text, ""},
    {"SETTINGS.ShowButton", Kind::Boolean, "true"},
    {"Autologin.Username", Kind::Text, ""},
    {"Autologin.Password", Kind::Text, ""},
    {"DefaultFonts.RegularFilename", Kind::Text, "MYRIADPRO-REGULAR.otf"},
    {"DefaultFonts.BoldItalicFilename", Kind::Text, "MYRIADPRO-BOLDIT.otf"},
    {"DefaultFonts.ItalicFilename", Kind::Text, "MyriadPro-Light.otf"},
    {"DefaultFonts.BoldFilename", Kind::Text, "MYRIADPRO-BOLD.otf"},
    {"DarkColourSheme.WindowBackground", Kind::Colour, "0xff323232"},
    {"DarkColourSheme.WidgetBackground", Kind::Colour, "0xff2a2a2a"},
    {"DarkColourSheme.MenuBackground", Kind::Colour, "0xff2a2a2a"},
    {"DarkColourSheme.Outline", Kind::Colour, "0xff525252"},
    {"DarkColourSheme.DefaultText", Kind::Colour, "0xffffffff"},
    {"DarkColourSheme.DefaultFill", Kind::Colour, "0xff555555"},
    {"DarkColourSheme.HighlightedText", Kind::Colour, "0xffffffff"},
    {"DarkColourSheme.HighlightedFill", Kind::Colour, "0xff0059d1"},
    {"DarkColourSheme.MenuText", Kind::Colour, "0xffffffff"},
    {"DarkColourSheme.TitleBarText", Kind::Colour, "0xffa2a3a3"},
    {"DarkColourSheme.TitleBarBackground", Kind::Colour, "0xff323332"},
    {"LightColourSheme.WindowBackground", Kind::Colour, "0xfff0f0f0"},
    {"LightColourSheme.WidgetBackground", Kind::Colour, "0xffffffff"},
    {"LightColourSheme.MenuBackground", Kind::Colour, "0xffffffff"},
    {"LightColourSheme.Outline", Kind::Colour, "0xffbdbdbd"},
    {"LightColourSheme.DefaultText", Kind::Colour, "0xff000000"},
    {"LightColourSheme.DefaultFill", Kind::Colour, "0xffbebebe"},
    {"LightColourSheme.HighlightedText", Kind::Colour, "0xff000000"},
    {"LightColourSheme.HighlightedFill", Kind::Colour, "0xffb2d7ff"},
    {"LightColourSheme.MenuText", Kind::Colour, "0xff000000"},
    {"LightColourSheme.TitleBarText", Kind::Colour, "0xffa2a3a3"},
    {"LightColourSheme.TitleBarBackground", Kind::Colour, "0xff323332"},
};

// What the legacy file hands over; nothing else of it is kept.
constexpr Setting kLegacySettings[] = {
    {"HOST.Host", Kind::Bytes, "localhost"},     {"HOST.Port", Kind::Integer, "10350"},
    {"HOST.LocalPort1", Kind::Integer, "10357"}, {"HOST.LocalPort2", Kind::Integer, "10358"},
    {"HOST.UpdatePort", Kind::Integer, "10361"}, {"DOWNLOAD.localpath", Kind::Bytes, ""},
    {"DOWNLOAD.path", Kind::Bytes, ""},          {"ENGINE.ModoEngine", Kind::Boolean, "false"},
    {"PDF.LastPath", Kind::Bytes, ""},           {"PDF.MergePdfs", Kind::Boolean, "false"},
};

// Settings the migration takes from the (still empty) new store, i.e. their defaults.
constexpr const char* kMigrationDefaults[] = {"TARVOENGINE.EngineMode", "TARVOENGINE.Host",
                                              "TARVOENGINE.Port",       "TARVOENGINE.Username",
                                              "TARVOENGINE.Password",   "CRASHREPORT.url"};

// Searches kSettings only, so a key found just in the legacy table, such as PDF.LastPath, counts
// as unknown.
const Setting& Known(std::string_view key)
{
    for (const Setting& setting : kSettings)
        if (key == setting.key)
            return setting;
    // A logic_error, which Write does not catch: a mistyped key surfaces instead of passing for a
    // failed save.
    throw std::logic_error("unknown setting " + std::string(key));
}

int DefaultInt(const char* key)
{
    // Keeps each number in one place: "HOST.Port" yields 10350 from its row, so the getter and the
    // load cannot disagree on it.
    return std::stoi(Known(key).defaultValue);
}

// An unusable value must not stop the program: the default stands in (and the load
// writes it back).
int IntOrDefault(const IniSettingsFile& settings, const std::string& key, int defaultValue)
{
    try
    {
        // The caller has already evaluated defaultValue, so an error in finding the default is not
        // swallowed by the catch below.
        return settings.GetInt(key, defaultValue);
    }
    catch (const std::logic_error&) // invalid_argument, out_of_range
    {
        Logger::Instance().LogFormat(Logger::Warn, "Configuration: {} is not a number; using {}", key,
                                     defaultValue);
        return defaultValue;
    }
}

// An unsigned number with C base prefixes ("0x" hexadecimal, leading 0 octal), low 32 bits.
bool ParseColour(const std::string& text, uint32_t& colour)
{
    // Base 0 lets the prefix decide: "0xff" is 255, "010" is 8, "12" is 12. Reading stops at the
    // first character that does not fit, so "12xyz" also gives 12; only text without a leading
    // number, or one too large for 64 bits, fails.
    try
    {
        // Assigned only once the conversion has succeeded. On failure the caller's colour stays as
        // it was, and both callers rely on that to keep a default they parsed beforehand.
        colour = static_cast<uint32_t>(std::stoull(text, nullptr, 0) & 0xFFFFFFFFu);
        return true;
    }
    catch (const std::logic_error&)
    {
        return false;
    }
}

std::string ColourText(uint32_t colour)
{
    // Fixed at eight digits, so 255 becomes "0x000000ff". ParseColour reads that back as the same
    // number, so the next load finds nothing to change.
    return fmt::format("0x{:08x}", colour);
}

// Reads one setting with its type and default and writes it back in canonical form.
void Normalise(const IniSettingsFile& from, IniSettingsFile& to, const Setting& setting)
{
    // The two stores may be the same object, as in CompleteAndNormalise; each branch finishes its
    // read before it writes.
    const std::string key = setting.key;
    switch (setting.kind)
    {
    case Kind::Bytes:
        to.SetString(key, from.GetString(key, setting.defaultValue));
        break;
    case Kind::Text:
        to.SetWide(key, from.GetWide(key, Utf8ToWide(setting.defaultValue)));
        break;
    case Kind::Integer:
        // Text that is no number is replaced for good: "abc" under HOST.Port is stored as 10350.
        to.SetInt(key, IntOrDefault(from, key, std::stoi(setting.defaultValue)));
        break;
    case Kind::Boolean:
        // Only the exact text "true" in the table makes the default true.
        to.SetBool(key, from.GetBool(key, std::string_view(setting.defaultValue) == "true"));
        break;
    case Kind::Colour:
    {
        uint32_t colour = 0;
        // The default goes in first, so that an unreadable stored value leaves it standing: "red"
        // under DarkColourSheme.HighlightedFill ends as 0xff0059d1.
        ParseColour(setting.defaultValue, colour);
        const std::string text = from.GetString(key, setting.defaultValue);
        if (!ParseColour(text, colour))
            Logger::Instance().LogFormat(Logger::Warn, "Configuration: {} is not a colour; using {}", key,
                                         setting.defaultValue);
        to.SetString(key, ColourText(colour));
        break;
    }
    }
}
} // namespace

TarvoClientConfig& TarvoClientConfig::Instance()
{
    // Built on the first call, which therefore reads and may write the settings file; the language
    // makes concurrent first calls wait for that.
    static TarvoClientConfig config;
    return config;
}

TarvoClientConfig::TarvoClientConfig() : path_(fs::path(GetPreferencesFolder()) / "TarvoClient.cfg")
{
    Load();
}

void TarvoClientConfig::Load()
{
    // ~/.config may not exist yet on a fresh machine; a folder that cannot be made
    // shows as the save's error.
    std::error_code ignored;
    fs::create_directories(path_.parent_path(), ignored);

    // Read only while the new file does not exist. Once both are there, the new one wins and the
    // legacy file is left alone.
    const fs::path legacy = path_.parent_path() / "Brenvik_Client Preferences";
    if (fs::exists(legacy) && !fs::exists(path_))
        MigrateLegacy(legacy);
    else if (fs::exists(path_))
        settings_.Load(path_);
    // Needed on all three paths. With neither file present the store is empty, and this fills it
    // with defaults.
    CompleteAndNormalise();
    // A file that already lists every setting in its form is left as it is, so a full or
    // read-only disk does not stand in the way of a start.
    Write([this] { settings_.SaveIfChanged(path_); });
}

void TarvoClientConfig::MigrateLegacy(const fs::path& legacyPath)
{
    IniSettingsFile legacy;
    legacy.Load(legacyPath);
    // Fills the shared store directly, so Load does not read the new file after a migration.
    for (const Setting& setting : kLegacySettings)
        Normalise(legacy, settings_, setting);
    // The legacy loop sets none of these keys, so each read falls back to its table default, for
    // example 10362 for TARVOENGINE.Port.
    for (const char* key : kMigrationDefaults)
        Normalise(settings_, settings_, Known(key));
    // The legacy file goes only once its settings are in the new one.
    if (Write([this] { settings_.Save(path_); }))
        fs::remove(legacyPath);
}

bool TarvoClientConfig::Write(const std::function<void()>& save)
{
    // Other exception types than runtime_error pass through to the caller.
    try
    {
        save();
        return true;
    }
    catch (const std::runtime_error& e)
    {
        // The settings in memory are complete: the program goes on with them, and says so.
        writeError_ = e.what();
        Logger::Instance().LogFormat(
            Logger::Warn, "Configuration: {}; the settings in use are not in the file", writeError_);
        // Tells MigrateLegacy to keep the old file, which still holds the only saved copy of its
        // settings.
        return false;
    }
}

void TarvoClientConfig::CompleteAndNormalise()
{
    // Keys outside the table, such as those of SetDefaultApp, are neither completed nor checked
    // here.
    for (const Setting& setting : kSettings)
    {
        Normalise(settings_, settings_, setting);
        // True once per load, at the last TARVOENGINE row. The migration itself puts
        // ENGINE.ModoEngine into the store, so the removal has to come after it.
        if (std::string_view(setting.key) == "TARVOENGINE.Password")
            settings_.RemoveSection("ENGINE"); // replaced by TARVOENGINE
    }
}

int TarvoClientConfig::GetIntOrDefault(const std::string& key, int defaultValue) const
{
    return IntOrDefault(settings_, key, defaultValue);
}

uint32_t TarvoClientConfig::GetColour(const std::string& key, const std::wstring& defaultColour) const
{
    // Stays 0 if neither the caller's default nor the stored text can be read.
    uint32_t colour = 0;
    const std::string defaultText = WideToUtf8(defaultColour);
    // Default first, stored value second: a failed second parse leaves the first result in place.
    ParseColour(defaultText, colour);
    ParseColour(settings_.GetString(key, defaultText), colour);
    return colour;
}

std::wstring TarvoClientConfig::GetHost() const
{
    return settings_.GetWide("HOST.Host", Utf8ToWide(Known("HOST.Host").defaultValue));
}

int TarvoClientConfig::GetPort() const
{
    return GetIntOrDefault("HOST.Port", DefaultInt("HOST.Port"));
}

int TarvoClientConfig::GetLocalPort1() const
{
    return GetIntOrDefault("HOST.LocalPort1", DefaultInt("HOST.LocalPort1"));
}

int TarvoClientConfig::GetConnectTimeout() const
{
    return GetIntOrDefault("HOST.ConnectTimeout", DefaultInt("HOST.ConnectTimeout"));
}

int TarvoClientConfig::GetSendTimeout() const
{
    return GetIntOrDefault("HOST.SendTimeout", DefaultInt("HOST.SendTimeout"));
}

int TarvoClientConfig::GetReceiveTimeout() const
{
    return GetIntOrDefault("HOST.ReceiveTimeout", DefaultInt("HOST.ReceiveTimeout"));
}

std::wstring TarvoClientConfig::GetCAFile() const
{
    return settings_.GetWide("HOST.CAFile", L"");
}

bool TarvoClientConfig::GetRequireTls() const
{
    return settings_.GetBool("HOST.RequireTLS", false);
}

namespace
{
// "host:port" entries separated by ';'.
bool ListsAddress(const std::wstring& list, const std::wstring& address)
{
    // For "a:1;b:2" the passes compare "a:1" (0 to 3) and "b:2" (4 to 7), then start is 8 and the
    // loop ends. Whole entries are compared, so "b:2" does not match "b:25".
    size_t start = 0;
    while (start <= list.size())
    {
        // The last entry has no ';' after it; min turns npos into the end of the list.
        const size_t end = std::min(list.find(L';', start), list.size());
        if (list.compare(start, end - start, address) == 0)
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

bool TarvoClientConfig::HasSpokenTls(const std::wstring& address) const
{
    // An empty address would equal the single empty entry of an empty list, hence the first test.
    return !address.empty() && ListsAddress(settings_.GetWide("HOST.TLSServers", L""), address);
}

void TarvoClientConfig::RememberTlsServer(const std::wstring& address)
{
    // Keeps the list free of duplicates and avoids a save for a known server.
    if (address.empty() || HasSpokenTls(address))
        return;
    const std::wstring list = settings_.GetWide("HOST.TLSServers", L"");
    // No separator before the first entry. The address itself must not contain ';', or it would be
    // read back as two entries.
    settings_.SetWide("HOST.TLSServers", list.empty() ? address : list + L";" + address);
    // Called without Write, so a failed save reaches the caller, with the address already
    // remembered in memory. The setters below behave alike.
    settings_.Save(path_);
}

std::wstring TarvoClientConfig::GetLocalPath() const
{
    return settings_.GetWide("DOWNLOAD.localpath", L"");
}

bool TarvoClientConfig::GetEngineMode() const
{
    return settings_.GetBool("TARVOENGINE.EngineMode", false);
}

std::wstring TarvoClientConfig::GetDefaultFontFile(const std::wstring& style,
                                                   const std::wstring& defaultFile) const
{
    // Style "Bold" reads DefaultFonts.BoldFilename.
    return settings_.GetWide(L"DefaultFonts." + style + L"Filename", defaultFile);
}

uint32_t TarvoClientConfig::GetDarkColour(const std::wstring& name, const std::wstring& defaultColour) const
{
    // The section name must stay spelled as in the table, or stored colours would no longer be
    // found.
    return GetColour("DarkColourSheme." + WideToUtf8(name), defaultColour);
}

uint32_t TarvoClientConfig::GetLightColour(const std::wstring& name, const std::wstring& defaultColour) const
{
    return GetColour("LightColourSheme." + WideToUtf8(name), defaultColour);
}

int TarvoClientConfig::GetMessageChoice(const std::wstring& id) const
{
    // An id of "7" reads MSGCHOICE_7.reasign; 2 is the answer when nothing usable is stored.
    return GetIntOrDefault(WideToUtf8(L"MSGCHOICE_" + id + L".reasign"), 2);
}

std::wstring TarvoClientConfig::GetDefaultApp(const std::wstring& name) const
{
    return settings_.GetWide(name + L".DefaultApp", L"");
}

std::wstring TarvoClientConfig::GetLastDirForEditFile() const
{
    return settings_.GetWide("ImportMainComp.LastDirForEditFile", L"");
}

bool TarvoClientConfig::GetReimportImages() const
{
    return settings_.GetBool("IMPORT.reimportimages", false);
}

std::wstring TarvoClientConfig::GetReimportPath() const
{
    return settings_.GetWide("IMPORT.reimportpath", L"");
}

void TarvoClientConfig::SetDefaultApp(const std::wstring& name, const std::wstring& application)
{
    settings_.SetWide(name + L".DefaultApp", application);
    settings_.Save(path_);
}

void TarvoClientConfig::SetLastDirForEditFile(const std::wstring& folder)
{
    settings_.SetWide("ImportMainComp.LastDirForEditFile", folder);
    settings_.Save(path_);
}

bool TarvoClientConfig::IsSecretKey(const std::string& key)
{
    // Splits at the first dot and compares the whole rest, case included: "Autologin.Password" is
    // secret, while "Password" alone and "A.B.Password" are not.
    const std::size_t dot = key.find('.');
    return dot != std::string::npos && key.compare(dot + 1, std::string::npos, "Password") == 0;
}

std::wstring LocalDataFolder(const std::wstring& subPath)
{
    return LocalDataFolder(TarvoClientConfig::Instance(), subPath);
}

std::wstring LocalDataFolder(const TarvoClientConfig& config, const std::wstring& subPath)
{
    // The configured path takes precedence; the home folder is asked for only when it is empty.
    fs::path base = WideToPath(config.GetLocalPath());
    if (base.empty())
    {
        std::string home = GetHomeFolder();
        // Adds the slash only where it is missing: "/home/u" and "/home/u/" both lead to
        // "/home/u/Tarvo-LOCAL".
        if (home.empty() || home.back() != '/')
            home += '/';
        base = home + "Tarvo-LOCAL";
    }
    const fs::path folder = AppendWide(base, subPath);
    // Creates missing parents too. These overloads report failure by throwing filesystem_error, so
    // a returned path has not skipped a failed creation.
    if (!fs::exists(folder))
        fs::create_directories(folder);
    return PathToWide(folder);
}
