/*
 * Turns one object's tree into the bytes of its row and back. Encode walks the tree through
 * WriteNode, which stops at each child with a UID and writes a reference instead, so that child
 * needs a row written separately. Decode runs a BodyReader over the bytes, a single position
 * moving forward through names, values and nested nodes. References come back as plain `#object`
 * nodes, left for the caller to resolve. Writer and reader must agree on the layout: type name,
 * property count, name and value pairs, child count, children.
 */
#include "host/files/ObjectRows.h"

#include "host/files/StoredBlob.h"
#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"
#include "host/model/Database.h"

#include <cstring>

namespace host::objectrows
{
namespace
{
constexpr int kMaxDepth = 512;

// JUCE's value markers.
enum Marker : uint8_t
{
    // These numbers are part of the stored format and must stay as JUCE writes them. 7, JUCE's
    // array marker, is left out, so Value refuses it.
    kInt = 1,
    kTrue = 2,
    kFalse = 3,
    kDouble = 4,
    kString = 5,
    kInt64 = 6,
    kBinary = 8,
    kUndefined = 9,
};

bool HasUID(const juce::ValueTree& node)
{
    return node.hasProperty(ids::uid);
}

void WriteValue(juce::OutputStream& out, const juce::var& value)
{
    // The bytes are loaded and written as an ordinary binary value, so they read back as a memory
    // block and no longer as a StoredBlob.
    if (const StoredBlob* stored = StoredBlob::From(value))
    {
        // Only black-box entries keep bytes in the file; anything else is written whole.
        const juce::MemoryBlock bytes = stored->Load();
        juce::var(bytes).writeToStream(out);
        return;
    }
    value.writeToStream(out);
}

void WriteNode(juce::OutputStream& out, const juce::ValueTree& node, bool isObject, bool dropData)
{
    out.writeString(node.getType().toString());
    // The count must match the properties written below, or the reader would take the child count
    // for a name. An entry with a key and data has 2 properties and writes 1.
    int properties = node.getNumProperties();
    if (dropData && node.hasProperty(ids::data))
        --properties;
    out.writeCompressedInt(properties);
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const juce::Identifier name = node.getPropertyName(i);
        if (dropData && name == ids::data)
            continue;
        out.writeString(name.toString());
        WriteValue(out, node.getProperty(name));
    }
    out.writeCompressedInt(node.getNumChildren());
    for (const auto& child : node)
    {
        // The root is not tested for a UID, so the object itself is written in full; below it, a
        // UID ends the descent. The reference is a whole node in the same layout, with one
        // property and no children, so the reader needs no special case for it.
        if (HasUID(child))
        {
            out.writeString(childObject.toString());
            out.writeCompressedInt(1);
            out.writeString(ids::uid.toString());
            child.getProperty(ids::uid).writeToStream(out);
            out.writeCompressedInt(0);
        }
        else
            WriteNode(out, child, false, isObject && child.hasType(ids::blackBox));
    }
}

[[noreturn]] void Damaged(const char* problem)
{
    throw HostError(std::string("the file is damaged (") + problem + ")");
}

// Text of a body as the host's strings hold it. The host writes UTF-8; text that is not (a name
// another program wrote in a one-byte encoding) is taken as Latin-1, a character per byte.
// JUCE would keep such bytes as they are and write a different count of them back, so the file
// saved from it could not be read again.
juce::String TextOf(std::span<const uint8_t> bytes)
{
    const std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (IsWellFormedUtf8(utf8))
        return StringFromUtf8(utf8);
    juce::String text;
    // A Latin-1 character from 0x80 up takes two bytes in UTF-8, so twice the input is enough
    // room.
    text.preallocateBytes(bytes.size() * 2);
    for (const uint8_t byte : bytes)
        text += static_cast<juce::juce_wchar>(byte);
    return text;
}

// Reads one body from front to back over bytes it does not own, which must outlive it. Each method
// checks what remains before it moves at_, so at_ stays within the span.
class BodyReader
{
public:
    explicit BodyReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    juce::ValueTree Read()
    {
        juce::ValueTree node = Tree(0);
        // Leftover bytes mean that a count or length was wrong, even though the tree itself could
        // be read.
        if (at_ != bytes_.size())
            Damaged("unexpected bytes after an object's data");
        return node;
    }

private:
    std::size_t Remaining() const { return bytes_.size() - at_; }

    uint8_t Byte()
    {
        if (at_ >= bytes_.size())
            Damaged("an object's data ends too early");
        return bytes_[at_++];
    }

    // The first byte holds the number of bytes that follow, with its top bit as the sign; the
    // value comes lowest byte first. 02 2C 01 gives 44 + 256 = 300, and 82 2C 01 gives -300.
    // Values above 0x7fffffff are refused, so the negation cannot overflow.
    int CompressedInt()
    {
        const uint8_t sizeByte = Byte();
        const int count = sizeByte & 0x7f;
        if (count > 4)
            Damaged("a number in an object's data is malformed");
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        if (value > 0x7fffffffu)
            Damaged("a number in an object's data is out of range");
        return (sizeByte & 0x80) != 0 ? -static_cast<int>(value) : static_cast<int>(value);
    }

    // Reads a count of items that each take at least the given number of bytes. With 10 bytes left
    // and 3 bytes each, 3 items pass and 4 are refused before the loop over them starts. The
    // product is taken in 64 bits so that a large count cannot wrap.
    std::size_t Count(std::size_t minimumBytesEach)
    {
        const int count = CompressedInt();
        if (count < 0 || static_cast<uint64_t>(count) * minimumBytesEach > Remaining())
            Damaged("a count in an object's data does not match its contents");
        return static_cast<std::size_t>(count);
    }

    juce::String Name()
    {
        if (Remaining() == 0) // an empty span may have no data at all to search
            Damaged("a name in an object's data is not terminated");
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + at_);
        const void* end = std::memchr(start, 0, Remaining());
        if (end == nullptr)
            Damaged("a name in an object's data is not terminated");
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
        // A JUCE Identifier, which callers make from the result, must not be empty.
        if (length == 0)
            Damaged("a name in an object's data is empty");
        const juce::String name = TextOf(bytes_.subspan(at_, length));
        at_ += length + 1;
        return name;
    }

    juce::var Value()
    {
        // The length covers the marker byte and what follows it; 0 stands for a void value, which
        // has no marker.
        const int length = CompressedInt();
        if (length < 0 || static_cast<std::size_t>(length) > Remaining())
            Damaged("a value in an object's data has a bad length");
        if (length == 0)
            return {};
        const uint8_t marker = bytes_[at_];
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
        case kString:
            // The text "abc" has length 5: marker, three characters and a zero. An empty text has
            // length 2, so the subtraction below cannot go under zero.
            sizeOk = length >= 2 && bytes_[at_ + static_cast<std::size_t>(length) - 1] == 0;
            break;
        case kBinary:
            sizeOk = true;
            break;
        default: // arrays and objects are never written by the host
            Damaged("an object's data holds a value of an unknown kind");
        }
        if (!sizeOk)
            Damaged("a value in an object's data has a bad length");
        if (marker == kString)
        {
            // The text between the marker and its terminating zero.
            const juce::String text = TextOf(bytes_.subspan(at_ + 1, static_cast<std::size_t>(length) - 2));
            at_ += static_cast<std::size_t>(length);
            return text;
        }
        // JUCE decodes the value from the bytes checked here.
        juce::MemoryOutputStream value;
        // JUCE expects the length in front of the marker, so it is written again. The copy holds
        // this one value, which keeps JUCE from reading on into the rest of the body.
        value.writeCompressedInt(length);
        value.write(bytes_.data() + at_, static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        juce::MemoryInputStream in(value.getData(), value.getDataSize(), false);
        return juce::var::readFromStream(in);
    }

    // Depth counts levels within this one body, the root being 0: level 512 is accepted and 513
    // refused.
    juce::ValueTree Tree(int depth)
    {
        if (depth > kMaxDepth)
            Damaged("an object's data is nested too deeply");
        juce::ValueTree node{juce::Identifier(Name())};
        // The smallest property is a one-character name, its zero and the length byte of a void
        // value: 3 bytes.
        const std::size_t properties = Count(3);
        for (std::size_t i = 0; i < properties; ++i)
        {
            const juce::Identifier name(Name());
            node.setProperty(name, Value(), nullptr);
        }
        // The smallest child is a one-character type, its zero and two zero counts of one byte
        // each: 4 bytes.
        const std::size_t children = Count(4);
        for (std::size_t i = 0; i < children; ++i)
            node.appendChild(Tree(depth + 1), nullptr);
        return node;
    }

    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};
} // namespace

juce::MemoryBlock Encode(const juce::ValueTree& object)
{
    juce::MemoryOutputStream out;
    WriteNode(out, object, true, false);
    return out.getMemoryBlock();
}

juce::ValueTree Decode(std::span<const uint8_t> body)
{
    return BodyReader(body).Read();
}
} // namespace host::objectrows
