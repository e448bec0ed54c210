/*
 * Turns attribute values, strand runs and custom ranges into binary properties and back. Writer
 * and Reader handle the raw fields; Write/Read and WriteList/ReadList build on them and must
 * mirror each other field by field, since the bytes carry no field names. The Encode functions
 * hand a filled Writer buffer back as a var, and the Decode functions walk a Reader over the
 * stored block. Each minimum passed to Reader::Count follows from this layout, so a changed field
 * means changing the writer, the reader and the minimum together. MapUIDs works on decoded values
 * and touches no bytes.
 */
#include "host/text/TextCodec.h"

#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace host::codec
{
namespace
{
// Read calls itself for each nested list, so this bounds the stack that stored data can use. The
// outermost value has depth 0 and a value at depth 32 is still read; one at 33 throws.
constexpr int kMaxListDepth = 32;

// Little-endian fields appended to one buffer (the layout juce's streams write).
// Little-endian fields appended to one buffer (the layout juce's streams write).
class Writer
{
public:
    void Byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Int32(int32_t v) { UInt32(static_cast<uint32_t>(v)); }
    void UInt32(uint32_t v) { Bytes<4>(v); }
    void Int64(int64_t v) { Bytes<8>(static_cast<uint64_t>(v)); }
    void Real(double v)
    {
        // The double's bit pattern is copied, not converted, so Reader::Real gives back exactly
        // the same value.
        int64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Int64(bits);
    }
    void Text(const std::wstring& text)
    {
        // The prefix counts UTF-8 bytes, not characters, and no terminating zero is stored: "é" is
        // written as length 2 and two bytes.
        const juce::String s(text.c_str());
        const auto bytes = s.getNumBytesAsUTF8();
        UInt32(static_cast<uint32_t>(bytes));
        out_.insert(out_.end(), s.toRawUTF8(), s.toRawUTF8() + bytes);
    }
    // Lets EncodeRuns keep the raw bytes of a format without wrapping them in a var.
    const std::vector<char>& Written() const { return out_; }
    juce::var Finish() { return juce::MemoryBlock(out_.data(), out_.size()); }

private:
    // Shifting takes the lowest byte first whatever the machine's own order: 0x01020304 with N = 4
    // gives 04 03 02 01.
    template <int N>
    void Bytes(uint64_t v)
    {
        char bytes[N];
        for (int i = 0; i < N; ++i)
            bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        out_.insert(out_.end(), bytes, bytes + N);
    }

    std::vector<char> out_;
};

// Walks a block it does not own, so the var passed in must outlive the Reader. A var that holds no
// binary data leaves the size at 0: AtEnd is then true at once and a read of any field throws. The
// position never passes the size, because Need runs before each advance.
class Reader
{
public:
    explicit Reader(const juce::var& stored)
    {
        if (const auto* block = stored.getBinaryData())
        {
            data_ = static_cast<const uint8_t*>(block->getData());
            size_ = block->getSize();
        }
    }

    bool AtEnd() const { return pos_ == size_; }

    uint8_t Byte()
    {
        Need(1);
        return data_[pos_++];
    }
    uint32_t UInt32()
    {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
        return v;
    }
    int32_t Int32() { return static_cast<int32_t>(UInt32()); }
    int64_t Int64()
    {
        // The declarators are evaluated left to right, so the low half is read first, as
        // Writer::Int64 stores it.
        const uint64_t low = UInt32(), high = UInt32();
        return static_cast<int64_t>(low | (high << 32));
    }
    double Real()
    {
        const int64_t bits = Int64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::wstring Text()
    {
        const uint32_t length = UInt32();
        // Checked before the view is made, as the length comes from the data and could reach past
        // the block.
        Need(length);
        const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return WideFromUtf8(bytes);
    }
    // A count of things each at least `minimumBytes` long.
    std::size_t Count(std::size_t minimumBytes)
    {
        // Rejects a count that the remaining bytes cannot hold before a caller sizes a vector by
        // it. With 100 bytes left, a count of 10 at a minimum of 12 needs 120 and throws.
        const uint32_t count = UInt32();
        if (count * minimumBytes > size_ - pos_)
            Fail();
        return count;
    }

private:
    void Need(std::size_t bytes)
    {
        // Compared with what remains rather than by adding to the position, so a huge request
        // cannot wrap round and pass.
        if (bytes > size_ - pos_)
            Fail();
    }
    [[noreturn]] void Fail() const { throw HostError("the stored text data is damaged"); }

    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

// A value is one type byte followed by its payload. Integers of every width take eight bytes, and
// the type byte tells Read which width to restore. List items are whole values with type bytes of
// their own, so a list can mix types.
void Write(Writer& w, const AttributeValue& value)
{
    w.Byte(static_cast<uint8_t>(value.GetType()));
    switch (value.GetType())
    {
    case AttributeType::Bool:
        w.Byte(value.AsBool() ? 1 : 0);
        break;
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::UID:
    case AttributeType::ClassID:
        w.Int64(value.AsInt64());
        break;
    case AttributeType::Real:
        w.Real(value.AsReal());
        break;
    case AttributeType::Text:
        w.Text(value.AsText());
        break;
    case AttributeType::List:
        w.UInt32(static_cast<uint32_t>(value.AsList().size()));
        for (const auto& item : value.AsList())
            Write(w, item);
        break;
    }
}

// The inverse of Write; `depth` counts the lists around this value.
AttributeValue Read(Reader& r, int depth)
{
    if (depth > kMaxListDepth)
        throw HostError("the stored text data is nested too deeply");
    switch (static_cast<AttributeType>(r.Byte()))
    {
    case AttributeType::Bool:
        return AttributeValue::Bool(r.Byte() != 0);
    case AttributeType::Int16:
        return AttributeValue::Int16(static_cast<int16_t>(r.Int64()));
    case AttributeType::Int32:
        return AttributeValue::Int32(static_cast<int32_t>(r.Int64()));
    case AttributeType::Int64:
        return AttributeValue::Int64(r.Int64());
    case AttributeType::Real:
        return AttributeValue::Real(r.Real());
    case AttributeType::UID:
        return AttributeValue::Uid(static_cast<UID>(r.Int64()));
    case AttributeType::Text:
        return AttributeValue::Text(r.Text());
    case AttributeType::ClassID:
        return AttributeValue::ClassID(static_cast<uint32_t>(r.Int64()));
    case AttributeType::List:
    {
        // The smallest stored value is a Bool, one type byte and one payload byte, hence 2. The
        // vector starts out as false Bools that the loop overwrites.
        std::vector<AttributeValue> items(r.Count(2));
        for (auto& item : items)
            item = Read(r, depth + 1);
        return AttributeValue::List(std::move(items));
    }
    }
    // Reached when the type byte matches no case above.
    throw HostError("the stored text data holds a value of an unknown type");
}

// The map is walked in ascending class order, which ReadList relies on for its insertion hint.
void WriteList(Writer& w, const AttributeList& list)
{
    w.UInt32(static_cast<uint32_t>(list.size()));
    for (const auto& [attributeClass, value] : list)
    {
        w.UInt32(attributeClass);
        Write(w, value);
    }
}

AttributeList ReadList(Reader& r)
{
    AttributeList list;
    // An entry takes at least 6 bytes: 4 for the class and 2 for the smallest value.
    for (std::size_t n = r.Count(6); n > 0; --n)
    {
        // Read in a statement of its own because the evaluation order of function arguments is not
        // fixed, and the class must be taken before the value.
        const uint32_t attributeClass = r.UInt32();
        // Stored in class order: each goes in at the end.
        list.insert_or_assign(list.end(), attributeClass, Read(r, 0));
    }
    return list;
}
} // namespace

juce::var EncodeValue(const AttributeValue& value)
{
    Writer w;
    Write(w, value);
    return w.Finish();
}

std::optional<AttributeValue> DecodeValue(const juce::var& stored)
{
    try
    {
        Reader r(stored);
        auto value = Read(r, 0);
        // Bytes left over after one whole value also mean that the property is not well formed.
        if (!r.AtEnd())
            return std::nullopt;
        return value;
    }
    catch (const HostError&)
    {
        return std::nullopt;
    }
}

// Starts are not stored: the runs follow each other without gaps, and the decoder adds up the
// lengths to find them.
juce::var EncodeRuns(const std::vector<StrandRun>& runs)
{
    Writer w;
    w.UInt32(static_cast<uint32_t>(runs.size()));
    for (const StrandRun& run : runs)
    {
        w.Int32(run.length);
        w.UInt32(run.style);
        WriteList(w, run.attributes);
    }
    return w.Finish();
}

juce::var EncodeRuns(const std::vector<FormatRun>& runs, const std::vector<StrandRun>& formats)
{
    // Each format used is encoded once; the runs are then copied into a block of their size.
    std::vector<std::optional<std::vector<char>>> encoded(formats.size());
    // The 4 bytes of the run count. Each run then adds 4 for its length plus its encoded format:
    // two runs sharing a format without attributes (style 4, list count 4) make 4 + 12 + 12 = 28.
    std::size_t size = 4;
    for (const FormatRun& run : runs)
    {
        // `at` throws for a format index outside the list, so the unchecked lookups below are in
        // range.
        auto& bytes = encoded.at(static_cast<std::size_t>(run.format));
        if (!bytes)
        {
            const StrandRun& format = formats[static_cast<std::size_t>(run.format)];
            Writer f;
            f.UInt32(format.style);
            WriteList(f, format.attributes);
            bytes = f.Written();
        }
        size += 4 + bytes->size();
    }
    // The size must match exactly what follows, since `put` and the copy write through a bare
    // pointer.
    juce::MemoryBlock block(size);
    char* out = static_cast<char*>(block.getData());
    const auto put = [&out](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            *out++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(static_cast<uint32_t>(runs.size()));
    for (const FormatRun& run : runs)
    {
        put(static_cast<uint32_t>(run.length));
        const std::vector<char>& bytes = *encoded[static_cast<std::size_t>(run.format)];
        out = std::copy(bytes.begin(), bytes.end(), out);
    }
    return block;
}

std::vector<StrandRun> DecodeRuns(const juce::var& stored)
{
    return DecodeRunsBefore(stored, std::numeric_limits<int>::max());
}

std::vector<StrandRun> DecodeRunsBefore(const juce::var& stored, int end)
{
    Reader r(stored);
    if (r.AtEnd())
        return {};
    // A run takes at least 12 bytes: length, style and an empty attribute list's count, 4 each.
    const std::size_t count = r.Count(12);
    std::vector<StrandRun> runs;
    // The largest int stands for "read everything". A bounded read may stop after a few runs, so
    // it reserves nothing.
    if (end == std::numeric_limits<int>::max())
        runs.reserve(count); // the count is checked against the bytes there
    int at = 0;
    for (std::size_t i = 0; i < count && at < end; ++i)
    {
        StrandRun& run = runs.emplace_back();
        run.start = at;
        run.length = r.Int32();
        run.style = r.UInt32();
        run.attributes = ReadList(r);
        // Comparing with the room left keeps the sum of the lengths within an int: at 2147483000 a
        // length of 1000 exceeds the 647 left and throws.
        if (run.length < 0 || run.length > std::numeric_limits<int>::max() - at)
            throw HostError("the stored text data is damaged");
        at += run.length;
    }
    return runs;
}

// Unlike runs, ranges store their starts, as nothing here requires them to adjoin. They are
// written in the order given.
juce::var EncodeRanges(const std::vector<CustomRange>& ranges)
{
    Writer w;
    w.UInt32(static_cast<uint32_t>(ranges.size()));
    for (const CustomRange& range : ranges)
    {
        w.UInt32(range.attributeClass);
        w.Int32(range.start);
        w.Int32(range.length);
        Write(w, range.value);
    }
    return w.Finish();
}

std::vector<CustomRange> DecodeRanges(const juce::var& stored)
{
    return DecodeRangesBefore(stored, std::numeric_limits<int>::max());
}

std::vector<CustomRange> DecodeRangesBefore(const juce::var& stored, int end)
{
    Reader r(stored);
    if (r.AtEnd())
        return {};
    // A range takes at least 14 bytes: class, start and length at 4 each, and a value of 2.
    const std::size_t count = r.Count(14);
    std::vector<CustomRange> ranges;
    if (end == std::numeric_limits<int>::max())
        ranges.reserve(count); // the count is checked against the bytes there
    // The test looks at the last range read, so the first one starting at or after `end` is still
    // included: with starts 0, 5, 9, 12 and end 8, the loop reads 0, 5 and 9.
    for (std::size_t i = 0; i < count && (ranges.empty() || ranges.back().start < end); ++i)
    {
        CustomRange& range = ranges.emplace_back();
        range.attributeClass = r.UInt32();
        range.start = r.Int32();
        range.length = r.Int32();
        range.value = Read(r, 0);
        if (range.start < 0 || range.length < 0)
            throw HostError("the stored text data is damaged");
    }
    return ranges;
}

// Calls the map once for each UID met, in list order, so a map that only records its argument can
// also be used to collect references.
AttributeValue MapUIDs(const AttributeValue& value, const UIDMap& map)
{
    if (value.GetType() == AttributeType::UID)
        return AttributeValue::Uid(map(value.AsUID()));
    if (value.GetType() != AttributeType::List)
        return value;
    std::vector<AttributeValue> items;
    for (const auto& item : value.AsList())
        items.push_back(MapUIDs(item, map));
    return AttributeValue::List(std::move(items));
}

AttributeList MapUIDs(const AttributeList& list, const UIDMap& map)
{
    AttributeList mapped;
    for (const auto& [attributeClass, value] : list)
        mapped[attributeClass] = MapUIDs(value, map);
    return mapped;
}
} // namespace host::codec
