#pragma once
// File-system helpers. Paths are UTF-8 unless wide; the operations marked "raises" throw
// std::filesystem::filesystem_error.

#include <ctime>
#include <string>

// Removes a file or an empty folder (raises on failure); whether anything was there.
bool RemoveFileIfExists(const std::string& path);
// Renames source to target (raises on failure); whether the source existed.
bool MoveFileIfExists(const std::string& source, const std::string& target, bool removeTargetFirst);
// False when the source is not a regular file; an existing target without overwrite raises.
bool CopyRegularFile(const std::string& source, const std::string& target, bool overwrite);
// Empties the folder recursively and keeps it (raises on failure).
void ClearFolder(const std::wstring& folder);
// 0 when it cannot be read.
time_t GetLastWriteTime(const std::string& path);
