#pragma once
// SQLite's write lock on the file at a document's place, held while a whole save renames its new
// file over it: no save of another program is then half done in the old file, and a journal
// beside it is one a cut save left. That journal goes before the rename, as it would otherwise
// stand beside the new file, which SQLite would take it for and roll it back into.

#include <memory>
#include <string>

namespace host
{
class HostFile;
class SqliteConnection;

class PlaceLock
{
public:
    // Waits as a save waits for another program's save to end. `known`: the file the saving
    // document was read from at this place, which must still be there and unchanged (else
    // HostError "Cannot read <path>: the file was changed on disk while its document was open");
    // null for a save to another place, which locks whatever file is there. Throws HostError with
    // the problem as the end of a sentence ("the file is in use by another program").
    PlaceLock(const std::string& place, HostFile* known);
    ~PlaceLock();
    PlaceLock(const PlaceLock&) = delete;
    PlaceLock& operator=(const PlaceLock&) = delete;

    // The journal a cut save left beside a document just opened, removed unless a save of another
    // program is being written now (then it is that save's). Never waits, never throws.
    static void RemoveCutJournal(HostFile& file, const std::string& place);
    // Removes the journal beside `place`: only while holding the file's write lock.
    static void RemoveJournal(const std::string& place);

private:
    void LockWhatIsThere(const std::string& place);

    std::unique_ptr<SqliteConnection> own_; // for a file the document was not read from
    int fd_ = -1;                           // that file's, to tell it is the one at the place
    SqliteConnection* locked_ = nullptr;
};
} // namespace host
