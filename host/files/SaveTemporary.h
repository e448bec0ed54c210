#pragma once
// The file a whole save writes beside its document before renaming it into place,
// "<document>.tmp-<16 hex digits>" (of a name too long to take that and its journal's "-journal"
// within the folder's longest name, as much of it as leaves room for them). Its writer holds a
// lock on it (flock) from the moment it is there until it has been renamed, so that a later open
// or save of the document tells what a cut save left behind (a temporary nobody holds, and its
// journal) from one a live save is writing (held), and removes only the former.

#include <optional>
#include <string>

#include <sys/types.h>

namespace host
{
class SaveTemporary
{
public:
    // Made beside `place` with the permission bits of the file it will replace (`keptMode`), or a
    // new file's (0644 less the umask); throws HostError (the system's words, or the folder named
    // when it cannot be written).
    SaveTemporary(const std::string& place, std::optional<mode_t> keptMode);
    // Removes it and its journal unless it was moved into place.
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    const std::string& Path() const { return path_; }
    // Renames it over `place` and makes the rename last; throws HostError (the system's words).
    void MoveIntoPlace();

    // Removes the temporaries of `place` that no save holds, with their journals.
    static void RemoveLeftovers(const std::string& place);

private:
    std::string place_;
    std::string path_;
    int fd_ = -1; // holds the lock
    bool moved_ = false;
};
} // namespace host
