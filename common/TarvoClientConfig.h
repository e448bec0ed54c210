#pragma once
// The plug-in's configuration, "TarvoClient.cfg" in the preferences folder. Loading
// migrates the legacy file once, then completes the file with every known key and its
// default, writes each value in its canonical form and saves it when that changes its
// text, so the file always lists every setting a user may edit. A value that cannot be
// read as its type is replaced by the default. A file that cannot be written leaves the
// complete settings in use, and the reason in WriteError().

#include "common/IniSettingsFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // True when no server may be reached over plain HTTP, even one that never spoke TLS.
    bool GetRequireTls() const;
    // Whether the server at "host:port" has answered over TLS before: it never gets plain HTTP.
    bool HasSpokenTls(const std::wstring& address) const;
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
    // Remembers that the server at "host:port" answered over TLS (saved when new).
    void RememberTlsServer(const std::wstring& address);

    const std::filesystem::path& Path() const { return path_; }
    // Why the load could not write the file ("Cannot create file: PATH: REASON"); empty when
    // it wrote it or had no need to.
    const std::string& WriteError() const { return writeError_; }
    const IniSettingsFile& Settings() const { return settings_; }
    // Keys whose values are never shown or logged.
    static bool IsSecretKey(const std::string& key);

private:
    void Load();
    void MigrateLegacy(const std::filesystem::path& legacyPath);
    void CompleteAndNormalise();
    // Runs a save of the load; one that fails is kept in writeError_ and logged. Whether it wrote.
    bool Write(const std::function<void()>& save);
    int GetIntOrDefault(const std::string& key, int defaultValue) const;
    uint32_t GetColour(const std::string& key, const std::wstring& defaultColour) const;

    std::filesystem::path path_;
    IniSettingsFile settings_;
    std::string writeError_;
};

// The local data folder (DOWNLOAD.localpath, or "Tarvo-LOCAL" in the home folder)
// joined with a sub-path, created when missing.
std::wstring LocalDataFolder(const std::wstring& subPath);
std::wstring LocalDataFolder(const TarvoClientConfig& config, const std::wstring& subPath);
