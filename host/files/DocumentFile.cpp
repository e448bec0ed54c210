#include "host/files/DocumentFile.h"

#include "host/files/FilePlaces.h"
#include "host/files/HostFile.h"
#include "host/files/PlaceLock.h"
#include "host/files/SaveTemporary.h"
#include "host/files/StoredBlob.h"
#include "host/files/TreeLoader.h"
#include "host/files/TreeWriter.h"
#include "host/kernel/HostError.h"
#include "host/model/Database.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr int64_t kFreeBytesAlwaysLeft = 1 << 20;

std::string PathText(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// One transaction: committed whole, or rolled back when anything in it throws.
template <typename Work>
void InTransaction(HostFile& file, const char* begin, Work&& work)
{
    file.Connection().Execute(begin);
    try
    {
        work();
        file.Connection().Execute("COMMIT");
    }
    catch (...)
    {
        file.Connection().RollBack();
        throw;
    }
}

// A problem a file reported ("Cannot read <it>: ...") without its own prefix, so the save's
// refusal names the file once.
std::string ProblemOf(const HostError& error, std::initializer_list<std::string> paths)
{
    const std::string message = error.what();
    for (const std::string& path : paths)
        for (const char* verb : {"Cannot read ", "Cannot save ", "Cannot open "})
            if (const std::string prefix = verb + path + ": "; message.rfind(prefix, 0) == 0)
                return message.substr(prefix.size());
    return message;
}

// Pages a save may leave free: the file stays within a tenth of what it holds, beyond the first
// megabyte (a small document is not written whole for a page or two).
bool LeavesTooMuchFree(SqliteConnection& connection)
{
    const auto value = [&](const char* pragma)
    {
        SqliteStatement query(connection, pragma);
        return query.Step() ? query.Int(0) : 0;
    };
    const int64_t pages = value("PRAGMA page_count"), free = value("PRAGMA freelist_count");
    const int64_t freeBytes = free * value("PRAGMA page_size");
    return freeBytes > kFreeBytesAlwaysLeft && free * 10 > pages - free;
}

void Relocate(const std::vector<TreeWriter::Copied>& copied, const std::shared_ptr<HostFile>& file)
{
    for (const auto& [blob, payload] : copied)
        blob->Relocate(file, payload);
}

// The database's changes since its last save written into its own file, in one transaction, with
// `underLock` done first under SQLite's write lock; false, rolled back, where they would leave the
// file too large for what it holds: it is then written whole.
template <typename UnderLock>
bool CommitChanges(HostFile& file, Database& database, TreeWriter& writer, UnderLock&& underLock)
{
    SqliteConnection& connection = file.Connection();
    connection.Execute("BEGIN IMMEDIATE");
    bool committed = false;
    try
    {
        // Another program's whole save may have taken the path while this one waited.
        file.CheckUnchanged();
        underLock();
        writer.WriteChanges(database, database.GetPendingChanges());
        committed = !LeavesTooMuchFree(connection);
        if (committed)
            connection.Execute("COMMIT");
        else
            connection.RollBack();
    }
    catch (...)
    {
        connection.RollBack();
        throw;
    }
    // A rollback that had written pages puts them back: the file is touched all the same.
    file.NoteOwnWrite();
    return committed;
}

// The permission bits of the file a whole save replaces, which its new file keeps; none for a new
// document. A file this program may not write is not replaced either.
std::optional<mode_t> KeptMode(const std::string& place)
{
    struct stat existing
    {
    };
    if (::stat(place.c_str(), &existing) != 0)
        return std::nullopt;
    if (S_ISDIR(existing.st_mode))
        throw HostError(std::strerror(EISDIR));
    if (::access(place.c_str(), W_OK) != 0)
        throw HostError("the file cannot be written");
    return existing.st_mode & 0777;
}

// What becomes of the stored values of a tree written whole into a file: they stand in the new
// file from then on (its database was saved there), or stay in the file they came from (a copy
// was written, which may go again without taking them along).
enum class StoredValues
{
    Move,
    Stay
};

// The name checked and its folder made: where the file's bytes go (through its links).
std::string PlaceOf(const juce::File& file)
{
    const std::string target = PathText(file);
    HostFile::RefuseNulInName(target, "save");
    if (!file.getParentDirectory().createDirectory())
        throw HostError("Cannot save " + target + ": its folder cannot be made");
    return FollowLinks(target);
}

// The whole tree into the temporary, in one transaction; the stored values it copied.
std::vector<TreeWriter::Copied> WriteInto(const SaveTemporary& temporary, FileKind kind,
                                          const juce::ValueTree& root)
{
    try
    {
        // Closed before the rename: SQLite names its journal after the path it opened.
        std::vector<TreeWriter::Copied> copied;
        HostFile::Create(temporary.Path(), kind,
                         [&](HostFile& fresh)
                         {
                             TreeWriter writer(fresh);
                             writer.WriteAll(root);
                             copied = writer.GetCopied();
                         });
        return copied;
    }
    catch (const HostError& e)
    {
        throw HostError(ProblemOf(e, {temporary.Path()}));
    }
}

// The tree as one save left it, never half of two: read in one read transaction.
DocumentFile::Opened Load(const std::string& path, FileKind kind)
{
    DocumentFile::Opened opened{{}, HostFile::Open(path, kind)};
    try
    {
        InTransaction(*opened.file, "BEGIN", [&] { opened.root = TreeLoader::Load(opened.file); });
    }
    catch (const HostError& e)
    {
        throw HostError(opened.file->Refusal("open", ProblemOf(e, {opened.file->GetPath()})));
    }
    return opened;
}

// The tree written into a new file beside the place and renamed over it; `known` is the file the
// database was read from at this place, which must still be there unchanged.
std::shared_ptr<HostFile> WriteWhole(const juce::File& file, FileKind kind, const juce::ValueTree& root,
                                     HostFile* known, StoredValues stored = StoredValues::Move)
{
    const std::string target = PathText(file);
    const std::string place = PlaceOf(file);
    std::vector<TreeWriter::Copied> copied;
    try
    {
        SaveTemporary::RemoveLeftovers(place);
        // Refused before the new file is written: the document's file was changed under it.
        if (known != nullptr)
            known->CheckUnchanged();
        SaveTemporary temporary(place, KeptMode(place));
        copied = WriteInto(temporary, kind, root);
        PlaceLock lock(place, known);
        temporary.MoveIntoPlace();
    }
    catch (const HostError& e)
    {
        throw HostError("Cannot save " + target + ": " + ProblemOf(e, {target}));
    }
    std::shared_ptr<HostFile> written = HostFile::Open(target, kind);
    if (stored == StoredValues::Move)
        Relocate(copied, written);
    return written;
}

// SQLite's journal beside a file whose name leaves it no room cannot be made: its changes cannot
// be written into it.
bool JournalFits(const std::string& place)
{
    return NameFitsWith(place, std::char_traits<char>::length("-journal"));
}
} // namespace

DocumentFile::Opened DocumentFile::Open(const juce::File& file, FileKind kind)
{
    if (!file.existsAsFile())
        throw HostError("Cannot open " + PathText(file) + ": the file does not exist");
    Opened opened = Load(PathText(file), kind);
    // What a cut save of this file left beside it: SQLite rolled back what it needed to.
    const std::string place = FollowLinks(opened.file->GetPath());
    SaveTemporary::RemoveLeftovers(place);
    PlaceLock::RemoveCutJournal(*opened.file, place);
    return opened;
}

std::shared_ptr<HostFile> DocumentFile::Write(const juce::File& file, FileKind kind,
                                              const juce::ValueTree& root)
{
    return WriteWhole(file, kind, root, nullptr, StoredValues::Stay);
}

DocumentFile::Staged::Staged(const juce::File& file, FileKind kind) : file_(file), kind_(kind)
{
    const std::string target = PathText(file);
    place_ = PlaceOf(file);
    try
    {
        SaveTemporary::RemoveLeftovers(place_);
        temporary_ = std::make_unique<SaveTemporary>(place_, KeptMode(place_));
    }
    catch (const HostError& e)
    {
        throw HostError("Cannot save " + target + ": " + ProblemOf(e, {target}));
    }
}

DocumentFile::Staged::~Staged() = default;

void DocumentFile::Staged::Save(Database& database)
{
    const std::string target = PathText(file_);
    std::shared_ptr<HostFile> written;
    try
    {
        // Refused as a whole save refuses a file it may not replace.
        KeptMode(place_);
        // The stored values stay where they stand: the copy shares them with its document.
        WriteInto(*temporary_, kind_, database.GetRoot());
        // A copy that cannot be read back leaves the name as it was.
        written = HostFile::Open(temporary_->Path(), kind_);
        PlaceLock lock(place_, nullptr);
        temporary_->MoveIntoPlace();
    }
    catch (const HostError& e)
    {
        throw HostError("Cannot save " + target + ": " + ProblemOf(e, {target, temporary_->Path()}));
    }
    written->Renamed(target);
    database.SetHostFile(std::move(written));
    database.ForgetPendingChanges();
}

void DocumentFile::Save(Database& database, const juce::File& file, FileKind kind)
{
    const std::shared_ptr<HostFile>& current = database.GetHostFile();
    const bool itsFile =
        current != nullptr && current->GetPath() == PathText(file) && current->GetKind() == kind;
    // A file deleted under the open document is written whole again: its changes alone would go
    // into a file no longer at the path. One another program put in its place is refused. A file
    // whose journal cannot be made beside it is written whole too.
    if (!itsFile || !current->IsStillAtItsPath() || !JournalFits(FollowLinks(current->GetPath())))
    {
        database.SetHostFile(WriteWhole(file, kind, database.GetRoot(), itsFile ? current.get() : nullptr));
        database.ForgetPendingChanges();
        return;
    }
    TreeWriter writer(*current);
    bool compact = false;
    try
    {
        current->CheckUnchanged();
        current->ClaimForWriting();
        compact = !CommitChanges(*current, database, writer,
                                 [&]
                                 {
                                     // Under the write lock a journal beside the file is a cut save's.
                                     const std::string place = FollowLinks(current->GetPath());
                                     SaveTemporary::RemoveLeftovers(place);
                                     PlaceLock::RemoveJournal(place);
                                 });
    }
    catch (const HostError& e)
    {
        throw HostError(current->Refusal("save", ProblemOf(e, {current->GetPath()})));
    }
    if (compact)
    {
        database.SetHostFile(WriteWhole(file, kind, database.GetRoot(), current.get()));
        database.ForgetPendingChanges();
        return;
    }
    Relocate(writer.GetCopied(), current);
    database.ForgetPendingChanges();
}
} // namespace host
