#pragma once
// Sets one key of an INI configuration file, keeping everything else as it is. The runner
// uses it to put the session file's engine mode into the plug-in's configuration.

#include <filesystem>
#include <string>

// Returns true when the file was changed (or made).
bool SetIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                 const std::string& value);
