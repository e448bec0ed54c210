/*
 * Places files under free names without replacing what is there. MoveKeepingExisting and
 * CreateFreeFile both walk the series from NumberedName, and let the kernel decide in one step
 * whether a name is free, by a rename that refuses to replace or by an exclusive create. A test
 * beforehand would leave a gap for another program. Only a taken name (EEXIST) leads on to the
 * next number; other errors end the walk.
 */
#include "common/MoveKeepingExisting.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // A size that cannot be read comes back as the largest value: one failure makes the sizes
    // differ, two leave the error set. Both answer false, so a doubtful file is not taken for a
    // copy.
    if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error) ||
        fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> one(1 << 16);
    std::vector<char> two(one.size());
    while (first && second)
    {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(two.data(), static_cast<std::streamsize>(two.size()));
        // The last block is usually short, so only the part filled is compared: 150000 bytes
        // arrive as 65536, 65536 and 18928.
        if (first.gcount() != second.gcount() ||
            !std::equal(one.begin(), one.begin() + first.gcount(), two.begin()))
            return false;
    }
    // The loop also stops on a read error or an unopened file; only reaching the end of both
    // proves equality.
    return first.eof() && second.eof();
}

// Renames without ever replacing: 0, or the errno of the failure (EEXIST when the name is taken).
int RenameNoReplace(const fs::path& source, const fs::path& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors mean that the flag or the call is not supported; others are real failures,
    // or EEXIST.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename so: a link fails on a taken name just the same.
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(source.c_str());
    return 0;
}

// The empty file at the path, held, when nobody else holds it and the path still names it: one a
// writer made and ended with before filling it.
std::optional<FileLock> TakeLeftEmpty(const fs::path& path)
{
    // O_NOFOLLOW refuses a symbolic link at the path, and O_NONBLOCK keeps a named pipe there from
    // blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat opened
    {
    }, named{};
    // The lock comes first, since a writer holding it may be about to fill the file. Comparing
    // device and inode then shows whether the path still names the file opened, not one put there
    // since.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_size == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        return FileLock(fd);
    ::close(fd);
    return std::nullopt;
}
} // namespace

// The source is left with -1, so just one object closes the descriptor.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock; there is no separate unlock.
    if (fd_ >= 0)
        ::close(fd_);
}

fs::path NumberedName(const fs::path& wanted, int number)
{
    if (number == 0)
        return wanted;
    // Number 2 of "a/report.pdf" is "a/report-2.pdf". Only the last extension is split off, so
    // number 1 of "x.tar.gz" is "x.tar-1.gz".
    fs::path name = wanted.stem();
    name += "-" + std::to_string(number);
    name += wanted.extension();
    return wanted.parent_path() / name;
}

std::optional<KeptMove> MoveKeepingExisting(const fs::path& source, const fs::path& wanted)
{
    for (int number = 0; number <= kMaxNumberedName; ++number)
    {
        const fs::path candidate = NumberedName(wanted, number);
        const int error = RenameNoReplace(source, candidate);
        if (error == 0)
            return KeptMove{candidate, true};
        if (error != EEXIST)
            return std::nullopt;
        // Compared at every taken name, so a copy kept earlier as "report-1.pdf" is found again
        // instead of leading to "report-2.pdf".
        if (SameBytes(source, candidate))
        {
            std::error_code ignored;
            fs::remove(source, ignored);
            return KeptMove{candidate, false};
        }
    }
    return std::nullopt;
}

std::optional<FreeFile> CreateFreeFile(const fs::path& wanted, const fs::path& own)
{
    for (int number = 0; number <= kMaxNumberedName; ++number)
    {
        const fs::path candidate = NumberedName(wanted, number);
        std::error_code error;
        // Asked before creating anything. A candidate that does not exist only sets the error and
        // gives false.
        if (!own.empty() && fs::equivalent(candidate, own, error))
            return FreeFile{candidate, false};
        // O_EXCL makes the test and the creation one step. The umask still narrows the 0666
        // permissions.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            // Another writer may have taken it for a left one before the lock: it is theirs then.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return FreeFile{candidate, true, FileLock(fd)};
            ::close(fd);
            continue;
        }
        if (errno != EEXIST)
            return std::nullopt;
        if (std::optional<FileLock> left = TakeLeftEmpty(candidate))
            return FreeFile{candidate, true, std::move(*left)};
    }
    // Calls made along the way may have changed errno, so it is set again to say that every name
    // was taken.
    errno = EEXIST;
    return std::nullopt;
}
