/*
 * Parses a payload's value tree straight from its source and hashes the bytes as they are loaded.
 * Read walks the nodes recursively through Tree, whose names, counts and values come from one
 * shared buffer that Refill loads piece by piece. Malformed input is thrown as a std::string
 * inside and leaves Read as the result's problem. The cursors and the hash are not reset, so one
 * object serves one Read.
 */
#include "host/files/DocumentStreamReader.h"

#include "host/model/Database.h"
#include "host/files/StoredBlob.h"

#include <algorithm>
#include <cstring>

namespace host
{
namespace
{
constexpr std::size_t kBufferSize = 1 << 20;
// The root is at depth 0, so a node at depth 512 is still taken and one at 513 is refused.
constexpr int kMaxDepth = 512;

// JUCE's value markers.
enum Marker : uint8_t
{
    kInt = 1,
    kTrue = 2,
    kFalse = 3,
    kDouble = 4,
    kString = 5,
    kInt64 = 6,
    kBinary = 8,
    kUndefined = 9,
};
} // namespace

DocumentStreamReader::DocumentStreamReader(std::shared_ptr<const BlobSource> source, uint64_t start,
                                           uint64_t length)
    : source_(std::move(source)), start_(start), length_(length),
      buffer_(static_cast<std::size_t>(std::min<uint64_t>(length, kBufferSize)))
{
}

DocumentStreamReader::Result DocumentStreamReader::Read()
{
    Result result;
    try
    {
        result.root = Tree(0);
        // Trailing bytes leave the parsed root in place, unlike a throw, so a caller has to look
        // at the problem and not at the root.
        if (position_ != length_)
            result.problem = "unexpected bytes after the document data";
    }
    catch (const std::string& problem)
    {
        result.problem = problem;
        result.root = {};
    }
    // The checksum covers the whole payload, so that a damaged file is named as such first.
    while (loaded_ < length_)
        Refill();
    result.checksum = hash_.Get();
    return result;
}

// Overwrites the buffer, so the parser calls it only once next_ has reached end_. Hashing happens
// here, at loading, which is why skipped values count in the checksum too.
void DocumentStreamReader::Refill()
{
    const auto size = static_cast<std::size_t>(std::min<uint64_t>(length_ - loaded_, buffer_.size()));
    source_->ReadAt(start_ + loaded_, buffer_.data(), size);
    hash_.Add(buffer_.data(), size);
    loaded_ += size;
    next_ = 0;
    end_ = size;
}

uint8_t DocumentStreamReader::Byte()
{
    if (position_ >= length_)
        throw std::string("the document data ends too early");
    if (next_ == end_)
        Refill();
    ++position_;
    return buffer_[next_++];
}

// Does not look for the payload's end: the caller must first have compared the size with
// Remaining(), as Value does.
void DocumentStreamReader::Take(void* into, std::size_t size)
{
    auto* bytes = static_cast<uint8_t*>(into);
    while (size > 0)
    {
        if (next_ == end_)
            Refill();
        const std::size_t n = std::min(size, end_ - next_);
        std::memcpy(bytes, buffer_.data() + next_, n);
        next_ += n;
        position_ += n;
        bytes += n;
        size -= n;
    }
}

void DocumentStreamReader::Skip(uint64_t size)
{
    while (size > 0)
    {
        if (next_ == end_)
            Refill();
        const auto n = static_cast<std::size_t>(std::min<uint64_t>(size, end_ - next_));
        next_ += n;
        position_ += n;
        size -= n;
    }
}

// The first byte holds the sign in its top bit and the number of value bytes below it; the value
// follows, low byte first. 02 2C 01 gives 0x2C + 0x100 = 300, 82 2C 01 gives -300, and a lone 00
// gives 0.
int DocumentStreamReader::CompressedInt()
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

// With at least 3 bytes for each entry and 2,999 bytes left, a count of 1,000 is refused. The
// product is formed in 64 bits, so it cannot wrap.
std::size_t DocumentStreamReader::Count(std::size_t minimumBytesEach)
{
    const int count = CompressedInt();
    if (count < 0 || static_cast<uint64_t>(count) * minimumBytesEach > Remaining())
        throw std::string("a count in the document data does not match its contents");
    return static_cast<std::size_t>(count);
}

juce::String DocumentStreamReader::Name()
{
    std::string bytes;
    for (uint8_t c = Byte(); c != 0; c = Byte())
        bytes.push_back(static_cast<char>(c));
    if (bytes.empty())
        throw std::string("a name in the document data is empty");
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

juce::var DocumentStreamReader::Value(bool mayStayInFile)
{
    const int length = CompressedInt();
    if (length < 0 || static_cast<uint64_t>(length) > Remaining())
        throw std::string("a value in the document data has a bad length");
    if (length == 0)
        return {};
    const uint8_t marker = Byte();
    bool sizeOk = false;
    switch (marker)
    {
    case kInt:
        sizeOk = length == 5;
        break;
    case kTrue:
    case kFalse:
    case kUndefined:
        sizeOk = length == 1;
        break;
    case kDouble:
    case kInt64:
        sizeOk = length == 9;
        break;
    case kString: // checked with its terminator below
        sizeOk = length >= 2;
        break;
    case kBinary:
        sizeOk = true;
        break;
    default: // arrays and objects are never written by the host
        throw std::string("the document data holds a value of an unknown kind");
    }
    if (!sizeOk)
        throw std::string("a value in the document data has a bad length");

    const auto size = static_cast<std::size_t>(length - 1);
    if (marker == kBinary)
    {
        if (mayStayInFile && size >= kStoredFromSize)
        {
            // position_ is just past the marker here, so start_ + position_ is where the bytes
            // begin in the source. Skip still moves through them, to feed the checksum and to
            // reach the next property.
            juce::var stored(new StoredBlob(source_, start_ + position_, size));
            Skip(size);
            return stored;
        }
        juce::MemoryBlock block(size);
        Take(block.getData(), size);
        return juce::var(std::move(block));
    }
    // Small values: JUCE decodes them from the bytes checked here.
    juce::MemoryOutputStream value;
    // The length and marker already consumed go back in front, since readFromStream expects the
    // complete encoding.
    value.writeCompressedInt(length);
    value.writeByte(static_cast<char>(marker));
    std::vector<uint8_t> contents(size);
    Take(contents.data(), size);
    if (marker == kString && contents.back() != 0)
        throw std::string("a value in the document data has a bad length");
    value.write(contents.data(), contents.size());
    juce::MemoryInputStream in(value.getData(), value.getDataSize(), false);
    return juce::var::readFromStream(in);
}

juce::ValueTree DocumentStreamReader::Tree(int depth)
{
    if (depth > kMaxDepth)
        throw std::string("the document data is nested too deeply");
    juce::ValueTree node{juce::Identifier(Name())};
    const bool blackBox = node.hasType(ids::blackBox);
    // A property takes at least 3 bytes: one name character, its terminating zero and a length
    // byte.
    const std::size_t properties = Count(3);
    for (std::size_t i = 0; i < properties; ++i)
    {
        const juce::Identifier name(Name());
        node.setProperty(name, Value(blackBox && name == ids::data), nullptr);
    }
    // A child takes at least 4 bytes: a one-character name with its zero, then two counts of a
    // byte each.
    const std::size_t children = Count(4);
    for (std::size_t i = 0; i < children; ++i)
        node.appendChild(Tree(depth + 1), nullptr);
    return node;
}
} // namespace host
