// Pruning of versioned copies: version names, limits by count and by age over real files, and the
// repository folders each kind of document is pruned in.

#include "commonVrell/orders/NorlaControlVersionUtil.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Session.h"
#include "session/TarvoSession.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace
{
using Util = NorlaControlVersionUtil;
// A fixed instant instead of the current time, so the ages in these tests come out the same
// whenever they run.
constexpr time_t kNewest = 1714953600;
constexpr time_t kDay = 86400;

// Goes through system_clock because last_write_time takes a file_clock time, whose epoch is left
// to each standard library. Call it after the file is written, since writing sets the time again.
void SetWriteTime(const fs::path& path, time_t when)
{
    fs::last_write_time(path,
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
}

// Turns the bool and the out parameters of Parse into one value that compares directly with a
// table column; nullopt means the stem was refused. The id check runs only for accepted stems and
// expects 77, so a callback passed here must be built with 77.
std::optional<int32_t> Parsed(const Util::Callback& callback, const std::wstring& stem)
{
    int32_t version = -1, docId = -1;
    if (!callback.Parse(stem, version, docId))
        return std::nullopt;
    EXPECT_EQ(docId, 77) << "the callback answers its own document id";
    return version;
}

// Returns a set because directory_iterator gives its entries in no fixed order. Subfolders are
// listed by name but not entered.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
} // namespace

TEST(NorlaControlVersionUtil, VersionsReadFromFileStems)
{
    const Util::OneParamCallback one(77);
    const Util::ThreeParamCallback three(77);
    const Util::BackupCounterCallback backup(77);
    // The same stems go to three parsers. The first takes the number of the last part that is not
    // empty, with or without V, so Portada-V7-2 gives 2. The second wants a V part followed by a
    // counter and gives 7 for that stem. The third takes the counter only where there is no V
    // part: p3(00012)-1 gives 1, p3(00012)-V1 nothing.
    const struct
    {
        const wchar_t* stem;
        std::optional<int32_t> one, three, backup;
    } cases[] = {
        {L"Estilos-V12", 12, std::nullopt, std::nullopt},
        {L"Estilos-v12", 12, std::nullopt, std::nullopt},
        {L"Estilos-12a", std::nullopt, std::nullopt, std::nullopt},
        {L"Estilos--V12-", 12, std::nullopt, std::nullopt},
        {L"Estilos-V12 ", 12, std::nullopt, std::nullopt},
        {L"Portada-V7-2", 2, 7, std::nullopt},
        {L"Portada-vV7-2", 2, 7, std::nullopt},
        {L"p3(00012)-1", 1, std::nullopt, 1},
        {L"p3(00012)-V1", 1, std::nullopt, std::nullopt},
        {L"12", 12, std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.stem));
        EXPECT_EQ(Parsed(one, c.stem), c.one);
        EXPECT_EQ(Parsed(three, c.stem), c.three);
        EXPECT_EQ(Parsed(backup, c.stem), c.backup);
    }
    EXPECT_TRUE(one.Matches(5)) << "any document id is accepted";
}

TEST(NorlaControlVersionUtil, PrunesByCountAndByAge)
{
    struct File
    {
        const char* name;
        // Negative for a file written after kNewest: -50 puts it fifty days later.
        int daysBeforeNewest;
    };
    const Util::OneParamCallback one(1);
    const Util::ThreeParamCallback three(1);
    const Util::BackupCounterCallback backup(1);
    // The count limit works on distinct versions, not on files: two allowed out of 5, 6 and 7
    // leaves the three files of 6 and 7. Backup counters compare as numbers, so the highest two of
    // 1, 2, 3 and 10 are 3 and 10; as text, 10 would sort before 2 and be pruned. In the row with
    // -50, measuring from the later E-V1 would make E-V2 fifty days old and remove it.
    const struct
    {
        const char* what;
        const Util::Callback& callback;
        // Versions to keep, then the greatest age in days; zero switches that limit off. {2, 0}
        // keeps two versions of any age.
        Util::Limits limits;
        std::vector<File> files;
        std::set<std::string> remaining;
    } cases[] = {
        {"no limits keep everything",
         one,
         {0, 0},
         {{"E-V1.indd", 400}, {"E-V2.indd", 0}},
         {"E-V1.indd", "E-V2.indd"}},
        {"two of versions 5, 6 and 7",
         one,
         {2, 0},
         {{"E-V5.indd", 3}, {"E-V6.indd", 2}, {"E-V7.indd", 0}},
         {"E-V6.indd", "E-V7.indd"}},
        {"every backup of the oldest version goes",
         three,
         {2, 0},
         {{"P-V5-1.indd", 5}, {"P-V5-2.indd", 4}, {"P-V6-1.indd", 3}, {"P-V7-1.indd", 1}, {"P-V7-2.indd", 0}},
         {"P-V6-1.indd", "P-V7-1.indd", "P-V7-2.indd"}},
        {"31 days is too old, 30 is not",
         one,
         {0, 30},
         {{"E-V1.indd", 31}, {"E-V2.indd", 30}, {"E-V3.indd", 0}},
         {"E-V2.indd", "E-V3.indd"}},
        {"the age counts from the highest version, not the newest file",
         one,
         {0, 30},
         {{"E-V1.indd", -50}, {"E-V2.indd", 0}},
         {"E-V1.indd", "E-V2.indd"}},
        {"a file too old is not counted among the versions",
         one,
         {2, 30},
         {{"E-V1.indd", 40}, {"E-V2.indd", 10}, {"E-V3.indd", 0}},
         {"E-V2.indd", "E-V3.indd"}},
        {"names without a version and other extensions stay",
         one,
         {1, 0},
         {{"E-V1.indd", 2}, {"E-V2.indd", 0}, {"E-V0.INDD", 5}, {"E-V0.indd.bak", 5}, {"notes-x.indd", 9}},
         {"E-V2.indd", "E-V0.INDD", "E-V0.indd.bak", "notes-x.indd"}},
        {"backups named without a version are never pruned by version",
         three,
         {1, 1},
         {{"p3(00012)-1.indd", 90}, {"p3(00012)-2.indd", 0}},
         {"p3(00012)-1.indd", "p3(00012)-2.indd"}},
        {"their backup counter stands for the version",
         backup,
         {2, 0},
         {{"p3(00012)-1.indd", 3},
          {"p3(00012)-2.indd", 2},
          {"p3(00012)-3.indd", 1},
          {"p3(00012)-10.indd", 0},
          {"P-V7-1.indd", 9}},
         {"p3(00012)-3.indd", "p3(00012)-10.indd", "P-V7-1.indd"}},
        {"and their age",
         backup,
         {0, 7},
         {{"p3(00012)-1.indd", 8}, {"p3(00012)-2.indd", 0}},
         {"p3(00012)-2.indd"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets its own folder, so files that survive one row cannot count as versions in
        // the next.
        TempFolder folder;
        for (const File& file : c.files)
        {
            WriteWholeFile(folder / file.name, file.name);
            SetWriteTime(folder / file.name, kNewest - file.daysBeforeNewest * kDay);
        }
        Util::PurgeVersions(PathToWide(folder.Path()), c.callback, L".indd", c.limits);
        EXPECT_EQ(Names(folder.Path()), c.remaining);
    }
}

TEST(NorlaControlVersionUtil, LeavesFoldersAndMissingFoldersAlone)
{
    TempFolder folder;
    // A folder that bears a version name. With one version allowed, E-V2 gives way to E-V3, while
    // this one stays although its number is the lowest.
    fs::create_directories(folder / "E-V1.indd");
    WriteWholeFile(folder / "E-V2.indd", "x");
    WriteWholeFile(folder / "E-V3.indd", "x");
    Util::PurgeVersions(PathToWide(folder.Path()), Util::OneParamCallback(1), L".indd", {1, 0});
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"E-V1.indd", "E-V3.indd"}));
    EXPECT_NO_THROW(
        Util::PurgeVersions(PathToWide(folder / "missing"), Util::OneParamCallback(1), L".indd", {1, 1}));
}

TEST(NorlaControlVersionUtil, ListsByExactExtensionInPathOrder)
{
    TempFolder folder;
    for (const char* name : {"b.indd", "a.INDD", "a.indd.bak", "a.indd", "notes.txt"})
        WriteWholeFile(folder / name, "x");
    WriteWholeFile(folder / "sub" / "c.indd", "x");

    // The entry put in beforehand must be gone after the call: ListFiles replaces the contents of
    // the vector and does not append.
    std::vector<fs::path> files = {"stale"};
    Util::ListFiles(PathToWide(folder.Path()), files, L".indd");
    EXPECT_EQ(files, (std::vector<fs::path>{folder / "a.indd", folder / "b.indd"}));

    Util::ListFiles(PathToWide(folder.Path()), files, L"");
    // Five files were written straight into the folder, so the sixth entry comes from sub.
    EXPECT_EQ(files.size(), 6u);
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));

    // The vector still holds six entries here, so an empty result shows that a missing folder
    // clears it too.
    Util::ListFiles(PathToWide(folder / "missing"), files, L".indd");
    EXPECT_TRUE(files.empty());
}

TEST(NorlaControlVersionUtil, AgeInWholeDays)
{
    TempFolder folder;
    const fs::path file = folder / "p1(00001).indd";
    WriteWholeFile(file, "x");
    // Three and a half days, or 302400 seconds. Part days are cut off, not rounded, so the age is
    // 3 and not 4.
    SetWriteTime(file, kNewest - 3 * kDay - kDay / 2);
    EXPECT_EQ(Util::FileAgeDays(PathToWide(file), kNewest), 3);
    EXPECT_EQ(Util::FileAgeDays(PathToWide(folder / "missing"), kNewest), 0);
}

namespace
{
// The login session supplies the limits and names the repository.
class RepositoryPruning : public testing::Test
{
protected:
    RepositoryPruning()
    {
        tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
        settings.loginName = L"poda";
        settings.maxVersions = 1;
        tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvo_->Register(session_.GetWorkspace());
        TarvoLoginData::Instance().Attach();
        // Taken last, once the session is registered and the login data attached, because the path
        // ends in the login name.
        root_ = WideToPath(KivraRepositorioLocal::ForCurrentUser().GetRoot());
    }
    ~RepositoryPruning() override
    {
        TarvoLoginData::Instance().Detach();
        // The repository is a real folder that outlives the test, so it is deleted here to keep
        // its files out of the next one.
        fs::remove_all(root_);
    }

    void Write(const fs::path& relative, time_t when)
    {
        WriteWholeFile(root_ / relative, "x");
        SetWriteTime(root_ / relative, when);
    }

    // Declaration order matters: context_ is built from session_, and tarvo_, registered in the
    // workspace of session_, is destroyed before it.
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    fs::path root_;
};
} // namespace

TEST_F(RepositoryPruning, EachKindInItsFoldersWithTheSessionsLimits)
{
    ASSERT_EQ(root_.filename(), "poda");
    // One version is allowed. In folder 12 both backups of V2 stay and V1 goes, while the p1
    // copies are pruned separately by their counter. Page 13 is not asked for and keeps both
    // versions. Files with the other kind's extension stay.
    const struct
    {
        const char* folder;
        std::set<std::string> pruned, kept;
    } cases[] = {
        {"Copias/Paginas/12",
         {"a-V1-1.indd", "p1(00012)-1.indd"},
         {"a-V2-1.indd", "a-V2-2.indd", "p1(00012)-2.indd", "c-V1.indl"}},
        {"Copias/Paginas/13", {}, {"a-V1-1.indd", "a-V2-1.indd"}},
        {"DocStyles/200", {"b-V1.indd"}, {"b-V2.indd", "c-V1.indl"}},
        {"Copias/DocStyles/200", {"b-V1.indd"}, {"b-V2.indd"}},
        {"Libraries/1", {"c-V1.indl"}, {"c-V2.indl", "b-V1.indd"}},
        {"Copias/Libraries/1", {"c-V1.indl"}, {"c-V2.indl"}},
    };
    for (const auto& c : cases)
    {
        for (const std::string& name : c.pruned)
            Write(fs::path(c.folder) / name, kNewest - kDay);
        for (const std::string& name : c.kept)
            Write(fs::path(c.folder) / name, kNewest);
    }
    // All three run before any folder is checked, so a purge that reached into another kind's
    // folder would show.
    Util::PurgePageCopies(12);
    Util::PurgeDocStylesVersions(200);
    Util::PurgeLibraryVersions(1);
    for (const auto& c : cases)
        EXPECT_EQ(Names(root_ / c.folder), c.kept) << c.folder;
}
