/*
 * Saves a ValueTree as a checksummed binary file and loads it back after checking it step by step.
 * A save serialises the tree, builds a header with its length and checksum, and hands both pieces
 * to an atomic write. A load checks magic, version, kind, length and checksum, then walks the
 * payload's structure, and only then gives it to JUCE's reader. Each check relies on the ones
 * before it, so their order matters. A failed check leaves as a HostError that names the path.
 */
#include "DocumentFile.h"

#include "HostError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace host
{
namespace
{
constexpr char kMagic[8] = {'T', 'A', 'R', 'V', 'O', 'H', 'D', 'B'};
// Magic, version, kind, payload length and checksum: 8 + 4 + 4 + 8 + 8 = 32 bytes. Write has to
// emit these fields in this order, because Read takes everything from byte 32 on as payload.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8;
// Bounds the recursion of Tree, and so that of JUCE's reader after it. The root has depth 0, so
// 513 nested levels pass and the next is refused.
constexpr int kMaxDepth = 512;

// Each byte is XORed in before the multiplication, which wraps modulo 2^64. Saved files carry this
// sum, so other constants or a swapped order would make Read refuse them.
uint64_t Fnv1a(const void* data, std::size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Walks the binary ValueTree stream as JUCE writes it, checking every count and length
// against the bytes that are really there, so that JUCE's reader never allocates or recurses
// on a bad number.
class StreamChecker
{
public:
    StreamChecker(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Empty text when the stream is sound.
    std::string Check()
    {
        try
        {
            Tree(0);
            if (pos_ != size_)
                return "unexpected bytes after the document data";
            return {};
        }
        catch (const std::string& problem)
        {
            return problem;
        }
    }

private:
    // Cannot wrap below zero: Byte stops at size_, and Value moves pos_ only after comparing its
    // length with this.
    std::size_t Remaining() const { return size_ - pos_; }

    uint8_t Byte()
    {
        if (pos_ >= size_)
            throw std::string("the document data ends too early");
        return data_[pos_++];
    }

    // The low seven bits of the first byte say how many little-endian bytes follow; the top bit is
    // the sign. 02 2C 01 gives 300, 82 2C 01 gives -300, a lone 00 is zero. With at most four
    // bytes no shift exceeds 24, and a magnitude above 0x7fffffff is refused because an int cannot
    // hold it.
    int CompressedInt()
    {
        const uint8_t sizeByte = Byte();
        const int count = sizeByte & 0x7f;
        if (count > 4)
            throw std::string("a number in the document data is malformed");
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        if (value > 0x7fffffffu)
            throw std::string("a number in the document data is out of range");
        return (sizeByte & 0x80) != 0 ? -static_cast<int>(value) : static_cast<int>(value);
    }

    // Refuses a count whose entries could not fit even at their smallest size. With 20 bytes left,
    // 7 properties of at least 3 bytes would need 21, so the number is rejected before a loop runs
    // on it.
    std::size_t Count(std::size_t minimumBytesEach)
    {
        const int count = CompressedInt();
        if (count < 0 || static_cast<std::size_t>(count) * minimumBytesEach > Remaining())
            throw std::string("a count in the document data does not match its contents");
        return static_cast<std::size_t>(count);
    }

    void NonEmptyString()
    {
        const std::size_t start = pos_;
        while (Byte() != 0)
        {
        }
        if (pos_ - start < 2)
            throw std::string("a name in the document data is empty");
    }

    // The length counts the marker as well as the data, so an int takes 1 + 4 = 5 and a double or
    // int64 1 + 8 = 9. Length 0 is a void value without a marker. The marker is only looked at,
    // not consumed, so the whole length is skipped at the end.
    void Value()
    {
        const int length = CompressedInt();
        if (length < 0 || static_cast<std::size_t>(length) > Remaining())
            throw std::string("a value in the document data has a bad length");
        if (length == 0)
            return;
        const uint8_t marker = data_[pos_];
        bool sizeOk = false;
        switch (marker)
        {
        case 1: // int
            sizeOk = length == 5;
            break;
        case 2: // true
        case 3: // false
        case 9: // undefined
            sizeOk = length == 1;
            break;
        case 4: // double
        case 6: // int64
            sizeOk = length == 9;
            break;
        case 5: // string, with its terminator
            sizeOk = length >= 2 && data_[pos_ + static_cast<std::size_t>(length) - 1] == 0;
            break;
        case 8: // binary
            sizeOk = true;
            break;
        default: // arrays and objects are never written by the host
            throw std::string("the document data holds a value of an unknown kind");
        }
        if (!sizeOk)
            throw std::string("a value in the document data has a bad length");
        pos_ += static_cast<std::size_t>(length);
    }

    // Follows the stream order: type name, property count, properties, child count, children. The
    // minimum sizes come from it: a property needs a 2-byte name and a length byte, so 3; a child
    // needs a 2-byte name and two count bytes, so 4.
    void Tree(int depth)
    {
        if (depth > kMaxDepth)
            throw std::string("the document data is nested too deeply");
        NonEmptyString();
        const std::size_t properties = Count(3);
        for (std::size_t i = 0; i < properties; ++i)
        {
            NonEmptyString();
            Value();
        }
        const std::size_t children = Count(4);
        for (std::size_t i = 0; i < children; ++i)
            Tree(depth + 1);
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct Piece
{
    const void* data;
    std::size_t size;
};

// Temporary file beside the target, flushed to disk, then renamed over it: readers see the old
// file or the new one, never a part. The pieces are written one after the other, so a large
// document is not copied once more only to be written.
void WriteAtomically(const juce::File& file, std::initializer_list<Piece> pieces)
{
    const std::filesystem::path target = file.getFullPathName().toStdString();
    const std::filesystem::path temporary =
        target.string() + ".tmp-" +
        juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).toStdString();
    // Always throws, so the code after a call to it is not reached. An error while removing the
    // temporary file is dropped to keep the original reason in the message.
    auto fail = [&](const std::string& what)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("Cannot save " + target.string() + ": " + what);
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(std::strerror(errno));
    for (const Piece& piece : pieces)
    {
        const auto* bytes = static_cast<const char*>(piece.data);
        std::size_t done = 0;
        while (done < piece.size)
        {
            // May write less than asked: if 4096 of 10000 bytes go out, the next round continues
            // at 4096.
            const ssize_t n = ::write(fd, bytes + done, piece.size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // Taken before close, which can change errno.
                const std::string reason = std::strerror(errno);
                ::close(fd);
                fail(reason);
            }
            done += static_cast<std::size_t>(n);
        }
    }
    // The bytes have to be on disk before the rename puts them under the real name. The result of
    // close counts too, since some file systems report a write error only there.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        fail(std::strerror(errno));
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec)
        fail(ec.message());
}

const char* KindName(FileKind kind)
{
    switch (kind)
    {
    case FileKind::Document:
        return "document";
    case FileKind::Library:
        return "library";
    case FileKind::Book:
        return "book";
    }
    return "file";
}

std::string PathText(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

void DocumentFile::Write(const juce::File& file, FileKind kind, const juce::ValueTree& root)
{
    juce::MemoryOutputStream payload;
    root.writeToStream(payload);

    // Built after the payload, whose size and checksum it carries.
    juce::MemoryOutputStream header;
    header.write(kMagic, sizeof(kMagic));
    header.writeInt(static_cast<int>(kFormatVersion));
    header.writeInt(static_cast<int>(kind));
    header.writeInt64(static_cast<juce::int64>(payload.getDataSize()));
    header.writeInt64(static_cast<juce::int64>(Fnv1a(payload.getData(), payload.getDataSize())));

    if (!file.getParentDirectory().createDirectory())
        throw HostError("Cannot create the folder for " + PathText(file));
    WriteAtomically(file,
                    {{header.getData(), header.getDataSize()}, {payload.getData(), payload.getDataSize()}});
}

juce::ValueTree DocumentFile::Read(const juce::File& file, FileKind kind)
{
    const std::string path = PathText(file);
    if (!file.existsAsFile())
        throw HostError("Cannot open " + path + ": the file does not exist");
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        throw HostError("Cannot open " + path + ": the file cannot be read");

    if (bytes.getSize() < kHeaderSize || std::memcmp(bytes.getData(), kMagic, sizeof(kMagic)) != 0)
        throw HostError("Cannot open " + path + ": it is not a Tarvo host file");

    juce::MemoryInputStream in(bytes, false);
    in.skipNextBytes(sizeof(kMagic));
    const auto version = static_cast<uint32_t>(in.readInt());
    const auto fileKind = static_cast<uint32_t>(in.readInt());
    const auto length = static_cast<uint64_t>(in.readInt64());
    const auto checksum = static_cast<uint64_t>(in.readInt64());

    if (version != kFormatVersion)
        throw HostError(fmt::format("Cannot open {}: its format version is {}, this host reads version {}",
                                    path, version, kFormatVersion));
    if (fileKind != static_cast<uint32_t>(kind))
        throw HostError(fmt::format("Cannot open {}: it is not a {}", path, KindName(kind)));
    // Has to hold before the checksum is taken: Fnv1a reads length bytes, and only an exact match
    // keeps it inside the buffer. Bytes after the payload are refused as well.
    if (length != bytes.getSize() - kHeaderSize)
        throw HostError("Cannot open " + path + ": the file is damaged (its length does not match)");
    const auto* payload = static_cast<const uint8_t*>(bytes.getData()) + kHeaderSize;
    if (Fnv1a(payload, length) != checksum)
        throw HostError("Cannot open " + path + ": the file is damaged (checksum mismatch)");
    // A matching checksum only shows that the bytes are the ones that were summed, not that their
    // counts and lengths make sense.
    if (const std::string problem = StreamChecker(payload, length).Check(); !problem.empty())
        throw HostError("Cannot open " + path + ": the file is damaged (" + problem + ")");

    auto root = juce::ValueTree::readFromData(payload, length);
    if (!root.isValid())
        throw HostError("Cannot open " + path + ": the file is damaged (no content)");
    return root;
}
} // namespace host
