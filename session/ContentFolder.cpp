#include "session/ContentFolder.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <regex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::session
{
namespace
{
std::string Problem()
{
    return std::strerror(errno);
}

int OpenFolder(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

ContentFolder::Lock::Lock(const ContentFolder& folder, Missing missing)
{
    fd_ = OpenFolder(folder.path_);
    if (fd_ < 0 && errno == ENOENT && missing == Missing::Made)
    {
        std::error_code error;
        std::filesystem::create_directories(folder.path_, error);
        if (error)
            throw ContentFolderError({}, error.message());
        fd_ = OpenFolder(folder.path_);
    }
    if (fd_ < 0)
    {
        if (errno == ENOENT && missing == Missing::Ignored)
            return;
        throw ContentFolderError({}, Problem());
    }
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR)
        {
            const std::string problem = Problem();
            ::close(fd_);
            fd_ = -1;
            throw ContentFolderError({}, problem);
        }
}

ContentFolder::Lock::~Lock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> ContentFolder::Names() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
        names.push_back(entry.path().filename().string());
    return names;
}

std::optional<std::string> ContentFolder::Read(const std::string& name) const
{
    const int fd = ::open((path_ / name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return std::nullopt;
        throw ContentFolderError(name, Problem());
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            const std::string problem = Problem();
            ::close(fd);
            throw ContentFolderError(name, problem);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::string ContentFolder::Stage(const std::string& name, const std::string& bytes,
                                 const std::string& suffix) const
{
    const std::string staged = name + kTemporaryMark + suffix;
    const std::filesystem::path path = path_ / staged;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ContentFolderError(name, Problem());
    // A file written again keeps the permissions it had.
    struct stat kept
    {
    };
    bool written = ::stat((path_ / name).c_str(), &kept) != 0 || ::fchmod(fd, kept.st_mode & 07777) == 0;
    for (std::size_t done = 0; written && done < bytes.size();)
    {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += written ? static_cast<std::size_t>(put) : 0;
    }
    written = written && ::fsync(fd) == 0;
    const std::string problem = written ? std::string() : Problem();
    written = ::close(fd) == 0 && written;
    if (!written)
    {
        ::unlink(path.c_str());
        throw ContentFolderError(name, problem.empty() ? Problem() : problem);
    }
    return staged;
}

void ContentFolder::Move(const std::string& from, const std::string& to) const
{
    if (::rename((path_ / from).c_str(), (path_ / to).c_str()) != 0)
        throw ContentFolderError(to, Problem());
}

void ContentFolder::Replace(const std::string& name, const std::string& bytes) const
{
    const std::string staged = Stage(name, bytes, NewSuffix());
    try
    {
        Move(staged, name);
    }
    catch (const ContentFolderError&)
    {
        Remove(staged);
        throw;
    }
    Sync();
}

bool ContentFolder::Remove(const std::string& name) const
{
    return ::unlink((path_ / name).c_str()) == 0 || errno == ENOENT;
}

void ContentFolder::Sync() const
{
    const int fd = OpenFolder(path_);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::set<int32_t> ContentFolder::ReadEditedList() const
{
    static const std::regex id(R"([0-9]{1,9})");
    std::set<int32_t> listed;
    std::optional<std::string> text;
    try
    {
        text = Read(kEditedList);
    }
    catch (const ContentFolderError&)
    {
        return listed;
    }
    std::size_t at = 0;
    while (text && at < text->size())
    {
        const std::size_t end = std::min(text->find('\n', at), text->size());
        const std::string line = text->substr(at, end - at);
        if (std::regex_match(line, id))
            listed.insert(std::stoi(line));
        at = end + 1;
    }
    return listed;
}

void ContentFolder::ListEdited(const std::set<int32_t>& entities) const
{
    std::set<int32_t> listed = ReadEditedList();
    const std::size_t before = listed.size();
    listed.insert(entities.begin(), entities.end());
    if (listed.size() == before && Read(kEditedList))
        return;
    std::string text;
    for (int32_t entity : listed)
        text += std::to_string(entity) + "\n";
    Replace(kEditedList, text);
}

std::string ContentFolder::NewSuffix()
{
    static std::mt19937_64 random{std::random_device{}()};
    static const char* const digits = "0123456789abcdef";
    std::string suffix;
    for (uint64_t value = random(); suffix.size() < 16; value >>= 4)
        suffix += digits[value & 15];
    return suffix;
}

std::optional<std::string> ContentFolder::SuffixOf(const std::string& name)
{
    const std::size_t at = name.rfind(kTemporaryMark);
    if (at == std::string::npos)
        return std::nullopt;
    return name.substr(at + std::strlen(kTemporaryMark));
}
} // namespace tarvo::session
