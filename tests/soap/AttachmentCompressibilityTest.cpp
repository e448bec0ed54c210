// Whether the stand-in server deflates an answer's files: judged by pieces spread over each
// file, so that a file whose head is unlike its bulk is judged by its bulk.
#include "tools/content-server/AttachmentCompressibility.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace
{
std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

struct FileCase
{
    const char* name;
    std::string bytes;
    bool worthDeflating;
};
} // namespace

TEST(AttachmentCompressibility, JudgesEachFileByPiecesSpreadOverIt)
{
    const std::size_t mb = 1024 * 1024;
    const std::vector<FileCase> cases = {
        {"text", std::string(4 * mb, 'a'), true},
        {"random", RandomBytes(4 * mb), false},
        // A database: its structure first (compresses well), then stored blobs that do not.
        {"plain head, random bulk", std::string(256 * 1024, '\0') + RandomBytes(8 * mb), false},
        {"random head, plain bulk", RandomBytes(256 * 1024) + std::string(8 * mb, 'b'), true},
        {"smaller than a piece", std::string(100, 'c'), true},
    };
    TempFolder folder("compressibility");
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = folder.Path() / "file";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(AttachmentCompressibility::WorthDeflating({path}), c.worthDeflating);
    }
    EXPECT_TRUE(AttachmentCompressibility::WorthDeflating({}));
    EXPECT_TRUE(AttachmentCompressibility::WorthDeflating({folder.Path() / "missing"}));
}
