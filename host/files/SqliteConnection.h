#pragma once
// A thin RAII layer over SQLite for the host's files: one connection, prepared statements whose
// values are always bound as parameters (nothing from a document is ever part of SQL text), and
// SQLite's failures turned into HostError texts a user can read.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <span>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace host
{
class TARVO_HOST_API SqliteConnection
{
public:
    enum class Mode
    {
        OpenExisting,
        Create,
    };
    // How long a statement waits for another program's lock before it fails as "in use".
    static constexpr int kBusyWaitMs = 5000;

    // Throws HostError (without the file's name; callers say which file and what they did).
    SqliteConnection(const std::string& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Get() const { return db_; }
    // Runs SQL text made by this program only (schema, pragmas, transactions).
    void Execute(const char* sql);
    int64_t LastInsertRowId() const;
    // Ends the open transaction without its changes; quiet, as it runs while a failure unwinds.
    void RollBack() noexcept;
    // Throws HostError describing `code` (the file is damaged, the disk is full, ...).
    [[noreturn]] void Fail(int code) const;

private:
    sqlite3* db_ = nullptr;
};

class TARVO_HOST_API SqliteStatement
{
public:
    SqliteStatement(const SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as SQLite counts them. The bytes must outlive the next Step.
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, const std::string& text);
    SqliteStatement& BindBytes(int index, const void* data, std::size_t size);
    SqliteStatement& BindZeroBytes(int index, uint64_t size);

    // True while there is a row to read; throws HostError on failure.
    bool Step();
    // Steps to the end and makes the statement ready to run again.
    void Run();
    void Reset();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    std::span<const uint8_t> Bytes(int column) const;

private:
    const SqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// What SQLite's result code means for the user, as the end of a sentence about the file; the
// connection that failed (none before one was made) gives the details and the file's folder.
std::string DescribeSqliteFailure(int code, sqlite3* db);
// The same end of a sentence for a file whose folder cannot be written (nothing can be made
// beside it): that folder, named.
std::string FolderCannotBeWritten(const std::string& file);
} // namespace host
