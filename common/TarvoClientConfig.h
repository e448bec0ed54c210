#pragma once
// The plug-in's configuration, "TarvoClient.cfg" in the preferences folder. Loading
// migrates the legacy file once, then completes the file with every known key and its
// default, writes each value in its canonical form and saves it, so the file always
// lists every setting a user may edit. A value that cannot be read as its type is
// replaced by the default.

#include "common/IniSettingsFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

class TarvoClientConfig
{
public:
    // Built and loaded on first use; a failed load is retried by the next call.
    static TarvoClientConfig& Instance();

    // Loads the configuration of the current preferences folder (see Folders.h).
    TarvoClientConfig();
    virtual ~TarvoClientConfig() = default;
    TarvoClientConfig(const TarvoClientConfig&) = delete;
    TarvoClientConfig& operator=(const TarvoClientConfig&) = delete;

    std::wstring GetHost() const;
    int GetPort() const;
    int GetLocalPort1() const;
    // Seconds; server calls give up after them.
    int GetConnectTimeout() const;
    int GetSendTimeout() const;
    int GetReceiveTimeout() const;
    // Trusted certificate authorities for HTTPS; empty: the system's store.
    std::wstring GetCAFile() const;
    std::wstring GetLocalPath() const;
    bool GetEngineMode() const;
    // style: "Regular", "BoldItalic", "Italic" or "Bold".
    std::wstring GetDefaultFontFile(const std::wstring& style, const std::wstring& defaultFile) const;
    uint32_t GetDarkColour(const std::wstring& name, const std::wstring& defaultColour) const;
    uint32_t GetLightColour(const std::wstring& name, const std::wstring& defaultColour) const;
    int GetMessageChoice(const std::wstring& id) const;
    std::wstring GetDefaultApp(const std::wstring& name) const;
    std::wstring GetLastDirForEditFile() const;
    bool GetReimportImages() const;
    std::wstring GetReimportPath() const;

    // Store the value and save the file at once; a failed save throws.
    void SetDefaultApp(const std::wstring& name, const std::wstring& application);
    void SetLastDirForEditFile(const std::wstring& folder);

    const std::filesystem::path& Path() const { return path_; }
    const IniSettingsFile& Settings() const { return settings_; }
    // Keys whose values are never shown or logged.
    static bool IsSecretKey(const std::string& key);

private:
    void Load();
    void MigrateLegacy(const std::filesystem::path& legacyPath);
    void CompleteAndNormalise();
    int GetIntOrDefault(const std::string& key, int defaultValue) const;
    uint32_t GetColour(const std::string& key, const std::wstring& defaultColour) const;

    std::filesystem::path path_;
    IniSettingsFile settings_;
};

// The local data folder (DOWNLOAD.localpath, or "Tarvo-LOCAL" in the home folder)
// joined with a sub-path, created when missing.
std::wstring LocalDataFolder(const std::wstring& subPath);
std::wstring LocalDataFolder(const TarvoClientConfig& config, const std::wstring& subPath);
