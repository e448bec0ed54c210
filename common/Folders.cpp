/*
 * Finds the home and preferences folders from the environment at each call, and keeps the
 * resources folder as one process-wide value, set by the program and guarded by a lock, from which
 * the fonts folder is derived.
 */
#include "common/Folders.h"

#include "common/TextConversions.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace
{
std::mutex resourcesLock;
std::wstring& ResourcesFolder()
{
    // Built on first use, so it exists even for a call made during static initialisation; callers
    // hold resourcesLock.
    static std::wstring folder;
    return folder;
}
} // namespace

std::string GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::string(home);
    // Without HOME (a service, a stripped environment) the account's own home folder.
    std::vector<char> buffer(16384);
    // The strings of the entry lie in buffer, so pw_dir is copied into the result before buffer
    // goes.
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return std::string(found->pw_dir);
    return std::string();
}

std::string GetPreferencesFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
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
    // Both "/a" and "/a/" give "/a/Fonts".
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    folder += L"Fonts";
    return WideToPath(folder);
}
