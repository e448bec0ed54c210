#pragma once
// Blobs written by hand, byte by byte, in the little-endian layout of the stored records.

#include <cstdint>
#include <string>

class BlobBuilder
{
public:
    BlobBuilder& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    BlobBuilder& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    BlobBuilder& Bool(bool v)
    {
        bytes_.push_back(v ? '\x01' : '\x00');
        return *this;
    }
    // UTF-16LE units after their byte length; the texts of the tests stay in the BMP.
    BlobBuilder& WStr(const std::wstring& text)
    {
        U32(static_cast<uint32_t>(text.size() * 2));
        for (wchar_t c : text)
        {
            bytes_.push_back(static_cast<char>(c & 0xFF));
            bytes_.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        return *this;
    }
    BlobBuilder& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes_ += text;
        return *this;
    }
    BlobBuilder& Raw(const std::string& bytes)
    {
        bytes_ += bytes;
        return *this;
    }

    const std::string& Payload() const { return bytes_; }
    // Tag, payload length, payload.
    std::string Frame(uint32_t tag = 1) const
    {
        return FrameAnnouncing(static_cast<uint32_t>(bytes_.size()), tag);
    }
    // A header that announces `length` bytes, whatever follows.
    std::string FrameAnnouncing(uint32_t length, uint32_t tag = 1) const
    {
        return BlobBuilder().U32(tag).U32(length).Payload() + bytes_;
    }

private:
    std::string bytes_;
};
