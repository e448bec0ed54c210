#include "host/files/SqliteConnection.h"

#include "host/kernel/HostError.h"

#include <sqlite3.h>

#include <filesystem>

namespace host
{
std::string FolderCannotBeWritten(const std::string& file)
{
    return "the folder " + std::filesystem::path(file).parent_path().string() + " cannot be written";
}

std::string DescribeSqliteFailure(int code, sqlite3* db)
{
    const char* detail = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    // The file may be written, but its journal cannot be made beside it.
    const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    if (code == SQLITE_READONLY_DIRECTORY && file != nullptr && *file != '\0')
        return FolderCannotBeWritten(file);
    switch (code & 0xff)
    {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return std::string("the file is damaged (") + (detail != nullptr ? detail : sqlite3_errstr(code)) +
               ")";
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "the file is in use by another program";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "the file cannot be written";
    case SQLITE_CANTOPEN:
        return "the file cannot be opened";
    case SQLITE_NOMEM:
        return "there is not enough memory";
    default:
        return detail != nullptr ? detail : sqlite3_errstr(code);
    }
}

SqliteConnection::SqliteConnection(const std::string& path, Mode mode)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE |
                      (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK)
    {
        const std::string problem = DescribeSqliteFailure(code, db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw HostError(problem);
    }
    // A file is data, never code: no triggers, views or functions of its schema run here, and
    // SQLite checks its pages harder, so that a damaged or hostile file is an error, not a crash.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db_, kBusyWaitMs);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(db_);
}

void SqliteConnection::Execute(const char* sql)
{
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        Fail(code);
}

void SqliteConnection::RollBack() noexcept
{
    if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

int64_t SqliteConnection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

void SqliteConnection::Fail(int code) const
{
    throw HostError(DescribeSqliteFailure(code, db_));
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const char* sql)
    : connection_(connection)
{
    const int code = sqlite3_prepare_v3(connection.Get(), sql, -1, 0, &statement_, nullptr);
    if (code != SQLITE_OK)
        connection.Fail(code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value)
{
    if (const int code = sqlite3_bind_int64(statement_, index, value); code != SQLITE_OK)
        connection_.Fail(code);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& text)
{
    const int code =
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK)
        connection_.Fail(code);
    return *this;
}

SqliteStatement& SqliteStatement::BindBytes(int index, const void* data, std::size_t size)
{
    // A zero-length blob, not NULL, for an empty value.
    const int code = sqlite3_bind_blob64(statement_, index, size == 0 ? "" : data, size, SQLITE_STATIC);
    if (code != SQLITE_OK)
        connection_.Fail(code);
    return *this;
}

SqliteStatement& SqliteStatement::BindZeroBytes(int index, uint64_t size)
{
    if (const int code = sqlite3_bind_zeroblob64(statement_, index, size); code != SQLITE_OK)
        connection_.Fail(code);
    return *this;
}

bool SqliteStatement::Step()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    sqlite3_reset(statement_);
    connection_.Fail(code);
}

void SqliteStatement::Run()
{
    while (Step())
    {
    }
    Reset();
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int64_t SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const
{
    const auto* text = sqlite3_column_text(statement_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                           : std::string();
}

std::span<const uint8_t> SqliteStatement::Bytes(int column) const
{
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data != nullptr ? std::span<const uint8_t>(data, static_cast<std::size_t>(size))
                           : std::span<const uint8_t>();
}
} // namespace host
