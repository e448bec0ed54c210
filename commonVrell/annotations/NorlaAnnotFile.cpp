#include "commonVrell/annotations/NorlaAnnotFile.h"

#include "common/Logger.h"
#include "common/NorlaFileSerializer.h"
#include "common/TextConversions.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool NorlaAnnotFile::Save()
{
    const std::wstring path = GetFilePath();
    if (path.empty())
        return false;
    const fs::path target = WideToPath(path);
    fs::path temporary = target;
    temporary += ".part";
    bool written = false;
    {
        NorlaFileSerializer writer(temporary.string(), 1);
        written = writer.IsOk() && writer.WriteInt32(kVersion) && Write(writer);
    }
    std::error_code error;
    if (written)
        fs::rename(temporary, target, error);
    if (!written || error)
    {
        fs::remove(temporary, error);
        Logger::Instance().LogFormat(Logger::Warn, "The annotation file {} could not be written",
                                     target.string());
        return false;
    }
    return true;
}

bool NorlaAnnotFile::Load()
{
    const std::wstring path = GetFilePath();
    if (path.empty())
        return false;
    std::error_code error;
    if (!fs::is_regular_file(WideToPath(path), error))
        return false;
    NorlaFileSerializer reader(WideToPath(path).string(), 0);
    if (!reader.IsOk() || !reader.ReadInt32(version_))
        return false;
    if (version_ != kVersion)
    {
        Logger::Instance().LogFormat(Logger::Warn, "The annotation file {} has version {}, not {}",
                                     WideToUtf8(path), version_, kVersion);
        return false;
    }
    return Read(reader);
}
