/*
 * Pins the stored byte layout that the memory and the file serializer share. A record is written
 * through the common serializer interface, compared with a hand-written byte table and read back,
 * so a change of field order, width or byte order shows up at once. The other tests hand made-up
 * bytes to the readers and check both the result and what a failure leaves in the destination and
 * the position. The last constructor argument is 1 where a test writes and 0 where it only reads.
 * A memory writer can be read again after Rewind, whereas a file is written by one object and read
 * by another.
 */
#include "common/NorlaFileSerializer.h"
#include "common/NorlaMemSerializer.h"
#include "common/NorlaSerializable.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<unsigned char>;

// Each int is narrowed to one byte by the range constructor, so the values have to lie in 0 to 255
// to arrive unchanged.
Bytes Hex(std::initializer_list<int> values)
{
    return Bytes(values.begin(), values.end());
}

// Copies the whole buffer from its start, whatever the current position is, so it can be called
// before or after Rewind.
Bytes Written(const NorlaMemSerializer& serializer)
{
    const auto* data = static_cast<const unsigned char*>(serializer.Data());
    return Bytes(data, data + serializer.Size());
}

// A record with every item kind, as the stored records are built.
struct SampleRecord : NorlaSerializable
{
    int32_t number = 0;
    uint32_t tag = 0;
    int64_t big = 0;
    double ratio = 0;
    bool flag = false;
    std::string name;
    std::wstring label;

    // The chain stops at the first failed write, so nothing is written after a failure. The bytes
    // carry no field names or types, which is why this order must match that of Read.
    bool Write(NorlaSerializer& s) const override
    {
        return s.WriteInt32(number) && s.WriteUInt32(tag) && s.WriteInt64(big) && s.WriteDouble(ratio) &&
               s.WriteBool(flag) && s.WriteString(name) && s.WriteWString(label);
    }
    // Takes the fields in the order Write put them. On a failure the fields before it already hold
    // new values and the ones after it keep their old ones, so a record that returned false is
    // only partly filled.
    bool Read(NorlaSerializer& s) override
    {
        return s.ReadInt32(number) && s.ReadUInt32(tag) && s.ReadInt64(big) && s.ReadDouble(ratio) &&
               s.ReadBool(flag) && s.ReadString(name) && s.ReadWString(label);
    }
};

SampleRecord Sample()
{
    SampleRecord r;
    r.number = -2;
    r.tag = 0xA1B2C3D4;
    // All eight bytes differ, so a swapped byte order cannot go unnoticed.
    r.big = 0x0102030405060708;
    r.ratio = 1.0;
    r.flag = true;
    r.name = "ab";
    // Three characters but four UTF-16 units, because U+1F600 needs a surrogate pair. The stored
    // length is therefore 4 * 2 = 8 bytes, not 3 or 6.
    r.label = L"\u00e9\u20ac\U0001F600";
    return r;
}

// The fields follow each other without padding: 4 + 4 + 8 + 8 + 1 + (4 + 2) + (4 + 8) = 43 bytes.
// Both string prefixes count bytes, not characters, and no terminator is stored.
const Bytes kSampleBytes = Hex({
    0xFE, 0xFF, 0xFF, 0xFF,                         // int32 -2
    0xD4, 0xC3, 0xB2, 0xA1,                         // uint32
    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // int64
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // double 1.0
    0x01,                                           // bool
    0x02, 0x00, 0x00, 0x00, 'a',  'b',              // narrow string
    0x08, 0x00, 0x00, 0x00,                         // wide string: byte length 8
    0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, // U+00E9 U+20AC U+1F600 as UTF-16LE
});

// Uses EXPECT, not ASSERT, so one run reports every field that differs. Comparing the double
// exactly is fine because 1.0 has an exact binary form.
void ExpectSample(const SampleRecord& r)
{
    const SampleRecord expected = Sample();
    EXPECT_EQ(r.number, expected.number);
    EXPECT_EQ(r.tag, expected.tag);
    EXPECT_EQ(r.big, expected.big);
    EXPECT_EQ(r.ratio, expected.ratio);
    EXPECT_EQ(r.flag, expected.flag);
    EXPECT_EQ(r.name, expected.name);
    EXPECT_EQ(r.label, expected.label);
}
} // namespace

TEST(NorlaMemSerializer, WritesGoldenBytesAndReadsThemBack)
{
    // Null data with size 0 is valid when writing: the serializer starts empty and grows its own
    // buffer.
    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(writer.IsOk());
    ASSERT_TRUE(Sample().Write(writer));
    EXPECT_EQ(Written(writer), kSampleBytes);

    // Moves the position back to the start and keeps the bytes. Without it the read would begin at
    // the end of the record and fail.
    writer.Rewind();
    SampleRecord copy;
    ASSERT_TRUE(copy.Read(writer));
    ExpectSample(copy);
    EXPECT_EQ(writer.Remaining(), 0u);
}

TEST(NorlaFileSerializer, WritesGoldenBytesAndReadsThemBack)
{
    TempFolder folder;
    const std::string path = (folder / "record.bin").string();
    {
        // The inner scope destroys the writer before the file is read, so the comparison does not
        // depend on when the writer flushes.
        NorlaFileSerializer writer(path, 1);
        ASSERT_TRUE(writer.IsOk());
        ASSERT_TRUE(Sample().Write(writer));
    }
    const std::string onDisk = ReadWholeFile(path);
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), kSampleBytes);

    NorlaFileSerializer reader(path, 0);
    ASSERT_TRUE(reader.IsOk());
    EXPECT_EQ(reader.Remaining(), kSampleBytes.size());
    SampleRecord copy;
    ASSERT_TRUE(copy.Read(reader));
    ExpectSample(copy);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(NorlaSerializer, EmptyStringsAreFourZeroBytes)
{
    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(writer.WriteWString(L""));
    ASSERT_TRUE(writer.WriteString(""));
    // Two prefixes of 4 bytes each and no text after them make 8 zero bytes.
    EXPECT_EQ(Written(writer), Bytes(8, 0));
    writer.Rewind();
    // Both start non-empty, so the checks below prove that reading an empty string clears the
    // destination.
    std::wstring wide = L"x";
    std::string narrow = "x";
    EXPECT_TRUE(writer.ReadWString(wide));
    EXPECT_TRUE(writer.ReadString(narrow));
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(narrow, "");
}

// Every cut of a valid record must fail cleanly, reading nothing beyond the bytes given
// (the sanitizer build checks that no byte past the end is touched).
TEST(NorlaSerializer, EveryTruncationOfARecordFailsCleanly)
{
    TempFolder folder;
    // Runs from 0 to 42 bytes; the full 43 are left out because they form a valid record. Every
    // shorter cut leaves at least the last field incomplete.
    for (std::size_t cut = 0; cut < kSampleBytes.size(); ++cut)
    {
        auto exact = std::make_unique<unsigned char[]>(cut + 1);
        std::memcpy(exact.get(), kSampleBytes.data(), cut);
        NorlaMemSerializer memory(exact.get(), cut, 0);
        SampleRecord fromMemory;
        EXPECT_FALSE(fromMemory.Read(memory)) << "memory, " << cut << " bytes";

        const auto path = folder / ("cut" + std::to_string(cut));
        WriteWholeFile(path, std::string(kSampleBytes.begin(), kSampleBytes.begin() + cut));
        NorlaFileSerializer file(path.string(), 0);
        SampleRecord fromFile;
        EXPECT_FALSE(fromFile.Read(file)) << "file, " << cut << " bytes";
    }
}

TEST(NorlaSerializer, LengthPrefixBeyondTheDataFailsBeforeAllocating)
{
    TempFolder folder;
    // 4 GB announced in a 20-byte record.
    Bytes data = Hex({0xFF, 0xFF, 0xFF, 0xFF});
    data.resize(20, 'x');
    WriteWholeFile(folder / "huge", std::string(data.begin(), data.end()));

    // Each entry returns true if the read succeeded or if it changed its destination, so a single
    // EXPECT_FALSE checks both. The skip has no destination to check.
    const std::vector<std::pair<const char*, std::function<bool(NorlaSerializer&)>>> reads = {
        {"wide",
         [](NorlaSerializer& s)
         {
             std::wstring t = L"keep";
             return s.ReadWString(t) || t != L"keep";
         }},
        {"narrow",
         [](NorlaSerializer& s)
         {
             std::string t = "keep";
             return s.ReadString(t) || t != "keep";
         }},
        {"skip", [](NorlaSerializer& s) { return s.SkipString(); }},
    };
    for (const auto& [name, read] : reads)
    {
        // A new serializer for each read, because a failed one stays behind the prefix and the
        // next read would start in the wrong place.
        NorlaMemSerializer memory(data.data(), data.size(), 0);
        EXPECT_FALSE(read(memory)) << name;
        EXPECT_EQ(memory.Position(), 4u) << name << ": only the prefix is consumed";

        NorlaFileSerializer file((folder / "huge").string(), 0);
        EXPECT_FALSE(read(file)) << name;
    }
}

TEST(NorlaSerializer, OddWideLengthDropsTheLastByteAndZeroCutsNarrowText)
{
    // The wide length 3 covers 41 00 42: one unit 'A' and a byte without a partner, which is
    // dropped but still consumed, so the next prefix is found. The narrow length 3 covers 'a' 00
    // 'b', and the text ends at the zero. Only 7F is left.
    Bytes data = Hex({0x03, 0, 0, 0, 'A', 0, 'B', 0x03, 0, 0, 0, 'a', 0, 'b', 0x7F});
    NorlaMemSerializer reader(data.data(), data.size(), 0);
    std::wstring wide;
    std::string narrow;
    ASSERT_TRUE(reader.ReadWString(wide));
    EXPECT_EQ(wide, L"A");
    ASSERT_TRUE(reader.ReadString(narrow));
    EXPECT_EQ(narrow, "a");
    EXPECT_EQ(reader.Remaining(), 1u) << "all three bytes of the narrow text are consumed";
}

// A damaged unit of a stored text costs that character only: the text and what follows it read.
TEST(NorlaSerializer, AWideTextWithALoneSurrogateReadsWithItReplaced)
{
    // Length 8 means four units: D83D DE00 is a pair and gives U+1F600, D800 is followed by 0041
    // and not by a low surrogate, so it becomes U+FFFD, and 0041 is 'A'. The narrow string behind
    // it must still be found.
    Bytes data =
        Hex({0x08, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 0x41, 0x00, 0x02, 0, 0, 0, 'o', 'k'});
    NorlaMemSerializer reader(data.data(), data.size(), 0);
    std::wstring wide;
    std::string narrow;
    ASSERT_TRUE(reader.ReadWString(wide));
    // The literal is split because a hex escape takes as many hex digits as follow: written
    // together, the 'A' would become part of the escape.
    EXPECT_EQ(wide, L"\U0001F600\xFFFD"
                    L"A");
    ASSERT_TRUE(reader.ReadString(narrow));
    EXPECT_EQ(narrow, "ok");
}

TEST(NorlaSerializer, BoolsAndFailedReadsFollowTheFormat)
{
    // The first byte serves ReadBool. The three that remain are too few for the 8 bytes of an
    // int64 and for the 4 of a uint32.
    Bytes data = Hex({0x02, 0x01, 0x02, 0x03});
    NorlaMemSerializer reader(data.data(), data.size(), 0);
    bool flag = false;
    ASSERT_TRUE(reader.ReadBool(flag));
    EXPECT_TRUE(flag) << "any non-zero byte is true";

    int64_t big = 77;
    EXPECT_FALSE(reader.ReadInt64(big));
    EXPECT_EQ(big, 77) << "a failed read leaves the destination alone";
    uint32_t tag = 0;
    EXPECT_FALSE(reader.ReadUInt32(tag)) << "three bytes are left";

    Bytes empty;
    NorlaMemSerializer none(empty.data(), 0, 0);
    // Set to true first so that the change is visible: unlike ReadInt64 above, a failed ReadBool
    // does overwrite its destination.
    flag = true;
    EXPECT_FALSE(none.ReadBool(flag));
    EXPECT_FALSE(flag) << "a failed ReadBool gives false";
}

TEST(NorlaMemSerializer, PositionRulesAndPeekingATag)
{
    Bytes data = Hex({0x2A, 0, 0, 0, 0x07, 0, 0, 0});
    NorlaMemSerializer reader(data.data(), data.size(), 0);
    uint32_t tag = 0;
    ASSERT_TRUE(reader.ReadUInt32(tag));
    // Goes back over the four bytes just read, so they can be looked at as a tag and then read
    // again as a value: 2A 00 00 00 is 42.
    reader.UnreadUInt32();
    int32_t value = 0;
    ASSERT_TRUE(reader.ReadInt32Into(value));
    EXPECT_EQ(value, 42);

    Bytes three = Hex({1, 2, 3});
    NorlaMemSerializer small(three.data(), three.size(), 0);
    ASSERT_TRUE(small.ReadRaw(three.data(), 3));
    // Five is more than the three bytes read so far. Such a step is ignored as a whole; the
    // position is not clamped to 0.
    small.StepBack(5);
    EXPECT_EQ(small.Position(), 3u);
}

TEST(NorlaMemSerializer, ValidityAndOwnershipRules)
{
    NorlaMemSerializer nullData(nullptr, 16, 0);
    // The address cannot be read, so the test would crash if the serializer touched the data in
    // spite of the size 0.
    NorlaMemSerializer zeroSize(reinterpret_cast<void*>(0x1), 0, 0);
    for (NorlaMemSerializer* s : {&nullData, &zeroSize})
    {
        EXPECT_FALSE(s->IsOk());
        int32_t v = 0;
        EXPECT_FALSE(s->ReadInt32(v));
    }

    Bytes callers = Hex({1, 2, 3, 4});
    NorlaMemSerializer reader(callers.data(), callers.size(), 0);
    EXPECT_FALSE(reader.WriteInt32(9)) << "the caller's memory is never written";
    EXPECT_EQ(callers, Hex({1, 2, 3, 4}));

    NorlaMemSerializer writer(nullptr, 0, 1);
    EXPECT_TRUE(writer.IsOk());
    ASSERT_TRUE(writer.WriteInt64(-1));
    writer.Rewind();
    // Replaces the first four of the eight FF bytes that -1 left; the other four stay, and so does
    // the size.
    ASSERT_TRUE(writer.WriteInt32(5));
    EXPECT_EQ(writer.Size(), 8u) << "overwriting does not grow the buffer";
    EXPECT_EQ(Written(writer), Hex({5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Text is stored as UTF-16, which has no form for a lone surrogate, and a length has four bytes,
// so 4294967295 is the largest and 1 << 32 is one too many. The reader replaces a lone surrogate,
// but the writer refuses it.
TEST(NorlaSerializer, RefusesWhatTheFormatCannotHold)
{
    NorlaMemSerializer writer(nullptr, 0, 1);
    EXPECT_FALSE(writer.WriteWString(std::wstring(1, static_cast<wchar_t>(0xD800))));
    // The data is never touched: the size alone is refused.
    EXPECT_FALSE(writer.WriteBlockSized(reinterpret_cast<const void*>(0x1), std::size_t{1} << 32));
    // Neither refused write may leave its length prefix behind, or the bytes after it would be
    // misread.
    EXPECT_EQ(writer.Size(), 0u);
}

TEST(NorlaFileSerializer, UnopenableFileFailsEveryOperation)
{
    TempFolder folder;
    // The parent folder does not exist and the serializer does not create it, so the open fails.
    // The object can still be used, and its operations return false.
    NorlaFileSerializer writer((folder / "missing" / "x.bin").string(), 1);
    EXPECT_FALSE(writer.IsOk());
    EXPECT_FALSE(writer.WriteInt32(1));

    NorlaFileSerializer reader((folder / "absent.bin").string(), 0);
    EXPECT_FALSE(reader.IsOk());
    int32_t v = 0;
    EXPECT_FALSE(reader.ReadInt32(v));
    EXPECT_EQ(reader.Remaining(), 0u);
}
