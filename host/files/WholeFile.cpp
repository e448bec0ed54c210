#include "host/files/WholeFile.h"

#include "host/files/FilePlaces.h"
#include "host/kernel/HostError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kOurs = ".tmp-";
constexpr const char* kJuces = "_temp";
// What our temporary's name adds to what it takes of the file's: a dot before, the infix and the
// random digits after.
constexpr std::size_t kOursAdded = 1 + std::char_traits<char>::length(kOurs) + 16;

// What our temporaries of the file are named from (".NAME.tmp-"), of a name as long as the folder
// takes as much as leaves room for the rest.
std::string OursStart(const fs::path& file)
{
    return "." + TemporaryStem(file, kOursAdded) + kOurs;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Close()
    {
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The temporaries of cut writes of the file: those nobody holds locked. One that a running write
// holds is left to it.
void RemoveCutTemporaries(const fs::path& target)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error))
    {
        const fs::path& path = entry.path();
        if (!IsTemporaryOf(target, path.filename().string()))
            continue;
        const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was opened: not renamed into place since, nor replaced.
        struct stat opened
        {
        };
        if (::fstat(fd.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            PathNamesOpenFile(fd.Get(), path.string(), Links::Named))
            ::unlink(path.c_str());
    }
}

// A new temporary beside the target, locked. A cleaner of another write may remove it between
// its creation and the lock: then another is made.
std::pair<fs::path, int> CreateTemporary(const fs::path& target)
{
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const fs::path path = target.parent_path() / (OursStart(target) + RandomHex());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        struct stat status
        {
        };
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &status) != 0)
        {
            const int problem = errno;
            ::close(fd);
            ::unlink(path.c_str());
            errno = problem;
            break;
        }
        if (status.st_nlink > 0)
            return {path, fd};
        ::close(fd);
    }
    if (errno == 0)
        errno = EEXIST;
    return {{}, -1};
}

bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

bool IsTemporaryOf(const fs::path& file, const std::string& name)
{
    const std::string ours = OursStart(file);
    if (name.size() > ours.size() && name.compare(0, ours.size(), ours) == 0)
        return IsHex(std::string_view(name).substr(ours.size()));
    const std::string stem = file.stem().string() + kJuces;
    const std::string extension = file.extension().string();
    if (name.size() <= stem.size() + extension.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    return IsHex(std::string_view(name).substr(stem.size(), name.size() - stem.size() - extension.size()));
}

void ReplaceWholeFile(const fs::path& file, const std::string& bytes)
{
    const fs::path target = FollowLinks(file.string());
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    RemoveCutTemporaries(target);

    errno = 0;
    auto [temporary, descriptor] = CreateTemporary(target);
    if (descriptor < 0)
        throw HostError("Cannot write " + file.string() + ": " + std::strerror(errno));
    Descriptor fd(descriptor);
    struct stat old
    {
    };
    const bool existed = ::stat(target.c_str(), &old) == 0;
    errno = 0;
    bool written = !existed || ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
    written = written && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // Renamed while still locked, so that no other write's clean-up takes it for a cut one. Once
    // synced and renamed it is written, whatever the close says.
    const bool renamed = written && ::rename(temporary.c_str(), target.c_str()) == 0;
    const int problem = errno != 0 ? errno : EIO;
    fd.Close();
    if (!renamed)
    {
        ::unlink(temporary.c_str());
        throw HostError("Cannot write " + file.string() + ": " + std::strerror(problem));
    }
    SyncFolder(target.parent_path());
}
} // namespace host
