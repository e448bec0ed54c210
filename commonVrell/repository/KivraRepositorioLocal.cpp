/*
 * Maps a user's local folder tree to paths and creates folders as they are asked for. The static
 * factories turn a login name into a root, and the path getters hand their fixed component names,
 * with an id where one applies, to Folder, which joins them and makes the directory. The root is
 * the object's sole state, so copies are interchangeable. Asking for a path therefore touches the
 * disk.
 */
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/NorlaException.h"
#include "common/NorlaFile.h"
#include "common/SafePathComponent.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"

#include <fmt/format.h>

#include <filesystem>
#include <ios>

namespace fs = std::filesystem;

KivraRepositorioLocal::KivraRepositorioLocal(std::wstring root) : root_(std::move(root)) {}

KivraRepositorioLocal KivraRepositorioLocal::ForCurrentUser()
{
    return ForUser(TarvoLoginData::Instance().GetUserName());
}

// The login name becomes a directory name, so it must first pass as a single path component; an
// empty result throws before a root is built.
KivraRepositorioLocal KivraRepositorioLocal::ForUser(const std::wstring& loginName)
{
    const auto user = MakeSafePathComponent(loginName);
    if (!user)
        throw NorlaException("The login name cannot name the local repository folder");
    return KivraRepositorioLocal(LocalDataFolder(*user));
}

// Joins root, components and id: Copias, Paginas and id 12 give root/Copias/Paginas/12. The id is
// a pointer so that null can mean no id folder, while an id of 0 still gets a folder named 0.
std::wstring KivraRepositorioLocal::Folder(std::initializer_list<const wchar_t*> components,
                                           const int32_t* id) const
{
    fs::path path = WideToPath(root_);
    for (const wchar_t* component : components)
        path /= WideToPath(component);
    if (id)
        path /= fmt::format("{:d}", *id);
    std::error_code error;
    if (!fs::exists(path, error))
        fs::create_directories(path, error); // a failure shows up when the caller writes there
    return PathToWide(path);
}

std::wstring KivraRepositorioLocal::GetPaginasPath(int32_t id) const
{
    return Folder({L"Paginas"}, &id);
}
std::wstring KivraRepositorioLocal::GetSoloLecturaPath() const
{
    return Folder({L"SoloLectura"});
}
std::wstring KivraRepositorioLocal::GetSoloLecturaDocPath(int32_t id) const
{
    return Folder({L"SoloLectura"}, &id);
}
std::wstring KivraRepositorioLocal::GetCopiasPaginasPath(int32_t id) const
{
    return Folder({L"Copias", L"Paginas"}, &id);
}
std::wstring KivraRepositorioLocal::GetCopiasDocStylesPath(int32_t id) const
{
    return Folder({L"Copias", L"DocStyles"}, &id);
}
std::wstring KivraRepositorioLocal::GetCopiasLibrariesPath(int32_t id) const
{
    return Folder({L"Copias", L"Libraries"}, &id);
}
std::wstring KivraRepositorioLocal::GetDocumentosPath(int32_t id) const
{
    return Folder({L"Documentos"}, &id);
}
// The thumbnails folder lies inside the binaries folder, so emptying the latter as a whole would
// take the thumbnails too.
std::wstring KivraRepositorioLocal::GetBinariesPath(bool thumbnails) const
{
    return thumbnails ? Folder({L"Binaries", L"Thumbnails"}) : Folder({L"Binaries"});
}
std::wstring KivraRepositorioLocal::GetTempPath() const
{
    return Folder({L"Temp"});
}
std::wstring KivraRepositorioLocal::GetPDFPath() const
{
    return Folder({L"PDF"});
}
std::wstring KivraRepositorioLocal::GetVersionControlPath(int32_t id) const
{
    return Folder({L"VersionControl"}, &id);
}
std::wstring KivraRepositorioLocal::GetDocStylesPath(int32_t id) const
{
    return Folder({L"DocStyles"}, &id);
}
std::wstring KivraRepositorioLocal::GetLibrariesPath(int32_t id) const
{
    return Folder({L"Libraries"}, &id);
}
std::wstring KivraRepositorioLocal::GetPreviewPath() const
{
    return Folder({L"Preview"});
}

// The read-only folders of single documents lie below SoloLectura, so they are emptied along with
// it.
void KivraRepositorioLocal::ClearStartupFolders() const
{
    ClearFolder(GetSoloLecturaPath());
    ClearFolder(GetTempPath());
}

std::unique_ptr<NorlaFile> KivraRepositorioLocal::GetFileIfExists(const std::wstring& path)
{
    // With the error_code overload a failed check does not throw; it counts as a missing file and
    // gives null.
    std::error_code error;
    if (!fs::exists(WideToPath(path), error))
        return nullptr;
    return std::make_unique<NorlaFile>(path, static_cast<int>(std::ios_base::in | std::ios_base::binary),
                                       false);
}
