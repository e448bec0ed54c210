// The memory byte stream the host writes snapshots into, under AddressSanitizer: growth keeps
// what was written, reads at or past the end set the end-of-stream state without reading
// outside the buffer, and the end of the stream never lies past what the buffer holds.
#include "commonVrell/ContentManager/MemXferBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 31);
    return bytes;
}

std::vector<uint8_t> Content(const MemXferBytes& stream)
{
    const auto [data, size] = stream.GetData();
    return {data, data + size};
}

TEST(MemXferBytes, GrowingPastOneMebibyteKeepsTheContent)
{
    MemXferBytes stream;
    EXPECT_EQ(stream.GetCapacity(), 0x100000u);
    const auto first = Pattern(0xFFF00, 1);
    const auto second = Pattern(0x300, 7);
    ASSERT_EQ(stream.Write(first.data(), static_cast<uint32_t>(first.size())), first.size());
    ASSERT_EQ(stream.Write(second.data(), static_cast<uint32_t>(second.size())), second.size());
    EXPECT_EQ(stream.GetCapacity(), 0xFFF00u + 0x300u + 0x100001u);

    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Content(stream), expected);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateGood);
}

TEST(MemXferBytes, ReadingPastTheSizeReadsWhatThereIsAndSetsTheEnd)
{
    MemXferBytes stream;
    const auto bytes = Pattern(1000, 3);
    stream.Write(bytes.data(), 1000);
    EXPECT_EQ(stream.Seek(0, MemXferBytes::kSeekFromStart), 0u);
    std::vector<uint8_t> read(4000, 0xEE);
    EXPECT_EQ(stream.Read(read.data(), 4000), 1000u);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateEOF);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.begin()));
    EXPECT_EQ(read[1000], 0xEE);

    // At the end: nothing more, still the end; a seek clears the state.
    EXPECT_EQ(stream.Read(read.data(), 10), 0u);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateEOF);
    EXPECT_EQ(stream.Seek(-10, MemXferBytes::kSeekFromEnd), 990u);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateGood);
    EXPECT_EQ(stream.Read(read.data(), 10), 10u);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateGood);
}

TEST(MemXferBytes, ASeekBeyondTheSizeThenAReadReturnsNothing)
{
    MemXferBytes stream;
    const auto bytes = Pattern(100, 5);
    stream.Write(bytes.data(), 100);
    const uint32_t beyond = 0x200000;
    EXPECT_EQ(stream.Seek(static_cast<int32_t>(beyond), MemXferBytes::kSeekFromStart), beyond);
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_EQ(stream.GetStreamState(), MemXferBytes::kStreamStateEOF);
    // Writing there grows the buffer; the gap reads as zeros.
    EXPECT_EQ(stream.Write(bytes.data(), 4), 4u);
    EXPECT_EQ(Content(stream).size(), beyond + 4);
    EXPECT_EQ(Content(stream)[beyond - 1], 0);
    EXPECT_EQ(Content(stream)[beyond], bytes[0]);
}

TEST(MemXferBytes, SeeksNullBuffersAndTheEndOfStream)
{
    MemXferBytes stream;
    EXPECT_EQ(stream.Write(nullptr, 10), 0u);
    EXPECT_EQ(stream.Read(nullptr, 10), 0u);
    const auto bytes = Pattern(50, 9);
    stream.Write(bytes.data(), 50);
    EXPECT_EQ(stream.Write(bytes.data(), 0), 0u);
    EXPECT_EQ(stream.Seek(-20, MemXferBytes::kSeekFromCurrent), 30u);
    EXPECT_EQ(stream.Seek(-100, MemXferBytes::kSeekFromCurrent), 0u);
    EXPECT_EQ(stream.Seek(5, 3), 0u);
    EXPECT_EQ(stream.Seek(25, MemXferBytes::kSeekFromStart), 25u);
    EXPECT_EQ(stream.SetEndOfStream(), 25u);
    EXPECT_EQ(Content(stream), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 25));
}
// An end set past what the buffer holds grows the buffer as a write there would; the bytes up to
// it read as zeros, also where earlier content was cut off, and an end no buffer can hold leaves
// the size as it was.
TEST(MemXferBytes, TheEndOfStreamNeverLiesPastTheBuffer)
{
    MemXferBytes stream;
    const auto bytes = Pattern(100, 11);
    stream.Write(bytes.data(), 100);
    const uint32_t beyond = 3 * MemXferBytes::kInitialCapacity;
    ASSERT_EQ(stream.Seek(static_cast<int32_t>(beyond), MemXferBytes::kSeekFromStart), beyond);
    EXPECT_EQ(stream.SetEndOfStream(), beyond);
    EXPECT_GT(stream.GetCapacity(), beyond);
    const auto content = Content(stream);
    ASSERT_EQ(content.size(), beyond);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin()));
    EXPECT_EQ(std::count(content.begin() + 100, content.end(), 0), static_cast<std::ptrdiff_t>(beyond - 100));

    // Cut, then ended further again: what was cut off reads as zeros.
    stream.Seek(10, MemXferBytes::kSeekFromStart);
    EXPECT_EQ(stream.SetEndOfStream(), 10u);
    stream.Seek(60, MemXferBytes::kSeekFromStart);
    EXPECT_EQ(stream.SetEndOfStream(), 60u);
    const auto again = Content(stream);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 10, again.begin()));
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 10, again.end()), std::vector<uint8_t>(50, 0));
    stream.Seek(0, MemXferBytes::kSeekFromStart);
    std::vector<uint8_t> read(100, 0xEE);
    EXPECT_EQ(stream.Read(read.data(), 100), 60u);

    // Near the top of 32 bits: no buffer is made for it, and the size stays.
    stream.Seek(std::numeric_limits<int32_t>::max(), MemXferBytes::kSeekFromStart);
    stream.Seek(std::numeric_limits<int32_t>::max(), MemXferBytes::kSeekFromCurrent);
    EXPECT_EQ(stream.SetEndOfStream(), 60u);
    EXPECT_EQ(Content(stream).size(), 60u);
    EXPECT_LT(stream.GetCapacity(), 0x10000000u);
}
} // namespace
