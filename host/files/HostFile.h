#pragma once
// One host file held open: the SQLite connection a document (library, book) reads its payloads
// through and saves its changes into. It refuses a file changed on disk by someone else since it
// was read, claims the file for writing before the first save (a second program gets "in use"),
// and counts the payloads stored values still stand for, so a save never drops bytes a value in
// the undo history or in another document still needs.

#include "host/files/HostFileFormat.h"
#include "host/files/SqliteConnection.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace host
{
class TARVO_HOST_API HostFile
{
public:
    // Throws HostError naming the file and what is wrong with it.
    static std::shared_ptr<HostFile> Open(const std::string& path, FileKind kind);
    // A new host file of the kind in the empty file at the path (a temporary made for it), its
    // tables made and `fill` run on it in one transaction: nothing of a file that was empty is
    // journaled, so it is written once.
    static std::shared_ptr<HostFile> Create(const std::string& path, FileKind kind,
                                            const std::function<void(HostFile&)>& fill = {});
    // Throws HostError ("Cannot <verb> <name>: ...") for a name with a NUL, which the system would
    // take shortened, as another file.
    static void RefuseNulInName(const std::string& path, const char* verb);
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    const std::string& GetPath() const { return path_; }
    FileKind GetKind() const { return kind_; }
    SqliteConnection& Connection() { return *connection_; }

    // Throws HostError when someone else changed the file since this program last read or wrote it,
    // or put another file in its place.
    void CheckUnchanged() const;
    // False once the file was deleted, or another file took its name, while this one was open.
    bool IsStillAtItsPath() const;
    // True once another file took its name (one deleted is not replaced).
    bool IsReplaced() const;
    // Throws HostError when another program holds the file for writing.
    void ClaimForWriting();
    // After a commit of this program's own: the file as it is now is the one it knows.
    void NoteOwnWrite();
    // After this program renamed the file to `path`: read and saved there from now on, SQLite's
    // journal beside it. Throws HostError as Open; the file is then read where it was.
    void Renamed(const std::string& path);
    // Throws HostError when the file's tables or what it says it holds are not those of a host
    // file of its kind (checked when it is opened, and when a user asks).
    void CheckContents();

    // Reads a payload in pieces, in order; throws HostError naming the file.
    void ReadPayload(int64_t payload, uint64_t size,
                     const std::function<void(const void*, std::size_t)>& take);
    // Adds a payload of `size` bytes that `fill` hands over in pieces (inside a transaction).
    int64_t AddPayload(uint64_t size,
                       const std::function<void(const std::function<void(const void*, std::size_t)>&)>& fill);
    int64_t AddPayload(const void* data, std::size_t size);
    void DropPayload(int64_t payload);

    // Stored values that stand for a payload.
    void Hold(int64_t payload) { ++held_[payload]; }
    void Release(int64_t payload);
    bool IsHeld(int64_t payload) const { return held_.count(payload) != 0; }

    // "Cannot <verb> <path>: <problem>"
    std::string Refusal(const std::string& verb, const std::string& problem) const;

private:
    HostFile(std::string path, FileKind kind, int fd);
    void Remember();

    std::string path_;
    FileKind kind_;
    int fd_; // for the file's identity and the claim; SQLite reads through its own
    std::unique_ptr<SqliteConnection> connection_;
    struct stat known_
    {
    };
    int64_t dataVersion_ = 0;
    bool claimed_ = false;
    std::map<int64_t, int> held_;
};
} // namespace host
