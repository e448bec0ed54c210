#include "commonVrell/orders/NorlaPDFPresetManager.h"

#include "commonVrell/orders/KivraRepositorioLocal.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/access/TarvoServerCall.h"
#include "commonVrell/handles/VrellHost.h"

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
constexpr std::wstring_view kStamp = L"\nversion:";
// Only the start of a description is read for its stamp.
constexpr std::size_t kStampWindow = 1023;

host::PdfPresetList* Presets()
{
    host::Application* app = HostApplication();
    return app == nullptr ? nullptr : &app->GetPdfPresets();
}

std::wstring Stamped(std::wstring description, int32_t version)
{
    if (const auto at = description.find(kStamp); at != std::wstring::npos)
        description.erase(at);
    return description + std::wstring(kStamp) + fmt::format(L"{:d}", version);
}

// The preset file's name in the temporary folder: the preset name with whatever follows its
// last '.' taken for an extension and replaced.
std::wstring JobOptionsName(const std::wstring& presetName)
{
    const auto dot = presetName.rfind(L'.');
    return (dot == std::wstring::npos ? presetName : presetName.substr(0, dot)) + L".joboptions";
}
} // namespace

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
        if (GetHostPresetVersion() == version)
            return true;
        if (RemoveFromHost() == 1)
            return false;
    }

    TarvoServerCall call;
    SCGetPresets command;
    command.Set(SCGetPresets::PresetId, presetId);
    command.Set(SCGetPresets::Item1, false);
    if (!call.Perform(command, nullptr, false))
    {
        errorText_ = command.HasError()
                         ? fmt::format(L"Error {:d}: {}", command.GetErrorCode(), command.GetErrorText())
                         : L"Error de comunicacion con el server";
        return false;
    }
    SDPresetInfo record;
    command.GetElement(SCGetPresets::Presets, 0, record);
    const auto content = record.Get(SDPresetInfo::Content);

    // The name comes from the server: it names one file of the temporary folder, or nothing.
    const auto fileName = MakeSafePathComponent(JobOptionsName(name_));
    if (!fileName)
    {
        errorText_ = fmt::format(L"Nombre de preset no valido: {}", name_);
        return false;
    }
    fs::path path;
    try
    {
        path = WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()) / WideToPath(*fileName);
    }
    catch (const std::exception& e)
    {
        errorText_ = Utf8ToWide(e.what());
        return false;
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    const int added = AddToHost(PathToWide(path), version);
    std::error_code ignored;
    fs::remove(path, ignored);
    return added != 1;
}

int32_t NorlaPDFPresetManager::GetHostPresetVersion() const
{
    host::PdfPresetList* presets = Presets();
    const auto preset = presets == nullptr ? std::nullopt : presets->Find(name_);
    if (!preset)
        return -1;
    const std::wstring description = preset->description.substr(0, kStampWindow);
    const auto at = description.find(kStamp);
    if (at == std::wstring::npos)
        return -1;
    const auto digits = description.substr(at + kStamp.size());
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
    preset.name = name_;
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

std::wstring NorlaPDFPresetManager::GetDefaultPresetName()
{
    host::PdfPresetList* presets = Presets();
    if (presets == nullptr)
        return {};
    const auto all = presets->GetPresets();
    for (const host::PdfPreset& preset : all)
        if (preset.userDefined)
            return preset.name;
    return all.empty() ? std::wstring() : all.front().name;
}
