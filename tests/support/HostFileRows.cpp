/*
 * Opens a database file directly through SQLite, reads one object's stored body, replaces the
 * first match of a byte string in memory and writes the whole body back. One lambda prepares both
 * statements, so the uid is parameter 1 in each. Owning handles release the connection and the
 * statements when a step throws.
 */
#include "tests/support/HostFileRows.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

void RewriteObjectRow(const std::filesystem::path& file, int64_t uid, const std::string& from,
                      const std::string& to)
{
    sqlite3* opened = nullptr;
    const int status = sqlite3_open(file.string().c_str(), &opened);
    // Takes ownership before the status is looked at, because SQLite usually hands back a
    // connection even when opening fails, and that one must be closed too.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    if (status != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string());
    const auto statement = [&](const char* sql)
    {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &prepared, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        sqlite3_bind_int64(prepared, 1, uid);
        return std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>(prepared, &sqlite3_finalize);
    };
    std::string body;
    {
        const auto read = statement("SELECT body FROM objects WHERE uid = ?1");
        if (sqlite3_step(read.get()) != SQLITE_ROW)
            throw std::runtime_error("no row of the object " + std::to_string(uid));
        // Copied out because SQLite's column memory goes when the statement is finalized at the
        // end of this block, ahead of the update.
        body.assign(static_cast<const char*>(sqlite3_column_blob(read.get(), 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 0)));
    }
    const std::size_t at = body.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("the row of the object " + std::to_string(uid) + " holds no " + from);
    body.replace(at, from.size(), to);
    const auto write = statement("UPDATE objects SET body = ?2 WHERE uid = ?1");
    sqlite3_bind_blob(write.get(), 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write.get()) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
}
