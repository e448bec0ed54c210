/*
 * Judges a file from its first 100 bytes and its length, and returns the first problem found or an
 * empty string. The tests go from identity to detail: readable at all, the older format, SQLite's
 * magic, the program's id, the format version, then page size and length. Each later test relies
 * on the earlier ones, since the offsets mean something only in a full SQLite header.
 */
#include "host/files/HostFileHeader.h"

#include "host/files/HostFileFormat.h"

#include <cstring>

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr std::size_t kHeaderSize = 100;
// Fifteen characters and the terminating zero, which is part of SQLite's 16-byte magic.
constexpr char kSqliteMagic[16] = "SQLite format 3";
constexpr char kOldMagic[8] = {'T', 'A', 'R', 'V', 'O', 'H', 'D', 'B'};

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

bool HasRollbackJournal(const std::string& path)
{
    struct stat journal
    {
    };
    return ::stat((path + "-journal").c_str(), &journal) == 0 && journal.st_size > 0;
}
} // namespace

std::string HostFileHeader::Problem(int fd, const std::string& path)
{
    struct stat file
    {
    };
    if (::fstat(fd, &file) != 0)
        return "the file cannot be read";
    uint8_t header[kHeaderSize] = {};
    const ssize_t got = ::pread(fd, header, sizeof(header), 0);
    if (got < 0)
        return "the file cannot be read";
    // Tested before the 100-byte minimum, so that a shorter file of the older format still gets
    // its own message.
    if (got >= static_cast<ssize_t>(sizeof(kOldMagic)) &&
        std::memcmp(header, kOldMagic, sizeof(kOldMagic)) == 0)
        return "it is a Tarvo host file of an older format, which this host no longer reads";
    if (got < static_cast<ssize_t>(kHeaderSize) ||
        std::memcmp(header, kSqliteMagic, sizeof(kSqliteMagic)) != 0)
        return "it is not a Tarvo host file";
    if (BigEndian32(header + 68) != hostfile::kApplicationId)
        return "it is a database of another program, not a Tarvo host file";
    if (const uint32_t version = BigEndian32(header + 60); version != hostfile::kFormatVersion)
        return fmt::format("its format version is {}, this host reads version {}", version,
                           hostfile::kFormatVersion);

    // The size is a big-endian 16-bit number: bytes 0x10 0x00 give 4096. 65536 does not fit, so
    // SQLite stores it as 1.
    const uint32_t declaredPageSize = (uint32_t{header[16]} << 8) | header[17];
    const uint32_t pageSize = declaredPageSize == 1 ? 65536 : declaredPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || header[18] != 1 || header[19] != 1)
        return "the file is damaged (its header is not valid)";
    // SQLite's page count holds only while these two counters agree; a writer that does not
    // maintain the count leaves them different, and the length is then not judged. With 3 pages of
    // 4096 the file must be 12288 bytes long.
    const bool pageCountValid = BigEndian32(header + 92) == BigEndian32(header + 24);
    const uint64_t pages = BigEndian32(header + 28);
    if (pageCountValid && !HasRollbackJournal(path) &&
        pages * pageSize != static_cast<uint64_t>(file.st_size))
        return "the file is damaged (its length does not match)";
    return {};
}
} // namespace host
