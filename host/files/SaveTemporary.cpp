#include "host/files/SaveTemporary.h"

#include "host/files/FilePlaces.h"
#include "host/files/SqliteConnection.h"
#include "host/kernel/HostError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr const char* kInfix = ".tmp-";
constexpr const char* kJournal = "-journal";
constexpr int kNameAttempts = 8;
// A temporary's name after what it takes of the document's, with SQLite's journal beside it.
constexpr std::size_t kAdded =
    std::char_traits<char>::length(kInfix) + 16 + std::char_traits<char>::length(kJournal);

// Where the temporaries of the place are named from: beside it, from as much of its name as leaves
// room for the rest of theirs.
std::string Start(const std::string& place)
{
    const std::filesystem::path path(place);
    return (path.parent_path() / TemporaryStem(path, kAdded)).string() + kInfix;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A temporary whose lock is free was left by a save that ended without renaming it: removed, with
// its journal, while this holds the lock (its writer, had it just made it, finds it gone and takes
// another name).
void RemoveUnlessHeld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat about
    {
    };
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        PathNamesOpenFile(fd, path, Links::Named))
    {
        ::unlink((path + kJournal).c_str());
        ::unlink(path.c_str());
    }
    ::close(fd);
}
} // namespace

SaveTemporary::SaveTemporary(const std::string& place, std::optional<mode_t> keptMode) : place_(place)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        path_ = Start(place) + RandomHex();
        const int fd =
            ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, keptMode ? 0600 : 0644);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            throw HostError(errno == EACCES ? FolderCannotBeWritten(path_) : std::strerror(errno));
        }
        // Another open or save may have found it before the lock was taken, and removed it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && PathNamesOpenFile(fd, path_, Links::Named))
        {
            if (keptMode && ::fchmod(fd, *keptMode) != 0)
            {
                const int error = errno;
                ::unlink(path_.c_str());
                ::close(fd);
                throw HostError(std::strerror(error));
            }
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
    throw HostError("no temporary file can be made beside it");
}

SaveTemporary::~SaveTemporary()
{
    if (!moved_)
    {
        ::unlink((path_ + kJournal).c_str());
        ::unlink(path_.c_str());
    }
    if (fd_ >= 0)
        ::close(fd_);
}

void SaveTemporary::MoveIntoPlace()
{
    if (::rename(path_.c_str(), place_.c_str()) != 0)
        throw HostError(std::strerror(errno));
    moved_ = true;
    // The lock now stands on the document itself, which it must not keep from a save.
    ::close(fd_);
    fd_ = -1;
    SyncFolder(std::filesystem::path(place_).parent_path());
}

void SaveTemporary::RemoveLeftovers(const std::string& place)
{
    const std::filesystem::path placePath(place);
    const std::string prefix = std::filesystem::path(Start(place)).filename().string();
    std::vector<std::string> temporaries, journals;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(placePath.parent_path(), ec), end; !ec && it != end;
         it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const bool journal = EndsWith(name, kJournal);
        const std::string tag =
            name.substr(prefix.size(), name.size() - prefix.size() - (journal ? std::strlen(kJournal) : 0));
        if (tag.size() <= 16 && IsHex(tag))
            (journal ? journals : temporaries).push_back(it->path().string());
    }
    for (const std::string& temporary : temporaries)
        RemoveUnlessHeld(temporary);
    // A journal outlives its temporary only when a save was cut between removing the two: a live
    // save's temporary is there as long as its journal.
    for (const std::string& journal : journals)
    {
        struct stat base
        {
        };
        const std::string temporary = journal.substr(0, journal.size() - std::strlen(kJournal));
        if (::lstat(temporary.c_str(), &base) != 0 && errno == ENOENT)
            ::unlink(journal.c_str());
    }
}
} // namespace host
