/*
 * Keeps one host file open as an SQLite database, with a descriptor beside the connection that
 * tells which file it really is. Open accepts a file only after checking its header, tables and
 * kind, and Create fills an empty one in a single transaction. Payloads are stored as numbered
 * parts, written and read through SQLite's blob handles in pieces. Remember records the file's
 * state and ReadPayload refuses to read once that state differs, so a commit of one's own has to
 * be followed by NoteOwnWrite.
 */
#include "host/files/HostFile.h"

#include "host/files/FilePlaces.h"
#include "host/files/HostFileHeader.h"
#include "host/kernel/HostError.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr std::size_t kPieceSize = 1 << 20;
// Large pages keep payloads in few pieces; the cache stays small whatever the file's size.
constexpr const char* kSettings = "PRAGMA cache_size = -16384; PRAGMA cell_size_check = ON;"
                                  "PRAGMA synchronous = FULL; PRAGMA journal_mode = DELETE;";
constexpr const char* kNewFileSettings = "PRAGMA page_size = 65536;";

using SchemaEntry = std::tuple<std::string, std::string, std::string>;

std::set<SchemaEntry> SchemaOf(SqliteConnection& connection)
{
    std::set<SchemaEntry> entries;
    SqliteStatement query(connection, "SELECT type, name, coalesce(sql, '') FROM sqlite_schema");
    while (query.Step())
        entries.emplace(query.Text(0), query.Text(1), query.Text(2));
    return entries;
}

// Running the schema through SQLite in memory yields its text as SQLite stores it. The comparison
// is by exact text, so even a changed space inside a statement of kSchema makes files created
// before it fail the check.
const std::set<SchemaEntry>& ExpectedSchema()
{
    static const std::set<SchemaEntry> expected = []
    {
        SqliteConnection memory(":memory:", SqliteConnection::Mode::Create);
        memory.Execute(hostfile::kSchema);
        return SchemaOf(memory);
    }();
    return expected;
}

} // namespace

// A name with a NUL would reach the system shortened: another file than the one meant.
void HostFile::RefuseNulInName(const std::string& path, const char* verb)
{
    if (path.find('\0') != std::string::npos)
    {
        std::string shown;
        for (char c : path)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw HostError(std::string("Cannot ") + verb + " " + shown + ": its name contains a NUL character");
    }
}

namespace hostfile
{
const char* KindName(FileKind kind)
{
    switch (kind)
    {
    case FileKind::Document:
        return "document";
    case FileKind::Library:
        return "library";
    case FileKind::Book:
        return "book";
    }
    return "host file";
}
} // namespace hostfile

HostFile::HostFile(std::string path, FileKind kind, int fd) : path_(std::move(path)), kind_(kind), fd_(fd) {}

HostFile::~HostFile()
{
    // SQLite's locks go before the descriptor: closing any descriptor of the file drops them.
    connection_.reset();
    ::close(fd_);
}

std::string HostFile::Refusal(const std::string& verb, const std::string& problem) const
{
    return "Cannot " + verb + " " + path_ + ": " + problem;
}

std::shared_ptr<HostFile> HostFile::Open(const std::string& path, FileKind kind)
{
    RefuseNulInName(path, "open");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw HostError("Cannot open " + path + ": " +
                        (errno == ENOENT ? "the file does not exist" : "the file cannot be read"));
    std::shared_ptr<HostFile> file(new HostFile(path, kind, fd));
    // Looked at before SQLite touches the file, and outside the try below, which would put the
    // path into the message a second time.
    if (const std::string problem = HostFileHeader::Problem(fd, path); !problem.empty())
        throw HostError(file->Refusal("open", problem));
    try
    {
        file->connection_ = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::OpenExisting);
        file->connection_->Execute(kSettings);
        file->CheckContents();
        // Taken last: SQLite may roll a leftover journal back into the file at its first read, and
        // the size and time to compare with are those after that.
        file->Remember();
    }
    catch (const HostError& e)
    {
        throw HostError(file->Refusal("open", e.what()));
    }
    return file;
}

// Needs an empty regular file already at the path: nothing here creates one, and O_NOFOLLOW
// refuses a link. The tables and whatever fill adds go into one transaction, so the database holds
// all of it or nothing. A failure does not remove the file itself.
std::shared_ptr<HostFile> HostFile::Create(const std::string& path, FileKind kind,
                                           const std::function<void(HostFile&)>& fill)
{
    RefuseNulInName(path, "save");
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw HostError("Cannot save " + path + ": " + std::strerror(errno));
    std::shared_ptr<HostFile> file(new HostFile(path, kind, fd));
    try
    {
        struct stat made
        {
        };
        if (::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode) || made.st_size != 0)
            throw HostError("it is not a new, empty file");
        file->connection_ = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::Create);
        SqliteConnection& connection = *file->connection_;
        connection.Execute(kNewFileSettings);
        connection.Execute(kSettings);
        connection.Execute("BEGIN IMMEDIATE");
        try
        {
            connection.Execute(("PRAGMA application_id = " + std::to_string(hostfile::kApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(hostfile::kFormatVersion) + ";")
                                   .c_str());
            connection.Execute(hostfile::kSchema);
            SqliteStatement(connection, "INSERT INTO host_file (program, format, kind) VALUES (?, ?, ?)")
                .Bind(1, std::string(hostfile::kProgram))
                .Bind(2, int64_t{hostfile::kFormatVersion})
                .Bind(3, static_cast<int64_t>(kind))
                .Run();
            if (fill)
                fill(*file);
            connection.Execute("COMMIT");
        }
        catch (...)
        {
            // Reached by whatever fill throws, not only by HostError, so that the transaction is
            // not left open.
            connection.RollBack();
            throw;
        }
        file->Remember();
    }
    catch (const HostError& e)
    {
        throw HostError(file->Refusal("save", e.what()));
    }
    return file;
}

void HostFile::CheckContents()
{
    if (SchemaOf(*connection_) != ExpectedSchema())
        throw HostError("the file is damaged (its tables are not those of a Tarvo host file)");
    SqliteStatement about(*connection_, "SELECT program, format, kind FROM host_file");
    if (!about.Step())
        throw HostError("the file is damaged (it does not say what it holds)");
    if (about.Text(0) != hostfile::kProgram)
        throw HostError("it is a database of another program, not a Tarvo host file");
    if (about.Int(1) != hostfile::kFormatVersion)
        throw HostError("its format version is " + std::to_string(about.Int(1)) +
                        ", this host reads version " + std::to_string(hostfile::kFormatVersion));
    if (about.Int(2) != static_cast<int64_t>(kind_))
        throw HostError(std::string("it is not a ") + hostfile::KindName(kind_));
    if (about.Step())
        throw HostError("the file is damaged (it says twice what it holds)");
}

// Records what CheckUnchanged compares: size and modification time from the descriptor, and
// data_version, which moves when another connection commits but not for this connection's own
// commits.
void HostFile::Remember()
{
    if (::fstat(fd_, &known_) != 0)
        throw HostError(std::strerror(errno));
    SqliteStatement version(*connection_, "PRAGMA data_version");
    dataVersion_ = version.Step() ? version.Int(0) : 0;
}

// Belongs after the COMMIT, which moves the file's size or time; without it the next ReadPayload
// would take the host's own write for a foreign change.
void HostFile::NoteOwnWrite()
{
    Remember();
}

// The descriptor stays, since a rename keeps the same file behind it. The new connection is opened
// before the old one goes, so a failure to open leaves the object as it was. Remember has to run
// again because data_version values cannot be compared between connections.
void HostFile::Renamed(const std::string& path)
{
    // SQLite names the journal after the path it opened: a connection through the old name would
    // write it where the next open does not look.
    std::unique_ptr<SqliteConnection> connection;
    try
    {
        connection = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::OpenExisting);
        connection->Execute(kSettings);
    }
    catch (const HostError& e)
    {
        throw HostError("Cannot open " + path + ": " + e.what());
    }
    connection_ = std::move(connection);
    path_ = path;
    Remember();
}

// A file removed from its path is not refused for that, as IsReplaced is true only when another
// file stands there. data_version adds commits that size and time do not show.
void HostFile::CheckUnchanged() const
{
    struct stat now
    {
    };
    if (::fstat(fd_, &now) != 0)
        throw HostError(Refusal("read", std::strerror(errno)));
    // Told by the names alone, before SQLite reads anything: it would take a journal beside the
    // other file for this one's.
    bool same = !IsReplaced() && now.st_size == known_.st_size &&
                now.st_mtim.tv_sec == known_.st_mtim.tv_sec && now.st_mtim.tv_nsec == known_.st_mtim.tv_nsec;
    if (same)
    {
        SqliteStatement version(*connection_, "PRAGMA data_version");
        same = version.Step() && version.Int(0) == dataVersion_;
    }
    if (!same)
        throw HostError(Refusal("read", "the file was changed on disk while its document was open"));
}

// Not the opposite of IsReplaced: when nothing stands at the path, both return false.
bool HostFile::IsStillAtItsPath() const
{
    return PathNamesOpenFile(fd_, path_);
}

bool HostFile::IsReplaced() const
{
    return PathNamesAnotherFile(fd_, path_);
}

// The lock is advisory and is not waited for. It lasts until the destructor closes the descriptor,
// so later calls have nothing to do.
void HostFile::ClaimForWriting()
{
    if (claimed_)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        throw HostError(Refusal("save", errno == EWOULDBLOCK ? "the file is in use by another program"
                                                             : std::string(std::strerror(errno))));
    claimed_ = true;
}

// Takes one from the payload's count: from 2, the first call leaves 1 and the second erases the
// entry. A payload without an entry is ignored.
void HostFile::Release(int64_t payload)
{
    auto it = held_.find(payload);
    if (it != held_.end() && --it->second == 0)
        held_.erase(it);
}

namespace
{
[[noreturn]] void FailBlob(HostFile& file, const char* verb, int code)
{
    throw HostError(file.Refusal(verb, DescribeSqliteFailure(code, file.Connection().Get())));
}

using BlobHandle = std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)>;

BlobHandle OpenPart(HostFile& file, int64_t row, bool forWriting)
{
    sqlite3_blob* blob = nullptr;
    const int code = sqlite3_blob_open(file.Connection().Get(), "main", "payload_parts", "data", row,
                                       forWriting ? 1 : 0, &blob);
    if (code != SQLITE_OK)
    {
        sqlite3_blob_close(blob);
        FailBlob(file, forWriting ? "save" : "read", code);
    }
    return BlobHandle(blob, sqlite3_blob_close);
}
} // namespace

// Hands the bytes to take in payload order, in pieces of at most 1 MiB: a part of 2.5 MiB arrives
// as 1, 1 and 0.5. The buffer is reused, so take has to use or copy a piece before it returns.
// With size 0 take is not called.
void HostFile::ReadPayload(int64_t payload, uint64_t size,
                           const std::function<void(const void*, std::size_t)>& take)
{
    CheckUnchanged();
    std::vector<std::pair<int64_t, uint64_t>> parts;
    uint64_t total = 0;
    SqliteStatement query(*connection_,
                          "SELECT rowid, length(data) FROM payload_parts WHERE payload = ? ORDER BY part");
    query.Bind(1, payload);
    while (query.Step())
    {
        parts.emplace_back(query.Int(0), static_cast<uint64_t>(query.Int(1)));
        total += parts.back().second;
    }
    // Compared before take sees a byte, so a wrong total does not deliver half a payload first.
    if (total != size)
        throw HostError(Refusal("read", "the file is damaged (a payload has another size than recorded)"));
    std::vector<char> piece(static_cast<std::size_t>(std::min<uint64_t>(size, kPieceSize)));
    for (const auto& [row, partSize] : parts)
    {
        const BlobHandle blob = OpenPart(*this, row, false);
        if (static_cast<uint64_t>(sqlite3_blob_bytes(blob.get())) != partSize)
            throw HostError(
                Refusal("read", "the file is damaged (a payload has another size than recorded)"));
        for (uint64_t done = 0; done < partSize;)
        {
            const auto n = static_cast<std::size_t>(std::min<uint64_t>(partSize - done, piece.size()));
            if (const int code =
                    sqlite3_blob_read(blob.get(), piece.data(), static_cast<int>(n), static_cast<int>(done));
                code != SQLITE_OK)
                FailBlob(*this, "read", code);
            take(piece.data(), n);
            done += n;
        }
    }
}

// fill may call its writer with chunks of any size, but they must add up to exactly size. Rows
// already inserted stay when this throws, so it belongs in a transaction that the caller rolls
// back, as Create does. With size 0 only the payloads row is made.
int64_t
HostFile::AddPayload(uint64_t size,
                     const std::function<void(const std::function<void(const void*, std::size_t)>&)>& fill)
{
    SqliteStatement(*connection_, "INSERT INTO payloads (size) VALUES (?)")
        .Bind(1, static_cast<int64_t>(size))
        .Run();
    // Kept at once, because the inserts into payload_parts change the last row id.
    const int64_t payload = connection_->LastInsertRowId();
    SqliteStatement addPart(*connection_, "INSERT INTO payload_parts (payload, part, data) VALUES (?, ?, ?)");
    BlobHandle blob(nullptr, sqlite3_blob_close);
    uint64_t partEnd = 0; // of the open part, in the payload
    uint64_t done = 0;
    const auto nextPart = [&]
    {
        // Makes room with zero bytes that are then overwritten in place, so a part need not be
        // gathered in memory first. done is a multiple of kPartSize whenever this runs: a payload
        // of 2.5 parts gets the numbers 0, 1 and 2, the last one half as long.
        const uint64_t partSize = std::min<uint64_t>(hostfile::kPartSize, size - done);
        addPart.Bind(1, payload)
            .Bind(2, static_cast<int64_t>(done / hostfile::kPartSize))
            .BindZeroBytes(3, partSize);
        addPart.Run();
        blob = OpenPart(*this, connection_->LastInsertRowId(), true);
        partEnd = done + partSize;
    };
    fill(
        [&](const void* data, std::size_t n)
        {
            const auto* bytes = static_cast<const char*>(data);
            if (done + n > size)
                throw HostError("a payload grew while it was saved");
            while (n > 0)
            {
                if (done == partEnd)
                    nextPart();
                const auto chunk = static_cast<std::size_t>(std::min<uint64_t>(n, partEnd - done));
                // partEnd less the blob's length is where the part starts: a part of 400 bytes
                // ending at 1000 starts at 600, so with done at 750 the chunk goes to offset 150.
                const auto offset = static_cast<int>(done - (partEnd - sqlite3_blob_bytes(blob.get())));
                if (const int code = sqlite3_blob_write(blob.get(), bytes, static_cast<int>(chunk), offset);
                    code != SQLITE_OK)
                    connection_->Fail(code);
                bytes += chunk;
                n -= chunk;
                done += chunk;
            }
        });
    if (done != size)
        throw HostError("a payload shrank while it was saved");
    return payload;
}

int64_t HostFile::AddPayload(const void* data, std::size_t size)
{
    return AddPayload(size, [&](const auto& write) { write(data, size); });
}

// These are two statements, so the caller's transaction has to hold them together. held_ is not
// consulted: whether a reader still needs the payload is for the caller to know. An unknown id
// deletes nothing.
void HostFile::DropPayload(int64_t payload)
{
    SqliteStatement(*connection_, "DELETE FROM payload_parts WHERE payload = ?").Bind(1, payload).Run();
    SqliteStatement(*connection_, "DELETE FROM payloads WHERE id = ?").Bind(1, payload).Run();
}
} // namespace host
