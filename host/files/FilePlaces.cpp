#include "host/files/FilePlaces.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr int kMostLinks = 40; // as the system follows at most

// The open file's identity and the path's; false when either cannot be looked up.
bool Identities(int fd, const std::string& path, Links links, struct stat& open, struct stat& named)
{
    if (::fstat(fd, &open) != 0)
        return false;
    return (links == Links::Followed ? ::stat(path.c_str(), &named) : ::lstat(path.c_str(), &named)) == 0;
}

// The longest name the file's folder takes, in bytes: never more than 255, which every file system
// takes. FAT and exFAT report 1530 (255 characters of up to six bytes each) and refuse a name of
// more than 255 characters all the same.
std::size_t LongestName(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? std::min<std::size_t>(static_cast<std::size_t>(longest), NAME_MAX) : NAME_MAX;
}
} // namespace

bool PathNamesOpenFile(int fd, const std::string& path, Links links)
{
    struct stat open
    {
    }, named{};
    return Identities(fd, path, links, open, named) && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool PathNamesAnotherFile(int fd, const std::string& path)
{
    struct stat open
    {
    }, named{};
    return Identities(fd, path, Links::Followed, open, named) &&
           (open.st_dev != named.st_dev || open.st_ino != named.st_ino);
}

bool NameOneFile(const std::string& path, const std::string& other)
{
    struct stat one
    {
    }, two{};
    return ::stat(path.c_str(), &one) == 0 && ::stat(other.c_str(), &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

std::string FollowLinks(const std::string& path)
{
    std::filesystem::path at(path);
    for (int links = 0; links < kMostLinks; ++links)
    {
        struct stat about
        {
        };
        if (::lstat(at.c_str(), &about) != 0 || !S_ISLNK(about.st_mode))
            break;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
        if (ec)
            break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::string TemporaryStem(const std::filesystem::path& file, std::size_t added)
{
    std::string name = file.filename().string();
    const std::size_t longest = LongestName(file);
    if (name.size() + added <= longest)
        return name;
    std::size_t cut = longest > added ? longest - added : 0;
    // Not inside a character: its continuation bytes go with it.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}

bool NameFitsWith(const std::filesystem::path& file, std::size_t added)
{
    return file.filename().string().size() + added <= LongestName(file);
}

std::string RandomHex()
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint64_t value = random(); text.size() < 16; value >>= 4)
        text += kDigits[value & 0xf];
    return text;
}

bool IsHex(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
} // namespace host
