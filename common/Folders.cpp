#include "Folders.h"

#include "TextConversions.h"

#include <cstdlib>
#include <mutex>

namespace
{
std::mutex resourcesLock;
std::wstring& ResourcesFolder()
{
    static std::wstring folder;
    return folder;
}
} // namespace

std::string GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
}

std::string GetPreferencesFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0')
        return std::string(xdg);
    return GetHomeFolder() + "/.config";
}

void SetResourcesFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> guard(resourcesLock);
    ResourcesFolder() = folder;
}

std::wstring GetResourcesFolder()
{
    std::lock_guard<std::mutex> guard(resourcesLock);
    return ResourcesFolder();
}

std::filesystem::path GetFontsFolder()
{
    std::wstring folder = GetResourcesFolder();
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    folder += L"Fonts";
    return WideToPath(folder);
}
