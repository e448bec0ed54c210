/*
 * Wraps std::filesystem operations with a test for the file or folder first, so that an absent one
 * is a plain result and not an exception.
 */
#include "common/FileUtils.h"

#include "common/TextConversions.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

bool RemoveFileIfExists(const std::string& path)
{
    // symlink_status does not follow links: a link whose target is gone still counts as present,
    // and the link itself is removed.
    if (!fs::exists(fs::symlink_status(path)))
        return false;
    fs::remove(path);
    return true;
}

bool MoveFileIfExists(const std::string& source, const std::string& target, bool removeTargetFirst)
{
    if (removeTargetFirst)
        RemoveFileIfExists(target);
    if (!fs::exists(fs::symlink_status(source)))
        return false;
    fs::rename(source, target);
    return true;
}

bool CopyRegularFile(const std::string& source, const std::string& target, bool overwrite)
{
    if (!fs::is_regular_file(source))
        return false;
    fs::copy_file(source, target, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
    return true;
}

void ClearFolder(const std::wstring& folder)
{
    const fs::path path = WideToPath(folder);
    if (!fs::is_directory(path))
        return;
    // Links inside the folder are removed, not followed.
    for (const auto& entry : fs::directory_iterator(path))
        fs::remove_all(entry.path());
}

time_t GetLastWriteTime(const std::string& path)
{
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec)
        return 0;
    // to_time_t takes a system_clock time, so the file clock's time is first converted to that
    // clock and then cast to its tick.
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
}
