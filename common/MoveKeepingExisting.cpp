#include "common/MoveKeepingExisting.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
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
        if (first.gcount() != second.gcount() ||
            !std::equal(one.begin(), one.begin() + first.gcount(), two.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// Renames without ever replacing: 0, or the errno of the failure (EEXIST when the name is taken).
int RenameNoReplace(const fs::path& source, const fs::path& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename so: a link fails on a taken name just the same.
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(source.c_str());
    return 0;
}
} // namespace

fs::path NumberedName(const fs::path& wanted, int number)
{
    if (number == 0)
        return wanted;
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
        if (!own.empty() && fs::equivalent(candidate, own, error))
            return FreeFile{candidate, false};
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            return FreeFile{candidate, true};
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}
