/*
 * Turns typed values into bytes and back on top of the raw operations of the concrete serializer.
 * Numbers pass through one pair of helpers that fix the byte order, whatever the machine's own.
 * Strings and blocks carry a 32-bit byte count in front, which the string readers check against
 * what is left before they allocate. A failed item is not rolled back: the position may already be
 * past its length, so the caller has to give up the record or reposition.
 */
#include "common/NorlaSerializer.h"

#include "common/TextConversions.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// T must have 4 or 8 bytes, because bit_cast does not compile between different sizes. Shifting
// instead of copying memory fixes the order: 0x01020304 becomes 04 03 02 01.
template <class T>
void EncodeLittleEndian(T value, unsigned char (&bytes)[sizeof(T)])
{
    auto raw = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(raw >> (8 * i));
}

template <class T>
T DecodeLittleEndian(const unsigned char (&bytes)[sizeof(T)])
{
    std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> raw = 0;
    // Each byte is widened before the shift, since a byte promoted to a 32-bit int could not be
    // shifted by the 32 to 56 bits an 8-byte value needs.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        raw |= static_cast<decltype(raw)>(bytes[i]) << (8 * i);
    return std::bit_cast<T>(raw);
}

template <class T>
bool WriteValue(NorlaSerializer& serializer, T value)
{
    unsigned char bytes[sizeof(T)];
    EncodeLittleEndian(value, bytes);
    return serializer.Write(bytes, sizeof bytes);
}

// The destination changes only when all bytes were there.
template <class T>
bool ReadValue(NorlaSerializer& serializer, T& value)
{
    unsigned char bytes[sizeof(T)];
    if (!serializer.Read(bytes, sizeof bytes))
        return false;
    value = DecodeLittleEndian<T>(bytes);
    return true;
}
} // namespace

bool NorlaSerializer::WriteInt32(int32_t value)
{
    return WriteValue(*this, value);
}

bool NorlaSerializer::ReadInt32(int32_t& value)
{
    return ReadValue(*this, value);
}

bool NorlaSerializer::WriteUInt32(uint32_t value)
{
    return WriteValue(*this, value);
}

bool NorlaSerializer::ReadUInt32(uint32_t& value)
{
    return ReadValue(*this, value);
}

void NorlaSerializer::UnreadUInt32()
{
    StepBack(4);
}

bool NorlaSerializer::WriteBlock(const void* data, uint32_t size)
{
    if (!WriteUInt32(size))
        return false;
    // An empty block is its prefix alone, and its data pointer is not used.
    return size == 0 || Write(data, size);
}

bool NorlaSerializer::WriteBlockSized(const void* data, std::size_t size)
{
    // The cast below would turn 4294967296 into 0 and store a prefix that contradicts the data, so
    // the size is tested before anything is written.
    if (size > std::numeric_limits<uint32_t>::max())
        return false;
    return WriteBlock(data, static_cast<uint32_t>(size));
}

bool NorlaSerializer::ReadLength(uint32_t& length)
{
    return ReadUInt32(length);
}

bool NorlaSerializer::ReadInt32Into(int32_t& value)
{
    return ReadInt32(value);
}

bool NorlaSerializer::ReadRaw(void* destination, uint32_t size)
{
    return Read(destination, size);
}

bool NorlaSerializer::ReadCheckedLength(uint32_t& length)
{
    // With 100 bytes left, a damaged prefix of 0xFFFFFFFF fails here instead of causing a 4 GB
    // allocation. The prefix itself stays consumed.
    return ReadLength(length) && length <= Remaining();
}

bool NorlaSerializer::WriteWString(const std::wstring& text)
{
    Utf16ConversionResult units = WideToUtf16(text.data(), text.size());
    // A failed conversion is noticed before the prefix goes out, so nothing of the text is
    // written.
    if (units.status == kUtf16Failed)
        return false;
    // The count is in 16-bit units but the prefix is in bytes: "abc" is stored as the length 6 and
    // six bytes.
    return WriteBlockSized(units.units, units.count * 2);
}

bool NorlaSerializer::ReadWString(std::wstring& text)
{
    uint32_t length = 0;
    if (!ReadCheckedLength(length))
        return false;
    // Names and notes are short: they are decoded on the stack, not in two heap buffers each.
    constexpr uint32_t kStackBytes = 512;
    unsigned char stackBytes[kStackBytes];
    char16_t stackUnits[kStackBytes / 2];
    std::vector<unsigned char> heapBytes;
    std::u16string heapUnits;
    unsigned char* bytes = stackBytes;
    char16_t* units = stackUnits;
    // 512 bytes, or 256 units, still fit the stack. Both pointers switch together, because the
    // unit buffer is sized as half the byte buffer.
    if (length > kStackBytes)
    {
        heapBytes.resize(length);
        heapUnits.resize(length / 2);
        bytes = heapBytes.data();
        units = heapUnits.data();
    }
    if (length > 0 && !ReadRaw(bytes, length))
        return false;
    // An odd length is read in full, which keeps the next item aligned, but its last byte is
    // dropped: 7 bytes give 3 units.
    const std::size_t count = length / 2;
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = Utf16ToWide(units, count);
    return true;
}

bool NorlaSerializer::WriteString(const std::string& text)
{
    return WriteBlockSized(text.data(), text.size());
}

bool NorlaSerializer::ReadString(std::string& text)
{
    uint32_t length = 0;
    if (!ReadCheckedLength(length))
        return false;
    std::string bytes(length, '\0');
    if (length > 0 && !ReadRaw(bytes.data(), length))
        return false;
    // The text ends at its first zero byte, as the stored records expect.
    bytes.resize(std::strlen(bytes.c_str()));
    // Assigned only after the whole read, so a failure leaves the caller's text as it was.
    text = std::move(bytes);
    return true;
}

bool NorlaSerializer::SkipString()
{
    uint32_t length = 0;
    if (!ReadCheckedLength(length))
        return false;
    // The raw operations can step back but not forward, so skipping means reading into a scratch
    // buffer.
    std::vector<unsigned char> bytes(length);
    return length == 0 || ReadRaw(bytes.data(), length);
}

bool NorlaSerializer::WriteBool(bool value)
{
    const unsigned char byte = value ? 1 : 0;
    return Write(&byte, 1);
}

bool NorlaSerializer::ReadBool(bool& value)
{
    unsigned char byte = 0;
    const bool ok = Read(&byte, 1);
    // Any nonzero byte counts as true. Unlike the number readers, a failed read changes the
    // destination, to false.
    value = ok && byte != 0;
    return ok;
}

bool NorlaSerializer::WriteDouble(double value)
{
    // The 8 bytes are the bit pattern of the double, so it comes back without rounding.
    return WriteValue(*this, value);
}

bool NorlaSerializer::ReadDouble(double& value)
{
    return ReadValue(*this, value);
}

bool NorlaSerializer::WriteInt64(int64_t value)
{
    return WriteValue(*this, value);
}

bool NorlaSerializer::ReadInt64(int64_t& value)
{
    return ReadValue(*this, value);
}
