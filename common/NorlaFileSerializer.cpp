#include "common/NorlaFileSerializer.h"

#include <algorithm>
#include <filesystem>
#include <limits>

NorlaFileSerializer::NorlaFileSerializer(const std::string& path, int mode) : NorlaSerializer(mode)
{
    const std::filesystem::path fsPath(path); // UTF-8 is the native encoding
    if (Mode() == 1)
    {
        stream_.open(fsPath, std::ios::out | std::ios::trunc | std::ios::binary);
        return;
    }
    stream_.open(fsPath, std::ios::in | std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(fsPath, ec);
    fileSize_ = ec ? 0 : size;
}

NorlaFileSerializer::~NorlaFileSerializer()
{
    if (stream_.is_open())
        stream_.close();
}

void NorlaFileSerializer::Rewind()
{
    if (stream_)
        stream_.seekg(0);
}

bool NorlaFileSerializer::Write(const void* data, std::size_t size)
{
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return !stream_.fail();
}

bool NorlaFileSerializer::Read(void* destination, std::size_t size)
{
    stream_.read(static_cast<char*>(destination), static_cast<std::streamsize>(size));
    return !stream_.fail();
}

void NorlaFileSerializer::StepBack(std::size_t size)
{
    if (!stream_)
        return;
    const std::streamoff position = stream_.tellg();
    if (position >= 0 && static_cast<uint64_t>(position) >= size)
        stream_.seekg(position - static_cast<std::streamoff>(size));
}

uint32_t NorlaFileSerializer::Remaining()
{
    if (Mode() == 1 || !stream_)
        return 0;
    const std::streamoff position = stream_.tellg();
    if (position < 0 || static_cast<uint64_t>(position) >= fileSize_)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(fileSize_ - static_cast<uint64_t>(position),
                                                    std::numeric_limits<uint32_t>::max()));
}
