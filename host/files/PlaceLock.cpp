#include "host/files/PlaceLock.h"

#include "host/files/FilePlaces.h"
#include "host/files/HostFile.h"
#include "host/files/SqliteConnection.h"
#include "host/kernel/HostError.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr int kPlaceAttempts = 4;

// SQLite's write lock, taken as a save takes it (waiting for another program's save to end) or
// only when it is free at once.
int Begin(SqliteConnection& connection, bool wait)
{
    sqlite3* db = connection.Get();
    if (!wait)
        sqlite3_busy_timeout(db, 0);
    const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (!wait)
        sqlite3_busy_timeout(db, SqliteConnection::kBusyWaitMs);
    return code;
}

// A file SQLite cannot read as a database holds no save of SQLite's: nothing to keep from.
bool NotADatabase(int code)
{
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}
} // namespace

PlaceLock::PlaceLock(const std::string& place, HostFile* known)
{
    if (known == nullptr)
        LockWhatIsThere(place);
    else
    {
        // Before SQLite reads the file: a journal beside another file at the place is not its.
        known->CheckUnchanged();
        if (const int code = Begin(known->Connection(), true); code != SQLITE_OK)
            throw HostError(DescribeSqliteFailure(code, known->Connection().Get()));
        locked_ = &known->Connection();
        try
        {
            // Another program may have renamed its save over it while this one waited.
            known->CheckUnchanged();
        }
        catch (...)
        {
            locked_->RollBack();
            throw;
        }
    }
    RemoveJournal(place);
}

void PlaceLock::LockWhatIsThere(const std::string& place)
{
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt)
    {
        fd_ = ::open(place.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
        {
            if (errno == ENOENT)
                return;
            throw HostError(std::strerror(errno));
        }
        try
        {
            own_ = std::make_unique<SqliteConnection>(place, SqliteConnection::Mode::OpenExisting);
        }
        catch (...)
        {
            ::close(std::exchange(fd_, -1));
            throw;
        }
        const int code = Begin(*own_, true);
        if (code == SQLITE_OK && PathNamesOpenFile(fd_, place))
        {
            locked_ = own_.get();
            return;
        }
        if (code == SQLITE_OK)
            own_->RollBack();
        const std::string problem = DescribeSqliteFailure(code, own_->Get());
        own_.reset();
        ::close(std::exchange(fd_, -1));
        if (code != SQLITE_OK && NotADatabase(code))
            return;
        if (code != SQLITE_OK)
            throw HostError(problem);
        // Another file took the place meanwhile: that one is locked instead.
    }
    throw HostError(DescribeSqliteFailure(SQLITE_BUSY, nullptr));
}

PlaceLock::~PlaceLock()
{
    if (locked_ != nullptr)
        locked_->RollBack();
    own_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void PlaceLock::RemoveCutJournal(HostFile& file, const std::string& place)
{
    if (::access((place + "-journal").c_str(), F_OK) != 0 || !file.IsStillAtItsPath())
        return;
    if (Begin(file.Connection(), false) != SQLITE_OK)
        return;
    if (file.IsStillAtItsPath())
        RemoveJournal(place);
    file.Connection().RollBack();
}

void PlaceLock::RemoveJournal(const std::string& place)
{
    ::unlink((place + "-journal").c_str());
}
} // namespace host
