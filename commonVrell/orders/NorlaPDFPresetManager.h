#pragma once
// Keeps the host's PDF export presets in step with the server's: a server preset is installed
// into the host stamped with its server version ("\nversion:<n>" at the end of its description),
// so a later install finds a current host copy without fetching the file again. One preset at a
// time; after a failure the error text says what went wrong.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class SoapCommand;

class NorlaPDFPresetManager
{
public:
    NorlaPDFPresetManager() = default;
    explicit NorlaPDFPresetManager(const std::wstring& name) { SetName(name); }
    NorlaPDFPresetManager(const NorlaPDFPresetManager&) = delete;
    NorlaPDFPresetManager& operator=(const NorlaPDFPresetManager&) = delete;

    bool SetName(const std::wstring& name);
    // Fetches the preset's name and version from the server and installs it.
    bool Download(int32_t presetId);
    // Makes the host's copy of the server preset current: kept when its stamp equals the
    // version, otherwise replaced by the server's file.
    bool InstallPreset(int32_t presetId, const std::wstring& name, int32_t version);
    // The version stamped in the host's copy of the named preset; -1 when there is none.
    int32_t GetHostPresetVersion() const;
    // Host results: 1 failed, anything else done.
    int RemoveFromHost();
    int AddToHost(const std::wstring& path, int32_t version);

    // Sends the host preset of this manager's name under its preset id.
    bool UploadCurrent();
    // Sends the host preset at the index; preset id 0 stores it as a new server preset, stamped
    // version 1 first.
    bool Upload(int hostIndex, int32_t presetId, const std::wstring& name);
    void StampVersion(int hostIndex, int32_t version);
    // 1 when the user edited the preset and the edit is stored and installed again, 0 when the
    // user changed nothing, -1 when a server exchange failed (the error text says which).
    int32_t EditPreset(int32_t presetId);
    bool EditInHost();

    const std::wstring& GetErrorText() const { return errorText_; }

    // True when the preset could not be written to the file.
    static bool ExportToFile(int hostIndex, const std::filesystem::path& path);
    // The host presets in list order: all of them, or only those the host flags as the user's.
    static void ListHostPresets(std::vector<std::wstring>& names, bool all);
    // The preset a page PDF uses when the server names none: the first user-defined preset of
    // the host, else its first one, else empty.
    static std::wstring GetDefaultPresetName();

private:
    // The preset's file in the temporary folder; empty with the error text set when the name
    // cannot name a file there.
    std::filesystem::path TemporaryFile(const std::wstring& presetName);
    void SetExchangeError(const SoapCommand& command);
    struct FetchedPreset
    {
        std::wstring name;
        int32_t version = 0;
        std::vector<unsigned char> content;
    };
    // The first preset the server gives for the id: name and version, and the file's bytes
    // unless only the information is asked for. False, with the error text, when the exchange
    // fails.
    bool FetchPreset(int32_t presetId, bool infoOnly, FetchedPreset& fetched);

    int32_t presetId_ = 0;
    bool nameSet_ = false;
    std::wstring name_;
    std::wstring errorText_;
};
