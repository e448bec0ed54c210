/*
 * Converts PDF presets to and from job options text and keeps the user-defined ones as files in
 * one folder. The list is not cached: lookups by name or position go through GetPresets, which
 * reads the folder again, so a position holds only until the folder's files change. Edits travel
 * the other way: a preset is fetched as a copy, altered and handed to Install, which writes its
 * file for the next read to pick up. The state kept between calls is the folder setting and the
 * record of files already reported as left out.
 */
#include "host/output/PdfPresets.h"

#include "host/files/WholeFile.h"
#include "host/kernel/HostError.h"
#include "host/kernel/PlatformServices.h"
#include "host/kernel/Session.h"
#include "host/kernel/TextFromBytes.h"
#include "host/output/JobOptionsText.h"
#include "host/ui/PdfPresetEditor.h"
#include "host/ui/UserInterface.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace host
{
namespace
{
// The value of a hexadecimal digit; -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A PostScript string: (literal) with backslash escapes, or <hex>, UTF-16BE after a byte-order mark.
std::wstring DecodeString(std::string_view token)
{
    std::string bytes;
    if (token.size() >= 2 && token.front() == '<')
    {
        int high = -1; // the first digit of a pair; a digit left alone at the end is dropped
        for (char c : token.substr(1, token.size() - 2))
        {
            // Characters that are not hex digits, such as spaces and line breaks between pairs,
            // are skipped without breaking a pair.
            const int digit = HexValue(c);
            if (digit < 0)
                continue;
            if (high < 0)
                high = digit;
            else
            {
                bytes += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
    }
    else
    {
        // Both delimiters stay out of the result. A backslash is dropped and the character after
        // it taken as it stands, so \) gives a closing parenthesis; the i + 2 bound stops an
        // escape from consuming the token's own last character.
        for (std::size_t i = 1; i + 1 < token.size(); ++i)
        {
            if (token[i] == '\\' && i + 2 < token.size())
                ++i;
            bytes += token[i];
        }
    }
    // With the mark FE FF the rest is big-endian UTF-16, so <FEFF0041> gives "A"; bytes without it
    // are read as UTF-8.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        return WideFromUtf16Bytes(std::string_view(bytes).substr(2), true);
    return WideFromUtf8(bytes);
}

// Writes the hex form with its byte-order mark whatever the text holds, so parentheses and
// backslashes need no escaping and DecodeString can read it back.
std::string EncodeString(const std::wstring& text)
{
    std::string hex = "<FEFF";
    for (wchar_t c : text)
    {
        // Where wchar_t is 32 bits wide, a character past FFFF needs a surrogate pair. For 1F600,
        // v is F600, its upper bits give D83D and its low ten bits DE00.
        if (c > 0xFFFF)
        {
            const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
            hex += fmt::format("{:04X}{:04X}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
        }
        else
            hex += fmt::format("{:04X}", static_cast<unsigned>(c));
    }
    return hex + ">";
}

// The resolution's digits as a whole number, refused past the largest a preset holds; a long
// number is quoted by its start.
int ResolutionOf(std::string_view digits)
{
    // Expects decimal digits only, as nothing here checks for others. No digits would give 0.
    int value = 0;
    for (char c : digits)
    {
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. With value 214748364 a
        // next digit 7 passes and reaches INT_MAX exactly, while 8 lowers the limit to 214748363
        // and is refused.
        if (value > (INT_MAX - digit) / 10)
        {
            constexpr std::size_t kQuoted = 24;
            throw HostError(fmt::format("the resolution {}{} is out of range (at most {})",
                                        digits.substr(0, kQuoted), digits.size() > kQuoted ? "..." : "",
                                        INT_MAX));
        }
        value = value * 10 + digit;
    }
    return value;
}

// These keep userDefined false and have no file, which is what makes Remove, Edit and
// SetDescription turn them down. Install refuses names that start with a bracket, so it cannot
// write a preset under either name.
std::vector<PdfPreset> BuiltIns()
{
    PdfPreset print, smallest;
    print.name = L"[High Quality Print]";
    print.description = L"Built-in settings for high quality printing.";
    print.imageResolution = 300;
    smallest.name = L"[Smallest File Size]";
    smallest.description = L"Built-in settings for on-screen display.";
    smallest.imageResolution = 100;
    return {print, smallest};
}
} // namespace

// The name is not part of the text; it lives in the file name and has to be passed back to
// FromJobOptions.
std::string PdfPreset::ToJobOptions() const
{
    return fmt::format(
        "<<\n  /CompressPages {}\n  /ColorImageResolution {}\n  /Description <<\n    /ENU {}\n  >>\n>> "
        "setdistillerparams\n",
        compressPages ? "true" : "false", imageResolution, EncodeString(description));
}

PdfPreset PdfPreset::FromJobOptions(const std::wstring& name, const std::string& text)
{
    // Empty text fails here too, which is how a preset file that could not be opened gets
    // reported.
    if (text.find("<<") == std::string::npos || text.find("setdistillerparams") == std::string::npos)
        throw HostError("not a PDF export preset: no distiller parameters");
    PdfPreset preset;
    preset.name = name;
    preset.userDefined = true;
    const JobOptionsFields fields = FindJobOptionsFields(text);
    // A setting absent from the text keeps the default of PdfPreset: pages compressed, images not
    // scaled down.
    if (fields.compressPages)
        preset.compressPages = *fields.compressPages;
    if (!fields.resolutionDigits.empty())
        preset.imageResolution = ResolutionOf(fields.resolutionDigits);
    // The English description, else the first one that is not empty.
    for (const JobOptionsText& entry : fields.descriptions)
        if (preset.description.empty() || entry.key == "ENU")
            preset.description = DecodeString(entry.string);
    return preset;
}

std::filesystem::path PdfPresetList::GetFolder() const
{
    return folder_.empty() ? PlatformServices::ConfigFolder() / "tarvo-host" / "PDF Presets" : folder_;
}

std::vector<PdfPreset> PdfPresetList::GetPresets() const
{
    std::vector<PdfPreset> presets = BuiltIns();
    // The folder's files, and among them those whose kind cannot be read (a link to itself, a loop of
    // links), left out as an unreadable file is; one gone since the folder was read is none of them.
    std::vector<std::pair<std::filesystem::path, std::error_code>> files;
    // A missing folder sets the error code instead of throwing, leaving just the built-in presets.
    // An error midway ends the loop with the files found so far.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(GetFolder(), ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code kind;
        if (it->path().extension() == ".joboptions" &&
            (it->is_regular_file(kind) || (kind && kind != std::errc::no_such_file_or_directory)))
            files.emplace_back(it->path(), kind);
    }
    // Directory order is unspecified; sorting gives a preset the same position on each read of an
    // unchanged folder.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [file, unreadable] : files)
    {
        if (unreadable)
        {
            ReportLeftOut(file, "it cannot be read: " + unreadable.message());
            continue;
        }
        // Caught per file, so one bad preset does not cost the user the others.
        try
        {
            std::ifstream in(file, std::ios::binary);
            auto preset = PdfPreset::FromJobOptions(
                WideFromUtf8(file.stem().string()),
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            // Remove deletes by this path, which FromJobOptions cannot know.
            preset.file = file;
            presets.push_back(std::move(preset));
        }
        catch (const HostError& e)
        {
            ReportLeftOut(file, e.what());
        }
    }
    return presets;
}

void PdfPresetList::ReportLeftOut(const std::filesystem::path& file, const std::string& reason) const
{
    std::error_code ignored;
    // When a query fails, the standard library returns a fixed value, so a link to itself compares
    // equal each time and is still logged once.
    const FileState state{std::filesystem::last_write_time(file, ignored),
                          std::filesystem::file_size(file, ignored)};
    {
        // Guards the map alone and is released before logging.
        const std::lock_guard lock(reportedMutex_);
        const auto [known, added] = reported_.try_emplace(file, state);
        if (!added && known->second == state)
            return;
        known->second = state;
    }
    if (Session* session = GetExecutionContextSession())
        session->Log(fmt::format("the PDF preset file {} is left out of the list: {}",
                                 StringFromUtf8(file.string()).toStdString(), reason));
}

std::optional<PdfPreset> PdfPresetList::Find(const std::wstring& exactName) const
{
    for (auto& preset : GetPresets())
        if (preset.name == exactName)
            return preset;
    return std::nullopt;
}

void PdfPresetList::Install(const PdfPreset& preset) const
{
    const juce::String name(preset.name.c_str());
    // The name becomes a file name: a slash or a dot name would point away from a file in the
    // folder, and a leading bracket marks the built-in presets.
    if (name.isEmpty() || name.containsAnyOf("/\\") || name == "." || name == ".." || name.startsWith("["))
        throw HostError("a PDF preset needs a name that can be a file name");
    const juce::File folder(StringFromUtf8(GetFolder().string()));
    if (!folder.createDirectory())
        throw HostError("Cannot create the PDF presets folder " + GetFolder().string());
    const juce::File file = folder.getChildFile(name + ".joboptions");
    // Written whole; the temporaries of a cut write of this preset go with the next one.
    ReplaceWholeFile(file.getFullPathName().toStdString(), preset.ToJobOptions());
}

bool PdfPresetList::Remove(const std::wstring& name) const
{
    const auto preset = Find(name);
    // False for an unknown name, a built-in preset or a file already gone; other failures to
    // delete throw.
    return preset && preset->userDefined && std::filesystem::remove(preset->file);
}

// Reads and parses the whole folder, as At does, so a loop over Count and At repeats that work at
// each step.
int PdfPresetList::Count() const
{
    return static_cast<int>(GetPresets().size());
}

int PdfPresetList::IndexOf(const std::wstring& exactName) const
{
    const auto presets = GetPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == exactName)
            return static_cast<int>(i);
    return -1;
}

std::optional<PdfPreset> PdfPresetList::At(int index) const
{
    auto presets = GetPresets();
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return std::nullopt;
    return std::move(presets[static_cast<std::size_t>(index)]);
}

std::pair<bool, bool> PdfPresetList::GetFlags(int index) const
{
    const auto preset = At(index);
    const bool userDefined = preset && preset->userDefined;
    return {userDefined, userDefined};
}

void PdfPresetList::SaveToFile(int index, const std::filesystem::path& file) const
{
    // Built-in presets can be saved too, unlike in SetDescription and Edit.
    const auto preset = At(index);
    if (!preset)
        throw HostError(fmt::format("there is no PDF preset at position {}", index));
    if (!juce::File(StringFromUtf8(file.string()))
             .replaceWithText(preset->ToJobOptions(), false, false, "\n"))
        throw HostError("Cannot write the PDF preset to " + file.string());
}

void PdfPresetList::SetDescription(int index, const std::wstring& description) const
{
    auto preset = At(index);
    if (!preset || !preset->userDefined)
        throw HostError(fmt::format("there is no user-defined PDF preset at position {}", index));
    // Install writes the file anew from the preset's fields, so the new text becomes its one
    // description, under /ENU.
    preset->description = description;
    Install(*preset);
}

bool PdfPresetList::Edit(int index) const
{
    const auto preset = At(index);
    if (!preset || !preset->userDefined)
        return false;
    PdfPresetEditor editor(*preset);
    // Any modal result but 1, or an editor left unchanged, writes nothing.
    if (CurrentUserInterface().RunModal(editor, L"PDF Preset: " + preset->name) != 1 || !editor.IsChanged())
        return false;
    Install(editor.GetEdited());
    return true;
}
} // namespace host
