/*
 * Deletes surplus versioned files from the local repository's folders. The public Purge methods
 * pair a folder with the callback that can read its file names and pass both to PurgeVersions.
 * That lists the files, finds the newest version, marks what is too old compared with it, then
 * marks the lowest versions above the permitted number, and only then deletes. The limits come
 * from the login session unless the caller supplies them.
 */
#include "commonVrell/orders/NorlaControlVersionUtil.h"

#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/TextConversions.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <set>
#include <typeinfo>

namespace fs = std::filesystem;

namespace
{
constexpr wchar_t kSeparator[] = L"-";

std::vector<std::wstring> Tokens(const std::wstring& stem)
{
    return SplitWideByChars(stem, kSeparator, 1, true);
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

time_t WriteTime(const fs::path& path)
{
    return GetLastWriteTime(path.string());
}

struct VersionedFile
{
    int32_t version = 0;
    fs::path path;
};

// The repository of the logged-in user; none when the login name cannot name a folder.
std::optional<KivraRepositorioLocal> Repository()
{
    try
    {
        return KivraRepositorioLocal::ForCurrentUser();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "No repository to prune: {}", e.what());
        return std::nullopt;
    }
}
} // namespace

// Accepts any document; a derived callback can narrow this. The id passed in is the one the
// callback was built with, because ParseToken does not read an id from the name.
bool NorlaControlVersionUtil::Callback::Matches(int32_t) const
{
    return true;
}

bool NorlaControlVersionUtil::Callback::ParseToken(const std::wstring& stem, std::size_t fromEnd,
                                                   int32_t& version, int32_t& docId) const
{
    const std::vector<std::wstring> tokens = Tokens(stem);
    // Keeps the index below from wrapping around: a stem with one token has no second-to-last.
    if (tokens.size() < fromEnd)
        return false;
    // For Portada-V7-2 and fromEnd 2 there are three tokens, so index 1 gives V7, which becomes 7
    // once the V is gone.
    std::wstring token = tokens[tokens.size() - fromEnd];
    std::erase_if(token, [](wchar_t c) { return c == L'V' || c == L'v'; });
    try
    {
        version = WideToInt(token, "C");
    }
    catch (const std::bad_cast&)
    {
        // A token that is not a number means the stem carries no version, so the file is left out
        // of the pruning.
        return false;
    }
    docId = docId_;
    return true;
}

bool NorlaControlVersionUtil::OneParamCallback::Parse(const std::wstring& stem, int32_t& version,
                                                      int32_t& docId) const
{
    return ParseToken(stem, 1, version, docId);
}

bool NorlaControlVersionUtil::ThreeParamCallback::Parse(const std::wstring& stem, int32_t& version,
                                                        int32_t& docId) const
{
    return ParseToken(stem, 2, version, docId);
}

bool NorlaControlVersionUtil::BackupCounterCallback::Parse(const std::wstring& stem, int32_t& version,
                                                           int32_t& docId) const
{
    int32_t ignored = 0;
    if (ThreeParamCallback(docId_).Parse(stem, ignored, ignored))
        return false; // a document version: the backups of that version count as one
    // In p3(00012)-2 the second-to-last token is no number, so the check above lets it through and
    // the last token gives 2. The last token must be plain digits: Portada-V7 would otherwise read
    // as backup 7, although V7 is a document version.
    const std::vector<std::wstring> tokens = Tokens(stem);
    if (tokens.size() < 2 || tokens.back().empty() ||
        !std::all_of(tokens.back().begin(), tokens.back().end(),
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    return ParseToken(stem, 1, version, docId);
}

NorlaControlVersionUtil::Limits NorlaControlVersionUtil::Limits::FromLogin()
{
    const TarvoLoginData& login = TarvoLoginData::Instance();
    return {login.GetMaxVersions(), login.GetMaxVersionAgeDays()};
}

void NorlaControlVersionUtil::PurgePageCopies(int32_t docId)
{
    const auto repository = Repository();
    if (!repository)
        return;
    const std::wstring folder = repository->GetCopiasPaginasPath(docId);
    // Two separate passes over one folder: the second callback refuses each stem the first can
    // read, so document versions and backup counters are never ranked against each other.
    PurgeVersions(folder, ThreeParamCallback(docId), L".indd");
    PurgeVersions(folder, BackupCounterCallback(docId), L".indd");
}

void NorlaControlVersionUtil::PurgeDocStylesVersions(int32_t stylesDocId)
{
    const auto repository = Repository();
    if (!repository)
        return;
    // The two folders are pruned separately, so each keeps its own newest version however the
    // other stands.
    PurgeVersions(repository->GetDocStylesPath(stylesDocId), OneParamCallback(stylesDocId), L".indd");
    PurgeVersions(repository->GetCopiasDocStylesPath(stylesDocId), OneParamCallback(stylesDocId), L".indd");
}

void NorlaControlVersionUtil::PurgeLibraryVersions(int32_t libraryId)
{
    const auto repository = Repository();
    if (!repository)
        return;
    PurgeVersions(repository->GetLibrariesPath(libraryId), OneParamCallback(libraryId), L".indl");
    PurgeVersions(repository->GetCopiasLibrariesPath(libraryId), OneParamCallback(libraryId), L".indl");
}

void NorlaControlVersionUtil::PurgeVersions(const std::wstring& folder, const Callback& callback,
                                            const std::wstring& extension)
{
    PurgeVersions(folder, callback, extension, Limits::FromLogin());
}

// The newest version's file survives under either limit: its age against itself is 0, and it holds
// the highest version number, while surplus versions are taken from the lowest up.
void NorlaControlVersionUtil::PurgeVersions(const std::wstring& folder, const Callback& callback,
                                            const std::wstring& extension, const Limits& limits)
{
    // A negative limit from the session counts as none rather than as "keep nothing".
    if (limits.maxVersions <= 0 && limits.maxAgeDays <= 0)
        return;
    std::vector<fs::path> listed;
    try
    {
        ListFiles(folder, listed, extension);
    }
    catch (const fs::filesystem_error& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Cannot list {}: {}", e.path1().string(), e.what());
        return;
    }

    std::vector<VersionedFile> kept;
    const VersionedFile* newest = nullptr;
    for (const fs::path& path : listed)
    {
        if (!IsRegularFile(path))
            continue;
        int32_t version = 0, docId = 0;
        if (!callback.Parse(PathToWide(path.stem()), version, docId) || !callback.Matches(docId))
            continue;
        kept.push_back({version, path});
    }
    // A loop of its own, because the pointer goes into the vector, which must not grow any more.
    // With equal versions the later path wins, as the list is sorted.
    for (const VersionedFile& file : kept)
        if (newest == nullptr || file.version >= newest->version)
            newest = &file;
    if (newest == nullptr)
        return;
    // Age counts from the newest version and not from today, so a document untouched for a year
    // does not lose its copies for that alone.
    const time_t reference = WriteTime(newest->path);

    std::vector<fs::path> marked;
    std::map<int32_t, std::vector<fs::path>> byVersion;
    for (const VersionedFile& file : kept)
    {
        // The limit itself is still allowed: with 30 days, a file 30 whole days older stays and
        // one of 31 goes. Files written after the reference give no positive age and stay.
        if (limits.maxAgeDays > 0 && FileAgeDays(PathToWide(file.path), reference) > limits.maxAgeDays)
        {
            marked.push_back(file.path);
            continue;
        }
        byVersion[file.version].push_back(file.path);
    }
    // Counts distinct versions left after the age check, not files. With a limit of 2 and files of
    // versions 5, 6, 7 and 7 there are three versions, so the surplus is 1 and version 5 goes,
    // while both files of 7 stay.
    if (limits.maxVersions > 0 && byVersion.size() > static_cast<std::size_t>(limits.maxVersions))
    {
        std::size_t surplus = byVersion.size() - static_cast<std::size_t>(limits.maxVersions);
        // The map is ordered by version, so the walk starts at the oldest.
        for (auto it = byVersion.begin(); surplus > 0; ++it, --surplus)
            marked.insert(marked.end(), it->second.begin(), it->second.end());
    }

    std::set<fs::path> removed;
    for (const fs::path& path : marked)
    {
        if (!removed.insert(path).second)
            continue;
        std::error_code error;
        if (fs::exists(path, error))
            fs::remove(path, error); // a file that cannot go stays for the next check-in
    }
}

void NorlaControlVersionUtil::ListFiles(const std::wstring& folder, std::vector<fs::path>& files,
                                        const std::wstring& extension)
{
    files.clear();
    const fs::path path = WideToPath(folder);
    const fs::path wanted = WideToPath(extension);
    // A folder that does not exist yet gives an empty list, and pruning then has nothing to do.
    if (!fs::is_directory(path))
        return;
    for (const auto& entry : fs::directory_iterator(path))
        if (extension.empty() || entry.path().extension() == wanted)
            files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the choice between files of equal
    // version repeatable.
    std::sort(files.begin(), files.end());
}

int NorlaControlVersionUtil::FileAgeDays(const std::wstring& file, const time_t& reference)
{
    const fs::path path = WideToPath(file);
    if (!fs::exists(path))
        return 0;
    // 86400 seconds make a day and the division drops the rest: 36 hours, or 129600 seconds, count
    // as 1.
    return static_cast<int>((reference - GetLastWriteTime(path.string())) / 86400);
}
