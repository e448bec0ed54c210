#pragma once
// Putting a file into a folder that may already hold one of its name (a finished download, a
// document to be saved there) without replacing anything there: what the user or another
// document put there stays as it was, and the file takes a free name beside it.

#include <filesystem>
#include <optional>

struct KeptMove
{
    std::filesystem::path path; // where the file is now
    bool created = false;       // false: a file of the same bytes was there and is the one kept
};

// Enough for any folder a person keeps; past it the folder is not one to add to.
inline constexpr int kMaxNumberedName = 9999;

// The names tried in turn for a file that must not replace another: the wanted path itself
// (number 0), then "stem-N.ext" beside it.
std::filesystem::path NumberedName(const std::filesystem::path& wanted, int number);

// Moves the source (a file in the wanted path's folder) to the wanted path when that name is
// free. A file of the same bytes already there is kept and the source removed; a name taken by
// anything else gives the first free name "stem-N.ext" beside it. None, with the source left
// where it was, when no name is free or the move fails.
std::optional<KeptMove> MoveKeepingExisting(const std::filesystem::path& source,
                                            const std::filesystem::path& wanted);

// A lock (flock) on a file, held while the object lives.
class FileLock
{
public:
    FileLock() = default;
    explicit FileLock(int fd) : fd_(fd) {}
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

private:
    int fd_ = -1;
};

struct FreeFile
{
    std::filesystem::path path;
    bool created = false; // false: the name is that of the file `own` names, nothing was made
    FileLock hold;        // on the empty file made, until what is written there stands
};

// Makes an empty file under the first free name of the wanted path's series, created
// exclusively, so that a file another program makes there meanwhile is never taken for free, and
// held until the answer goes. An empty file that nobody holds is what a writer ended before its
// write stood left there: its name is free again. A name that already holds the file `own` names
// (through this path or another) is answered instead, as it is. None when no name is free or the
// file cannot be made (errno says why).
std::optional<FreeFile> CreateFreeFile(const std::filesystem::path& wanted, const std::filesystem::path& own);
