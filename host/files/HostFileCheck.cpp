/*
 * Builds a report on an open host file, gathering problems instead of stopping at the first. Run
 * settles whether the path still leads to the file that was read, then looks at its size, its
 * change state and its contents, each step adding to one shared report. A HostError from a step
 * becomes an entry there, and counts not reached stay zero.
 */
#include "host/files/HostFileCheck.h"

#include "host/files/HostFile.h"
#include "host/kernel/HostError.h"

#include <sys/stat.h>

namespace host
{
namespace
{
// SQLite stops listing after this many findings; more say nothing new to a user.
constexpr int kMostFindings = 10;

int64_t Count(SqliteConnection& connection, const char* sql)
{
    SqliteStatement query(connection, sql);
    return query.Step() ? query.Int(0) : 0;
}

void CheckStructure(HostFile& file, HostFileReport& report)
{
    // An intact database answers with the single row "ok", a damaged one with a row per finding.
    SqliteStatement check(file.Connection(),
                          ("PRAGMA integrity_check(" + std::to_string(kMostFindings) + ")").c_str());
    while (check.Step())
        if (const std::string finding = check.Text(0); finding != "ok")
            report.problems.push_back("SQLite finds it damaged (" + finding + ")");
}

void CheckPayloads(HostFile& file, HostFileReport& report)
{
    SqliteConnection& connection = file.Connection();
    report.objects = Count(connection, "SELECT count(*) FROM objects");
    report.payloads = Count(connection, "SELECT count(*) FROM payloads");
    if (const int64_t n = Count(connection, "SELECT count(*) FROM boxes WHERE payload NOT IN "
                                            "(SELECT id FROM payloads)");
        n > 0)
        report.problems.push_back(std::to_string(n) + " black-box entries name data the file lacks");
    // Without coalesce, a payload with no parts would compare its size with NULL and drop out of
    // the count. With 0 instead, a recorded size of 100 and no parts is counted, while size 0 and
    // no parts passes.
    if (const int64_t n = Count(connection, "SELECT count(*) FROM payloads WHERE size != (SELECT "
                                            "coalesce(sum(length(data)), 0) FROM payload_parts "
                                            "WHERE payload = payloads.id)");
        n > 0)
        report.problems.push_back(std::to_string(n) + " black-box data have another size than recorded");
    if (const int64_t n = Count(connection, "SELECT count(*) FROM payload_parts WHERE payload NOT IN "
                                            "(SELECT id FROM payloads)");
        n > 0)
        report.problems.push_back(std::to_string(n) + " pieces of data belong to nothing");
}
} // namespace

HostFileReport HostFileCheck::Run(HostFile& file)
{
    HostFileReport report;
    if (!file.IsStillAtItsPath())
    {
        // What is at the path now is another file; the one read is gone or renamed.
        report.problems.push_back("it was deleted, moved or replaced since this program read it");
        return report;
    }
    struct stat status
    {
    };
    if (::stat(file.GetPath().c_str(), &status) == 0)
        report.bytes = status.st_size;
    // Caught on its own, so that a changed file still has its contents checked.
    try
    {
        file.CheckUnchanged();
    }
    catch (const HostError&)
    {
        report.problems.push_back("another program changed it since this program read or saved it");
    }
    // A HostError from one check skips those after it; problems already found stay in the report.
    try
    {
        file.CheckContents();
        CheckStructure(file, report);
        CheckPayloads(file, report);
    }
    catch (const HostError& e)
    {
        report.problems.push_back(e.what());
    }
    return report;
}
} // namespace host
