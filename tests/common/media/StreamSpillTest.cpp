// New streams spilled to a temporary file: MuPDF's buffers over them read the bytes given, also
// after their pages went back, whose memory the process then no longer holds; and a file written
// through the spill's output is what was written.
#include "common/media/StreamSpill.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The memory the process holds for the mapping at the address, from the system's own account.
long ResidentKilobytes(const void* address)
{
    // The kernel lists each mapping here as a header line with its address range, followed by
    // detail lines such as Rss.
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    while (std::getline(maps, line))
    {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        // A header starts like "7f10-7f20". Detail lines fail this parse: "Rss:" starts with no
        // hex digit, and "Anonymous:" yields A and then stops at letters.
        if (range >> std::hex >> start >> dash >> end && dash == '-')
        {
            inside = at >= start && at < end;
            continue;
        }
        // The figure covers the whole mapping around the address, not one page. stol skips the
        // blanks and stops before "kB".
        if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    // No mapping covers the address. This differs from 0, so an unmapped buffer cannot pass for
    // one whose pages were given back.
    return -1;
}

std::vector<unsigned char> Bytes(std::size_t count, int seed)
{
    std::vector<unsigned char> bytes(count);
    // The pattern repeats after 256 bytes and the seed shifts it: seed 2 gives 2, 9, 16. Streams
    // with different seeds therefore differ at every offset.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + seed) & 0xFF);
    return bytes;
}

std::vector<unsigned char> Contents(fz_context* ctx, fz_buffer* buffer)
{
    unsigned char* data = nullptr;
    // The pointer leads into the buffer's own storage. Copying from it touches every page, which
    // makes the pages resident again.
    const std::size_t length = fz_buffer_storage(ctx, buffer, &data);
    return std::vector<unsigned char>(data, data + length);
}
} // namespace

TEST(StreamSpill, BuffersReadTheirBytesAlsoAfterTheirMemoryWentBack)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    {
        media::StreamSpill spill;
        const std::vector<unsigned char> streams[] = {Bytes(1, 1), Bytes(5000, 2), Bytes(3 << 20, 3)};
        std::vector<fz_buffer*> buffers;
        for (const auto& stream : streams)
        {
            buffers.push_back(spill.Add(ctx, stream));
            ASSERT_NE(buffers.back(), nullptr);
        }
        EXPECT_EQ(spill.Add(ctx, {}), nullptr) << "nothing to spill";
        EXPECT_GE(spill.Bytes(), 5001u + (3u << 20));
        // The second pass reads after GiveBack, so the bytes have to come back from the file.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (std::size_t i = 0; i < buffers.size(); ++i)
                EXPECT_TRUE(Contents(ctx, buffers[i]) == streams[i]) << "stream " << i << " pass " << pass;
            unsigned char* large = nullptr;
            fz_buffer_storage(ctx, buffers[2], &large);
            // 3 MiB is 3072 kB, and the check allows 4 kB less. Contents has just read this whole
            // stream.
            EXPECT_GE(ResidentKilobytes(large), 3 * 1024 - 4) << "just read";
            spill.GiveBack();
            EXPECT_EQ(ResidentKilobytes(large), 0) << "given back";
        }
        // The buffers go first, then the spill at the end of the block, then the context they were
        // made with.
        for (fz_buffer* buffer : buffers)
            fz_drop_buffer(ctx, buffer);
    }
    fz_drop_context(ctx);
}

TEST(StreamSpill, ItsOutputWritesTheFileAndGivesTheSpilledPagesBackAsItGoes)
{
    TempFolder folder("tarvo-streamspill");
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    {
        media::StreamSpill spill;
        const std::vector<unsigned char> stream = Bytes(6 << 20, 4);
        fz_buffer* buffer = spill.Add(ctx, stream);
        ASSERT_NE(buffer, nullptr);
        unsigned char* data = nullptr;
        fz_buffer_storage(ctx, buffer, &data);
        const std::string path = (folder / "out.bin").string();
        fz_output* out = spill.Output(ctx, path.c_str());
        fz_write_string(ctx, out, "head ");
        EXPECT_EQ(fz_tell_output(ctx, out), 5);
        // What a save does with a new stream: it reads it while it writes it.
        fz_write_buffer(ctx, out, buffer);
        // The test never calls GiveBack here, so the output itself must have released the pages.
        EXPECT_EQ(ResidentKilobytes(data), 0) << "given back while writing";
        fz_write_string(ctx, out, " tail");
        // Closing flushes what the output still buffers, so it has to come before the file is read
        // back.
        fz_close_output(ctx, out);
        fz_drop_output(ctx, out);
        const std::string written = ReadWholeFile(folder / "out.bin");
        EXPECT_EQ(written, "head " + std::string(stream.begin(), stream.end()) + " tail");
        fz_drop_buffer(ctx, buffer);
    }
    fz_drop_context(ctx);
}
