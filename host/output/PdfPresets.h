#pragma once
// PDF export presets: named settings kept as "<name>.joboptions" files (the distiller-parameter
// text format: a dictionary with "/Key value" entries and a "/Description" dictionary of texts
// by language). The host has two built-in presets; user-defined ones are the files of its
// presets folder, read in name order.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host
{
struct TARVO_HOST_API PdfPreset
{
    std::wstring name;
    std::wstring description;
    // Images above this resolution (pixels per inch) are scaled down; 0 keeps them.
    int imageResolution = 0;
    bool compressPages = true;
    bool userDefined = false;
    std::filesystem::path file;

    // The file's text for these settings.
    std::string ToJobOptions() const;
    // Throws HostError when the text is not a job options dictionary.
    static PdfPreset FromJobOptions(const std::wstring& name, const std::string& text);
};

class TARVO_HOST_API PdfPresetList
{
public:
    // $XDG_CONFIG_HOME/tarvo-host/PDF Presets unless set.
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    std::filesystem::path GetFolder() const;

    // Built-in presets first, then the folder's files in name order. Unreadable files are left out.
    std::vector<PdfPreset> GetPresets() const;
    std::optional<PdfPreset> Find(const std::wstring& exactName) const;
    // Writes "<name>.joboptions" into the folder (replacing one of that name). Throws HostError.
    void Install(const PdfPreset& preset) const;
    bool Remove(const std::wstring& name) const;

private:
    std::filesystem::path folder_;
};
} // namespace host
