/*
 * Moves raw bytes between a serializer and a binary file: mode 1 writes, other modes read. When
 * reading, position_ follows the stream by hand: Read advances it, StepBack and Rewind set both
 * together, and Remaining subtracts it from the size noted at opening. A file that cannot be
 * opened throws nothing here; it shows as a failing Read or Write.
 */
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
    // Without a readable size, Remaining gives 0.
    fileSize_ = ec ? 0 : size;
}

NorlaFileSerializer::~NorlaFileSerializer()
{
    if (stream_.is_open())
        stream_.close();
}

void NorlaFileSerializer::Rewind()
{
    if (!stream_)
        return;
    stream_.seekg(0);
    position_ = 0;
}

bool NorlaFileSerializer::Write(const void* data, std::size_t size)
{
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return !stream_.fail();
}

bool NorlaFileSerializer::Read(void* destination, std::size_t size)
{
    stream_.read(static_cast<char*>(destination), static_cast<std::streamsize>(size));
    // Counts the bytes delivered, not those asked for: with 4 left, a Read of 10 advances by 4 and
    // returns false.
    position_ += static_cast<uint64_t>(stream_.gcount());
    return !stream_.fail();
}

void NorlaFileSerializer::StepBack(std::size_t size)
{
    // A step past the start is ignored, as the unsigned subtraction would wrap.
    if (!stream_ || position_ < size)
        return;
    position_ -= size;
    stream_.seekg(static_cast<std::streamoff>(position_));
}

uint32_t NorlaFileSerializer::Remaining()
{
    if (Mode() == 1 || !stream_)
        return 0;
    // A file that grew after opening can be read past the noted size; this keeps the difference
    // from wrapping.
    if (position_ >= fileSize_)
        return 0;
    // Capped at 4294967295, so a larger rest reports that value until less remains.
    return static_cast<uint32_t>(
        std::min<uint64_t>(fileSize_ - position_, std::numeric_limits<uint32_t>::max()));
}
