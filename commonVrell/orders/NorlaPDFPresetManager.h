#pragma once
// Keeps the host's PDF export presets in step with the server's: a server preset is installed
// into the host stamped with its server version ("\nversion:<n>" at the end of its description),
// so a later install finds a current host copy without fetching the file again. One preset at a
// time; after a failure the error text says what went wrong.

#include <cstdint>
#include <string>

class NorlaPDFPresetManager
{
public:
    NorlaPDFPresetManager() = default;
    NorlaPDFPresetManager(const NorlaPDFPresetManager&) = delete;
    NorlaPDFPresetManager& operator=(const NorlaPDFPresetManager&) = delete;

    bool SetName(const std::wstring& name);
    // Makes the host's copy of the server preset current: kept when its stamp equals the
    // version, otherwise replaced by the server's file.
    bool InstallPreset(int32_t presetId, const std::wstring& name, int32_t version);
    // The version stamped in the host's copy of the named preset; -1 when there is none.
    int32_t GetHostPresetVersion() const;
    // Host results: 1 failed, anything else done.
    int RemoveFromHost();
    int AddToHost(const std::wstring& path, int32_t version);

    const std::wstring& GetErrorText() const { return errorText_; }

    // The preset a page PDF uses when the server names none: the first user-defined preset of
    // the host, else its first one, else empty.
    static std::wstring GetDefaultPresetName();

private:
    int32_t presetId_ = 0;
    bool nameSet_ = false;
    std::wstring name_;
    std::wstring errorText_;
};
