/*
 * Turns an MO image into a map from keys to translation forms. Load reads the whole file and hands
 * it to Parse, which checks the header and both string tables, then copies each entry out through
 * MoReader. MoReader settles the byte order once and checks the bounds of the reads made through
 * Read32 and String. Malformed input throws std::runtime_error while the catalogue is still a
 * local object, so no half-filled one gets out.
 */
#include "common/MoCatalog.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
// Borrows the bytes without copying them, so the buffer must outlive the reader.
class MoReader
{
public:
    MoReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size)
    {
        // Covers the header fields read by fixed offset: the last one Parse needs starts at 16 and
        // ends at 20.
        if (size < 24)
            throw std::runtime_error("MO buffer too small");
        // Read as little-endian before the order is known: a big-endian file then shows the magic
        // number with its bytes reversed, 0xDE120495.
        const uint32_t magic = ReadLittle(0);
        if (magic == 0xDE120495u)
            bigEndian_ = true;
        else if (magic != 0x950412DEu)
            throw std::runtime_error("Invalid MO magic number");
    }

    uint32_t Read32(uint64_t offset) const
    {
        // Testing the offset first keeps the unsigned subtraction from wrapping. With size 100,
        // offset 98 leaves 2 bytes, fewer than 4, and throws.
        if (offset > size_ || size_ - offset < 4)
            throw std::runtime_error("Attempted to read past buffer bounds");
        return bigEndian_ ? ReadBig(offset) : ReadLittle(offset);
    }

    std::string String(uint64_t length, uint64_t offset) const
    {
        // A zero length at the very end of the buffer is valid and gives an empty string.
        if (offset > size_ || size_ - offset < length)
            throw std::runtime_error("String exceeds buffer bounds");
        return std::string(reinterpret_cast<const char*>(bytes_ + offset), length);
    }

    std::size_t Size() const { return size_; }

private:
    uint32_t ReadLittle(uint64_t o) const
    {
        // The top byte is cast before shifting, because a value of 0x80 or more would otherwise
        // reach the sign bit of an int. Bytes DE 12 04 95 give 0x950412DE.
        return bytes_[o] | bytes_[o + 1] << 8 | bytes_[o + 2] << 16 |
               static_cast<uint32_t>(bytes_[o + 3]) << 24;
    }
    uint32_t ReadBig(uint64_t o) const
    {
        return static_cast<uint32_t>(bytes_[o]) << 24 | bytes_[o + 1] << 16 | bytes_[o + 2] << 8 |
               bytes_[o + 3];
    }

    const unsigned char* bytes_;
    std::size_t size_;
    bool bigEndian_ = false;
};

// What the parsed catalogue may hold, against the size of its image: entries may share their
// bytes in the image (one string named by many entries), and each is copied once per entry.
constexpr uint64_t kParsedSizeFactor = 4;
// An image of 1000 bytes may thus grow to 4 * 1000 + 65536 = 69536 counted bytes.
constexpr uint64_t kParsedSizeAllowance = 64 * 1024;

// "file\0files" gives "file" and "files". The list is never empty: an empty translation gives one
// empty form.
std::vector<std::string> SplitAtZeros(const std::string& translation)
{
    std::vector<std::string> forms;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t zero = translation.find('\0', start);
        if (zero == std::string::npos)
        {
            forms.push_back(translation.substr(start));
            return forms;
        }
        forms.push_back(translation.substr(start, zero - start));
        start = zero + 1;
    }
}
} // namespace

MoCatalog MoCatalog::Parse(const void* data, std::size_t size)
{
    const MoReader reader(static_cast<const unsigned char*>(data), size);
    // Held in 64 bits so that 8 * count cannot overflow, even for the largest 32-bit count.
    const uint64_t count = reader.Read32(8);
    const uint64_t idTable = reader.Read32(12);
    const uint64_t translationTable = reader.Read32(16);
    if (idTable > size || translationTable > size)
        throw std::runtime_error("MO string table outside buffer");
    // Each table has 8 bytes per entry, a length and then an offset. Checked before the reserve
    // below, so the memory set aside for count is bounded by the image's size.
    if (size - idTable < 8 * count || size - translationTable < 8 * count)
        throw std::runtime_error("MO string table truncated");

    MoCatalog catalog;
    catalog.entries_.max_load_factor(1.0f);
    catalog.entries_.reserve(count);
    const uint64_t budget = kParsedSizeFactor * size + kParsedSizeAllowance;
    uint64_t used = 0;
    for (uint64_t i = 0; i < count; ++i)
    {
        // Entry 3 has its length at table offset 24 and its string's offset at 28.
        const uint64_t keyLength = reader.Read32(idTable + 8 * i);
        const uint64_t translationLength = reader.Read32(translationTable + 8 * i);
        // Counted before copying: every text, and every plural form's holder.
        used += keyLength + translationLength + sizeof(std::string);
        if (used > budget)
            throw std::runtime_error("MO catalogue larger than its image allows");
        std::string key = reader.String(keyLength, reader.Read32(idTable + 8 * i + 4));
        std::string translation =
            reader.String(translationLength, reader.Read32(translationTable + 8 * i + 4));
        if (i == 0 && key.empty())
            continue; // the catalogue header
        std::vector<std::string> forms = SplitAtZeros(translation);
        // The number of forms is known only after splitting: 1000 zero bytes make 1001 empty
        // forms, whose holders far outweigh the text.
        used += forms.size() * sizeof(std::string);
        if (used > budget)
            throw std::runtime_error("MO catalogue larger than its image allows");
        // For a key that occurs twice, the first entry stays.
        catalog.entries_.try_emplace(std::move(key), std::move(forms));
    }
    return catalog;
}

MoCatalog MoCatalog::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Failed to open MO file: " + path);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("MO file is empty or unreadable: " + path);
    return Parse(bytes.data(), bytes.size());
}

const char* MoCatalog::Find(const std::string& key) const
{
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.empty())
        return nullptr;
    // The text belongs to the catalogue, so the pointer is good only while the entry exists.
    return it->second.front().c_str();
}
