#pragma once
// The program's compact binary record format: raw little-endian items, no tags, no padding.
// The typed layer is built only on five primitives that each concrete serializer supplies.

#include <cstddef>
#include <cstdint>
#include <string>

class NorlaSerializer
{
public:
    virtual ~NorlaSerializer() = default;

    virtual bool IsOk() const { return false; }

    virtual bool WriteInt32(int32_t value);
    virtual bool ReadInt32(int32_t& value);
    virtual bool WriteUInt32(uint32_t value);
    virtual bool ReadUInt32(uint32_t& value);
    // Puts back the 4 bytes of a value just read, to peek at a tag.
    virtual void UnreadUInt32();
    virtual bool WriteBlock(const void* data, uint32_t size);
    // Refuses blocks whose size does not fit the 32-bit length prefix.
    virtual bool WriteBlockSized(const void* data, std::size_t size);
    virtual bool ReadLength(uint32_t& length);
    virtual bool ReadInt32Into(int32_t& value);
    virtual bool ReadRaw(void* destination, uint32_t size);
    // UTF-16LE units after their byte length.
    virtual bool WriteWString(const std::wstring& text);
    virtual bool ReadWString(std::wstring& text);
    virtual bool WriteString(const std::string& text);
    virtual bool ReadString(std::string& text);
    // Skips any length-prefixed item.
    virtual bool SkipString();
    virtual bool WriteBool(bool value);
    virtual bool ReadBool(bool& value);
    virtual bool WriteDouble(double value);
    virtual bool ReadDouble(double& value);
    virtual bool WriteInt64(int64_t value);
    virtual bool ReadInt64(int64_t& value);

    virtual void Rewind() = 0;
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual bool Read(void* destination, std::size_t size) = 0;
    virtual void StepBack(std::size_t size) = 0;
    // Bytes left to read; a length prefix larger than this is refused before anything is allocated.
    virtual uint32_t Remaining() = 0;

protected:
    explicit NorlaSerializer(int mode) : mode_(static_cast<uint8_t>(mode)) {}

    // 1 write, 0 read.
    uint8_t Mode() const { return mode_; }

private:
    // Reads a length prefix and checks it against what is left.
    bool ReadCheckedLength(uint32_t& length);

    uint8_t mode_;
};
