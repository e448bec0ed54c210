#pragma once
// PDF export presets: named settings kept as "<name>.joboptions" files (the distiller-parameter
// text format: a dictionary with "/Key value" entries and a "/Description" dictionary of texts
// by language). The host has two built-in presets; user-defined ones are the files of its
// presets folder, read in name order.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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

    // Built-in presets first, then the folder's files in name order. A file that cannot be read (a
    // link to itself among them) or whose settings cannot be read is left out, and the session's log
    // says which and why (once while the file stays as it is).
    std::vector<PdfPreset> GetPresets() const;
    std::optional<PdfPreset> Find(const std::wstring& exactName) const;
    // Writes "<name>.joboptions" into the folder (replacing one of that name). Throws HostError.
    void Install(const PdfPreset& preset) const;
    bool Remove(const std::wstring& name) const;

    // The list by position, as GetPresets orders it.
    int Count() const;
    // -1 when no preset has the name.
    int IndexOf(const std::wstring& exactName) const;
    std::optional<PdfPreset> At(int index) const;
    // The two per-preset flags: both mark a user-defined preset, the ones worth sending to a
    // server and offering for page PDFs.
    std::pair<bool, bool> GetFlags(int index) const;
    // Writes the preset at the index to the file as job options. Throws HostError.
    void SaveToFile(int index, const std::filesystem::path& file) const;
    // Changes the description of a user-defined preset in its file. Throws HostError.
    void SetDescription(int index, const std::wstring& description) const;
    // Lets the user edit a user-defined preset in a modal editor; true when the user changed it
    // (it is saved then). False for a built-in preset or an index outside the list.
    bool Edit(int index) const;

private:
    void ReportLeftOut(const std::filesystem::path& file, const std::string& reason) const;

    std::filesystem::path folder_;
    // The files left out of the list as they were when it said so: their write time and size.
    using FileState = std::pair<std::filesystem::file_time_type, std::uintmax_t>;
    mutable std::mutex reportedMutex_;
    mutable std::map<std::filesystem::path, FileState> reported_;
};
} // namespace host
