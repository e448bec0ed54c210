#pragma once
// The program's well-known folders. On Linux the preferences folder is
// $XDG_CONFIG_HOME, else ~/.config.

#include <filesystem>
#include <string>

// $HOME, else the account's home folder from the password database.
std::string GetHomeFolder();
std::string GetPreferencesFolder();
void SetResourcesFolder(const std::wstring& folder);
std::wstring GetResourcesFolder();
std::filesystem::path GetFontsFolder();
