/*
 * Keeps PDF presets in step between the host's preset list and the server, using a version stamp
 * at the end of each preset's description. Download asks the server for name and version, and
 * InstallPreset fetches the content only when the host's stamp differs. Upload exports a host
 * preset to a temporary file and sends its bytes. EditPreset chains download, edit, upload and a
 * second download. InstallPreset records the name and id that the later steps work on, and many
 * failures leave their text in errorText_.
 */
#include "commonVrell/orders/NorlaPDFPresetManager.h"

#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/access/TarvoServerCall.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/output/PdfPresets.h"

#include "common/Logger.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Starts with a line break, so the stamp stands on its own line under the description, as in
// version:12.
constexpr std::wstring_view kStamp = L"\nversion:";
// Only the start of a description is read for its stamp.
constexpr std::size_t kStampWindow = 1023;

host::PdfPresetList* Presets()
{
    // Null when there is no host application; callers must check before using the list.
    host::Application* app = HostApplication();
    return app == nullptr ? nullptr : &app->GetPdfPresets();
}

std::wstring Stamped(std::wstring description, int32_t version)
{
    // An earlier stamp and whatever follows it are cut off first, so stamps do not pile up: a
    // description stamped 3 and now given 5 ends with version:5 alone.
    if (const auto at = description.find(kStamp); at != std::wstring::npos)
        description.erase(at);
    return description + std::wstring(kStamp) + fmt::format(L"{:d}", version);
}

// The preset file's name in the temporary folder: the preset name with whatever follows its
// last '.' taken for an extension and replaced.
std::wstring JobOptionsName(const std::wstring& presetName)
{
    // Prensa.v2 gives Prensa.joboptions, and a name without a dot simply gets the extension added.
    const auto dot = presetName.rfind(L'.');
    return (dot == std::wstring::npos ? presetName : presetName.substr(0, dot)) + L".joboptions";
}
} // namespace

// The name comes from the server or the host: it names one file of the temporary folder, or
// nothing.
fs::path NorlaPDFPresetManager::TemporaryFile(const std::wstring& presetName)
{
    const auto fileName = MakeSafePathComponent(JobOptionsName(presetName));
    if (!fileName)
    {
        // The empty path returned here is the failure signal callers test for; the reason is
        // already in errorText_.
        errorText_ = fmt::format(L"Nombre de preset no valido: {}", presetName);
        return {};
    }
    try
    {
        return WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()) / WideToPath(*fileName);
    }
    catch (const std::exception& e)
    {
        errorText_ = Utf8ToWide(e.what());
        return {};
    }
}

void NorlaPDFPresetManager::SetExchangeError(const SoapCommand& command)
{
    // A failed exchange without an error in the command is reported as a communication failure.
    errorText_ = command.HasError()
                     ? fmt::format(L"Error {:d}: {}", command.GetErrorCode(), command.GetErrorText())
                     : L"Error de comunicacion con el server";
}

bool NorlaPDFPresetManager::SetName(const std::wstring& name)
{
    name_ = name;
    nameSet_ = true;
    return true;
}

bool NorlaPDFPresetManager::InstallPreset(int32_t presetId, const std::wstring& name, int32_t version)
{
    SetName(name);
    presetId_ = presetId;
    host::PdfPresetList* presets = Presets();
    if (presets == nullptr)
    {
        errorText_ = L"No hay lista de presets en InDesign.";
        return false;
    }
    if (presets->Find(name_))
    {
        // An equal stamp ends the work before any content is downloaded. A preset without a stamp
        // reads as -1 and is replaced.
        if (GetHostPresetVersion() == version)
            return true;
        // RemoveFromHost and AddToHost answer 1 for failure and 0 for success, unlike the bool
        // methods, where true mostly means success.
        if (RemoveFromHost() == 1)
            return false;
    }

    FetchedPreset fetched;
    if (!FetchPreset(presetId, false, fetched))
        return false;
    const auto& content = fetched.content;

    const fs::path path = TemporaryFile(name_);
    if (path.empty())
        return false;
    {
        // The block closes the stream, so the bytes are written out before AddToHost opens the
        // same file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    const int added = AddToHost(PathToWide(path), version);
    std::error_code ignored;
    // Removed whether or not the preset was added; failing to remove it does not change the
    // result.
    fs::remove(path, ignored);
    return added != 1;
}

int32_t NorlaPDFPresetManager::GetHostPresetVersion() const
{
    host::PdfPresetList* presets = Presets();
    const auto preset = presets == nullptr ? std::nullopt : presets->Find(name_);
    if (!preset)
        return -1;
    // A stamp that lies beyond this window, or is cut by its end, is not found or is read only in
    // part.
    const std::wstring description = preset->description.substr(0, kStampWindow);
    const auto at = description.find(kStamp);
    if (at == std::wstring::npos)
        return -1;
    const auto digits = description.substr(at + kStamp.size());
    // Reading stops at the first character that is no digit: 12 followed by a space and more text
    // gives 12. When digits run to the end, the whole remainder is taken.
    const auto end = digits.find_first_not_of(L"0123456789");
    // A stamp without digits counts as none, so the server's copy replaces the preset.
    try
    {
        return WideToInt(digits.substr(0, end), "C");
    }
    catch (const std::bad_cast&)
    {
        return -1;
    }
}

int NorlaPDFPresetManager::RemoveFromHost()
{
    if (!nameSet_ || name_.empty())
    {
        errorText_ = L"No hay nombre en removepreset.";
        return 1;
    }
    host::PdfPresetList* presets = Presets();
    if (presets == nullptr || !presets->Remove(name_))
    {
        errorText_ = L"Error procesando comando para borrar preset en InDesign";
        return 1;
    }
    return 0;
}

int NorlaPDFPresetManager::AddToHost(const std::wstring& path, int32_t version)
{
    if (!nameSet_ || name_.empty())
    {
        errorText_ = L"No hay nombre en addpreset.";
        return 1;
    }
    host::PdfPresetList* presets = Presets();
    host::PdfPreset preset;
    try
    {
        std::ifstream in(WideToPath(path), std::ios::binary);
        // Thrown so that an unreadable file and unreadable content end in the same handler and
        // message.
        if (!in)
            throw host::HostError("cannot read " + WideToUtf8(path));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        preset = host::PdfPreset::FromJobOptions(name_, text);
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        errorText_ = L"Error leyendo archivo JobOptions del disco.";
        return 1;
    }
    // The name asked for overrides whatever the parsed file produced, because later lookups go by
    // name_.
    preset.name = name_;
    // The stamp written here is what GetHostPresetVersion compares at the next installation.
    preset.description = Stamped(preset.description, version);
    try
    {
        if (presets == nullptr)
            throw host::HostError("no preset list");
        presets->Install(preset);
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        errorText_ = L"Error procesando comando para añadir preset a InDesign";
        return 1;
    }
    return 0;
}

bool NorlaPDFPresetManager::FetchPreset(int32_t presetId, bool infoOnly, FetchedPreset& fetched)
{
    TarvoServerCall call;
    SCGetPresets command;
    command.Set(SCGetPresets::PresetId, presetId);
    // Download passes true because it needs just name and version; InstallPreset passes false
    // because it writes the content to disk.
    command.Set(SCGetPresets::Item1, infoOnly);
    if (!call.Perform(command, nullptr, false))
    {
        SetExchangeError(command);
        return false;
    }
    // An empty list reads as a record of empty items.
    SDPresetInfo record;
    command.GetElement(SCGetPresets::Presets, 0, record);
    fetched.name = record.Get(SDPresetInfo::Name);
    fetched.version = record.Get(SDPresetInfo::Version);
    const auto content = record.Get(SDPresetInfo::Content);
    fetched.content.assign(content.begin(), content.end());
    return true;
}

bool NorlaPDFPresetManager::Download(int32_t presetId)
{
    FetchedPreset fetched;
    // Two requests at most: the first is light, and the second, inside InstallPreset, is skipped
    // when the host already has that version.
    return FetchPreset(presetId, true, fetched) && InstallPreset(presetId, fetched.name, fetched.version);
}

void NorlaPDFPresetManager::StampVersion(int hostIndex, int32_t version)
{
    host::PdfPresetList* presets = Presets();
    const auto preset = presets == nullptr ? std::nullopt : presets->At(hostIndex);
    if (!preset)
        return;
    try
    {
        presets->SetDescription(hostIndex, Stamped(preset->description, version));
    }
    catch (const host::HostError& e)
    {
        // Only logged: the caller learns nothing of it, and Upload carries on with the export.
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
}

// True means failure here, a missing list or index included; Upload returns false on it.
bool NorlaPDFPresetManager::ExportToFile(int hostIndex, const fs::path& path)
{
    host::PdfPresetList* presets = Presets();
    if (presets == nullptr || !presets->At(hostIndex))
        return true;
    try
    {
        presets->SaveToFile(hostIndex, path);
        return false;
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        return true;
    }
}

bool NorlaPDFPresetManager::Upload(int hostIndex, int32_t presetId, const std::wstring& name)
{
    const fs::path path = TemporaryFile(name);
    if (path.empty())
        return false;
    // Stamped before the export, which reads the preset from the host's list and would otherwise
    // miss the change.
    if (presetId == 0)
        StampVersion(hostIndex, 1);
    if (ExportToFile(hostIndex, path))
        return false;

    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (in)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that could not be opened is caught here, before empty content is sent to the
        // server in place of the preset.
        if (!in && !in.eof())
        {
            errorText_ = L"Error leyendo archivo JobOptions del disco.";
            return false;
        }
    }
    TarvoServerCall call;
    SCSetPresets command;
    command.Set(SCSetPresets::PresetId, presetId);
    command.Set(SCSetPresets::Name, name);
    command.Set(SCSetPresets::Content, bytes);
    if (!call.Perform(command, nullptr, false))
    {
        // The file stays in the temporary folder, which is emptied at the next start.
        SetExchangeError(command);
        return false;
    }
    std::error_code ignored;
    fs::remove(path, ignored);
    return true;
}

bool NorlaPDFPresetManager::UploadCurrent()
{
    host::PdfPresetList* presets = Presets();
    if (!nameSet_ || presets == nullptr)
        return false;
    const int index = presets->IndexOf(name_);
    // Works on the name and id left by the last InstallPreset; a name the host does not list gives
    // a negative index and nothing is sent.
    return index >= 0 && Upload(index, presetId_, name_);
}

bool NorlaPDFPresetManager::EditInHost()
{
    host::PdfPresetList* presets = Presets();
    if (!nameSet_ || presets == nullptr)
        return false;
    try
    {
        return presets->Edit(presets->IndexOf(name_));
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        // A host error gives the same answer as an edit that was not accepted, so EditPreset
        // returns 0 for both.
        return false;
    }
}

// Returns 1 when the edit was stored and installed again, 0 when the edit step did not go through
// and nothing was uploaded, and -1 when a download or the upload failed.
int32_t NorlaPDFPresetManager::EditPreset(int32_t presetId)
{
    if (!Download(presetId))
        return -1;
    if (!EditInHost())
        return 0;
    if (!UploadCurrent())
        return -1;
    // The server gave the stored edit a new version: installed again, the stamp follows it.
    return Download(presetId) ? 1 : -1;
}

void NorlaPDFPresetManager::ListHostPresets(std::vector<std::wstring>& names, bool all)
{
    host::PdfPresetList* presets = Presets();
    if (presets == nullptr)
        return;
    const auto list = presets->GetPresets();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const auto [first, second] = presets->GetFlags(static_cast<int>(i));
        // Appends to the caller's list without clearing it. Unless all are wanted, a preset needs
        // at least one of its two flags set.
        if (all || first || second)
            names.push_back(list[i].name);
    }
}

std::wstring NorlaPDFPresetManager::GetDefaultPresetName()
{
    std::vector<std::wstring> names;
    ListHostPresets(names, false);
    // Falls back to the full list when no preset has a flag set. The list is still empty at this
    // point, so the first name is the host's first preset; with no presets at all the result is
    // empty.
    if (names.empty())
        ListHostPresets(names, true);
    return names.empty() ? std::wstring() : names.front();
}
