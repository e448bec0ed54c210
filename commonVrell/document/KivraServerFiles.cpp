/*
 * Turns a file name from a server answer into the full path of a file in the given folder, logging
 * an error and returning nothing when the name is refused or the file is absent.
 */
#include "commonVrell/document/KivraServerFiles.h"

#include "common/Logger.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <filesystem>

std::optional<std::wstring> ReceivedServerFile(const std::wstring& folder, const std::wstring& name)
{
    const auto safe = MakeSafePathComponent(name);
    if (!safe)
    {
        Logger::Instance().LogFormat(Logger::Error, "Refused the server's file name \"{}\"",
                                     WideToUtf8(name));
        return std::nullopt;
    }
    const std::filesystem::path path = WideToPath(folder) / WideToPath(*safe);
    // With an error code the check does not throw on a file system error; such a file counts as
    // not arrived.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        Logger::Instance().LogFormat(Logger::Error, "The server's file \"{}\" did not arrive", path.string());
        return std::nullopt;
    }
    return PathToWide(path);
}
