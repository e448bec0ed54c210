#pragma once
// File-system helpers. Paths are UTF-8 unless wide; the operations marked "raises" throw
// std::filesystem::filesystem_error.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

// Helpers for pruning the versioned local copies.
class NorlaControlVersionUtil
{
public:
    // Entries directly inside the folder whose extension (dot included, case counts) equals
    // `extension`, or every entry when it is empty; sorted by path.
    static void ListFiles(const std::wstring& folder, std::vector<std::filesystem::path>& files,
                          const std::wstring& extension);
    // Whole days from the file's modification time to `reference`; 0 when it does not exist.
    static int FileAgeDays(const std::wstring& file, const time_t& reference);
};
