#include "host/files/DocumentFile.h"

#include "host/files/HostFile.h"
#include "host/files/StoredBlob.h"
#include "host/files/TreeLoader.h"
#include "host/files/TreeWriter.h"
#include "host/kernel/HostError.h"
#include "host/model/Database.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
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

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A problem the file itself reported ("Cannot read <it>: ...") without its own prefix, so the
// save's refusal names the file once.
std::string ProblemOf(const HostError& error, const std::string& path)
{
    const std::string message = error.what();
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
} // namespace

DocumentFile::Opened DocumentFile::Open(const juce::File& file, FileKind kind)
{
    if (!file.existsAsFile())
        throw HostError("Cannot open " + PathText(file) + ": the file does not exist");
    Opened opened{{}, HostFile::Open(PathText(file), kind)};
    try
    {
        // One read transaction: the tree as one save left it, never half of two.
        InTransaction(*opened.file, "BEGIN", [&] { opened.root = TreeLoader::Load(opened.file); });
    }
    catch (const HostError& e)
    {
        throw HostError(opened.file->Refusal("open", ProblemOf(e, opened.file->GetPath())));
    }
    return opened;
}

std::shared_ptr<HostFile> DocumentFile::Write(const juce::File& file, FileKind kind,
                                              const juce::ValueTree& root)
{
    const std::string target = PathText(file);
    if (!file.getParentDirectory().createDirectory())
        throw HostError("Cannot save " + target + ": its folder cannot be made");
    const std::string temporary =
        target + ".tmp-" +
        juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).toStdString();
    std::vector<TreeWriter::Copied> copied;
    try
    {
        // Closed before the rename: SQLite names its journal after the path it opened.
        const std::shared_ptr<HostFile> fresh = HostFile::Create(temporary, kind);
        TreeWriter writer(*fresh);
        InTransaction(*fresh, "BEGIN IMMEDIATE", [&] { writer.WriteAll(root); });
        copied = writer.GetCopied();
    }
    catch (const HostError& e)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        std::filesystem::remove(temporary + "-journal", ignored);
        throw HostError("Cannot save " + target + ": " + ProblemOf(e, temporary));
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("Cannot save " + target + ": " + ec.message());
    }
    SyncFolder(std::filesystem::path(target).parent_path());
    std::shared_ptr<HostFile> written = HostFile::Open(target, kind);
    Relocate(copied, written);
    return written;
}

void DocumentFile::Save(Database& database, const juce::File& file, FileKind kind)
{
    const std::shared_ptr<HostFile>& current = database.GetHostFile();
    // A file deleted or replaced under the open document is written whole again: its changes alone
    // would go into a file no longer at the path.
    if (current == nullptr || current->GetPath() != PathText(file) || current->GetKind() != kind ||
        !current->IsStillAtItsPath())
    {
        database.SetHostFile(Write(file, kind, database.GetRoot()));
        database.ForgetPendingChanges();
        return;
    }
    TreeWriter writer(*current);
    bool compact = false;
    try
    {
        current->CheckUnchanged();
        current->ClaimForWriting();
        SqliteConnection& connection = current->Connection();
        connection.Execute("BEGIN IMMEDIATE");
        try
        {
            writer.WriteChanges(database, database.GetPendingChanges());
            compact = LeavesTooMuchFree(connection);
            if (compact)
                connection.RollBack();
            else
                connection.Execute("COMMIT");
        }
        catch (...)
        {
            connection.RollBack();
            throw;
        }
        // A rollback that had written pages puts them back: the file is touched all the same.
        current->NoteOwnWrite();
    }
    catch (const HostError& e)
    {
        throw HostError(current->Refusal("save", ProblemOf(e, current->GetPath())));
    }
    if (compact)
    {
        database.SetHostFile(Write(file, kind, database.GetRoot()));
        database.ForgetPendingChanges();
        return;
    }
    Relocate(writer.GetCopied(), current);
    database.ForgetPendingChanges();
}
} // namespace host
