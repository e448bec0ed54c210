/*
 * Reads and changes one shared folder by plain POSIX calls and reports a failed operation as an
 * exception that carries the file's name. A write goes through Stage, Move and Sync in that order,
 * and Replace strings the three together. The edited list takes a longer path: its bytes are read
 * up to a bound, split into lines, parsed to ids, merged with the new ones and handed to Replace.
 * No method here takes the Lock itself, so a caller holds one around any read and change that
 * belong together. The only state besides the path is two sets that keep repeated warnings out of
 * the log.
 */
#include "session/ContentFolder.h"

#include "session/api/ContentRecord.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <regex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::session
{
namespace
{
// Reads errno, so it has to run before any other call that may set it, such as the close of a file
// that failed.
std::string Problem()
{
    return std::strerror(errno);
}

// Close-on-exec matters for the lock: a child that inherited the descriptor would keep the folder
// locked after this process closed its own.
int OpenFolder(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Why an entry that is there is not read: it is not a regular file.
std::string NotARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    return S_ISLNK(mode) ? "Is a symbolic link" : "Is not a regular file";
}

// True for empty text as well; SuffixOf passes exactly 16 characters.
bool IsLowerHex(std::string_view text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Why a file is not read: it holds more than a read of it takes.
std::string LargerThan(std::size_t largest, uintmax_t size)
{
    return "Is larger than " + std::to_string(largest) + " bytes (" + std::to_string(size) + ")";
}
} // namespace

// Each Lock opens the folder anew, and flock treats separate opens as separate holders. A second
// Lock on the same folder in one thread would therefore wait for the first without end.
ContentFolder::Lock::Lock(const ContentFolder& folder, Missing missing)
{
    fd_ = OpenFolder(folder.path_);
    if (fd_ < 0 && errno == ENOENT && missing == Missing::Made)
    {
        std::error_code error;
        std::filesystem::create_directories(folder.path_, error);
        if (error)
            throw ContentFolderError({}, error.message());
        fd_ = OpenFolder(folder.path_);
    }
    if (fd_ < 0)
    {
        // errno is that of the last open. A folder that is missing again right after it was made
        // still throws, since only Ignored accepts its absence.
        if (errno == ENOENT && missing == Missing::Ignored)
            return;
        throw ContentFolderError({}, Problem());
    }
    while (::flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR)
        {
            // The text is taken before close can change errno. The descriptor is closed by hand
            // because a destructor does not run for an object whose constructor throws.
            const std::string problem = Problem();
            ::close(fd_);
            fd_ = -1;
            throw ContentFolderError({}, problem);
        }
}

ContentFolder::Lock::~Lock()
{
    // Closing the descriptor also releases the flock, so there is no separate unlock.
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> ContentFolder::Names() const
{
    std::vector<std::string> names;
    std::error_code error;
    // With an error code passed, a folder that cannot be opened gives the end iterator, so the
    // loop does not run and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
        names.push_back(entry.path().filename().string());
    return names;
}

ContentFolder::Kind ContentFolder::KindOf(const std::string& name) const
{
    struct stat status
    {
    };
    // Only ENOENT counts as missing. Any other failure gives Other, so that a caller does not take
    // an entry it could not look at for a free name.
    if (::lstat((path_ / name).c_str(), &status) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    return S_ISREG(status.st_mode) ? Kind::RegularFile : Kind::Other;
}

std::optional<std::string> ContentFolder::Read(const std::string& name, std::size_t largest) const
{
    // Looked at before it is opened (a device is never opened), and opened so that what is
    // there by then is never waited on nor followed either.
    struct stat status
    {
    };
    if (::lstat((path_ / name).c_str(), &status) != 0)
    {
        if (errno == ENOENT)
            return std::nullopt;
        throw ContentFolderError(name, Problem());
    }
    if (!S_ISREG(status.st_mode))
        throw ContentFolderError(name, NotARegularFile(status.st_mode));
    const int fd = ::open((path_ / name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        // The file can be removed between the lstat and the open; that too is a missing file, not
        // an error.
        if (errno == ENOENT)
            return std::nullopt;
        // ELOOP is what O_NOFOLLOW gives when a link has taken the file's place since the lstat.
        throw ContentFolderError(name, errno == ELOOP ? NotARegularFile(S_IFLNK) : Problem());
    }
    // The check is repeated on the descriptor, since the name may stand for another entry by now;
    // from here on a rename cannot change what is read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(fd);
        throw ContentFolderError(name, NotARegularFile(status.st_mode));
    }
    // Its size says it before a byte is read (a sparse file costs nothing to make).
    if (static_cast<uintmax_t>(status.st_size) > largest)
    {
        ::close(fd);
        throw ContentFolderTooLarge(name, LargerThan(largest, static_cast<uintmax_t>(status.st_size)));
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;)
    {
        // Grown since it was looked at.
        if (bytes.size() > largest)
        {
            ::close(fd);
            throw ContentFolderTooLarge(name, LargerThan(largest, bytes.size()));
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            const std::string problem = Problem();
            ::close(fd);
            throw ContentFolderError(name, problem);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// Errors carry the name of the final file, not of the temporary, as that is the one the caller
// knows.
std::string ContentFolder::Stage(const std::string& name, const std::string& bytes,
                                 const std::string& suffix) const
{
    const std::string staged = name + kTemporaryMark + suffix;
    const std::filesystem::path path = path_ / staged;
    // O_EXCL makes an existing entry of that name, even a link, a failure instead of something to
    // write into. The umask narrows 0666 for a new file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ContentFolderError(name, Problem());
    // A file written again keeps the permissions it had (a link's target lends it none).
    struct stat kept
    {
    };
    // True at once when there is no regular file to take permissions from; otherwise true only if
    // fchmod succeeds. fchmod is not subject to the umask, so the old bits are carried over
    // exactly.
    bool written = ::lstat((path_ / name).c_str(), &kept) != 0 || !S_ISREG(kept.st_mode) ||
                   ::fchmod(fd, kept.st_mode & 07777) == 0;
    // write may take fewer bytes than asked, so `done` moves on by what was taken. A result of 0
    // counts as a failure, or the loop could spin forever.
    for (std::size_t done = 0; written && done < bytes.size();)
    {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += written ? static_cast<std::size_t>(put) : 0;
    }
    // The data is synced before the caller renames the file, or a crash could leave the final name
    // on a file whose bytes never reached the disk.
    written = written && ::fsync(fd) == 0;
    const std::string problem = written ? std::string() : Problem();
    // close stands first so that it runs even when the write has already failed.
    written = ::close(fd) == 0 && written;
    if (!written)
    {
        ::unlink(path.c_str());
        throw ContentFolderError(name, problem.empty() ? Problem() : problem);
    }
    return staged;
}

void ContentFolder::Move(const std::string& from, const std::string& to) const
{
    if (::rename((path_ / from).c_str(), (path_ / to).c_str()) != 0)
        throw ContentFolderError(to, Problem());
}

// Only the move needs cleaning up after, since Stage removes its own temporary when it throws.
void ContentFolder::Replace(const std::string& name, const std::string& bytes) const
{
    const std::string staged = Stage(name, bytes, NewSuffix());
    try
    {
        Move(staged, name);
    }
    catch (const ContentFolderError&)
    {
        Remove(staged);
        throw;
    }
    Sync();
}

bool ContentFolder::Remove(const std::string& name) const
{
    // unlink removes a link itself, not its target, and does not remove a directory.
    return ::unlink((path_ / name).c_str()) == 0 || errno == ENOENT;
}

// Syncing the folder is what makes its entries durable; syncing a file covers only that file.
// Failure is not reported to the caller.
void ContentFolder::Sync() const
{
    const int fd = OpenFolder(path_);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::set<int32_t> ContentFolder::ReadEditedList() const
{
    std::set<int32_t> listed;
    if (const std::optional<std::string> bytes = ReadEditedBytes())
        ReadEditedLines(ContentFolderList(*bytes), listed);
    return listed;
}

// The two empty results differ for ListEdited: none makes it return without writing, while an
// empty string lets it go on and write a list. The too-large handler has to come first, as its
// type derives from the other.
std::optional<std::string> ContentFolder::ReadEditedBytes() const
{
    try
    {
        return Read(kEditedList, kLargestList).value_or(std::string());
    }
    catch (const ContentFolderTooLarge& e)
    {
        LeftAlone(kEditedList, std::string(e.what()) +
                                   ": the entities edited meanwhile count as edited in this session only");
        return std::nullopt;
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder: {} cannot be read: {}", kEditedList,
                                     e.what());
        return std::string();
    }
}

// The lines returned are views into the list and into the bytes it was built from, so both must
// outlive them. Blank lines go into neither result and are thus dropped when the list is written
// again.
std::vector<ContentFolderList::Line> ContentFolder::ReadEditedLines(const ContentFolderList& list,
                                                                    std::set<int32_t>& listed) const
{
    std::vector<std::string_view> refused;
    std::vector<ContentFolderList::Line> unread;
    for (const ContentFolderList::Line& line : list.Lines())
    {
        const std::string_view read = Trimmed(line.text);
        if (const std::optional<int32_t> id = ReadId(read))
            listed.insert(*id);
        else if (!read.empty())
        {
            refused.push_back(line.text);
            unread.push_back(line);
        }
    }
    LogUnread(kEditedList, refused, "an entity");
    return unread;
}

// This reads, merges and rewrites, so without a Lock held around it another program's additions in
// between would be lost.
void ContentFolder::ListEdited(const std::set<int32_t>& entities) const
{
    const std::optional<std::string> bytes = ReadEditedBytes();
    if (!bytes)
        return;
    const ContentFolderList list(*bytes);
    std::set<int32_t> listed;
    const std::vector<ContentFolderList::Line> unread = ReadEditedLines(list, listed);
    const std::size_t before = listed.size();
    listed.insert(entities.begin(), entities.end());
    // Equal sizes mean every entity was listed already: with 3 and 7 in the file, adding 7 keeps
    // the size at 2 and returns, while adding 7 and 9 makes it 3 and writes. A missing file is
    // created even when there is nothing to add.
    if (listed.size() == before && KindOf(kEditedList) != Kind::Missing)
        return;
    std::string text;
    // The set gives ascending ids without duplicates, here "3\n7\n9\n".
    for (int32_t entity : listed)
        text += std::to_string(entity) + "\n";
    // What is not read may be read by another build, or by the user: it stays as it stands.
    Replace(kEditedList, list.Written(text, unread));
}

// The file's name alone is the key, so a later call with another reason for the same file logs
// nothing.
void ContentFolder::LeftAlone(const std::string& name, const std::string& why) const
{
    // Every look at the folder meets the file again: said once.
    if (leftAlone_.insert(name).second)
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {} is left alone: {}", path_.string(),
                                     Shown(name), why);
}

void ContentFolder::LogUnread(const std::string& name, const std::vector<std::string_view>& unread,
                              const std::string& expected) const
{
    if (unread.empty())
        return;
    // One line of the log however many lines are refused, and that once: every look at the folder
    // reads the list again.
    const std::string quoted = Quoted(unread.front());
    // The key holds the quoted form, so long lines that differ only after the cut count as the
    // same line.
    if (!unread_.insert(name + "\n" + quoted).second)
        return;
    const std::size_t more = unread.size() - 1;
    const std::string others = more == 0   ? std::string()
                               : more == 1 ? " (nor is 1 more of its lines)"
                                           : " (nor are " + std::to_string(more) + " more of its lines)";
    Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {} lists \"{}\", not {}{}; {} kept as {}",
                                 path_.string(), Shown(name), quoted, expected, others,
                                 more == 0 ? "it is" : "they are", more == 0 ? "it stands" : "they stand");
}

std::string ContentFolder::NewSuffix()
{
    static std::mt19937_64 random{std::random_device{}()};
    static const char* const digits = "0123456789abcdef";
    std::string suffix;
    // Takes 4 bits a round, lowest first, and goes by length, not by value, so zeros are kept:
    // 0x2f gives "f2" and fourteen zeros. SuffixOf relies on the fixed 16 digits.
    for (uint64_t value = random(); suffix.size() < 16; value >>= 4)
        suffix += digits[value & 15];
    return suffix;
}

std::optional<std::string> ContentFolder::SuffixOf(const std::string& name)
{
    const std::size_t mark = std::strlen(kTemporaryMark);
    constexpr std::size_t kSuffix = 16;
    // The length test comes first because the subtraction would wrap for a short name; it also
    // demands at least one character before the mark. "edited.txt_temp" with 16 digits has 31
    // characters, so the mark is looked for at 10.
    if (name.size() <= mark + kSuffix ||
        name.compare(name.size() - kSuffix - mark, mark, kTemporaryMark) != 0)
        return std::nullopt;
    const std::string suffix = name.substr(name.size() - kSuffix);
    if (!IsLowerHex(suffix))
        return std::nullopt;
    return suffix;
}

bool ContentFolder::IsEarlierBuildsTemporary(const std::string& name)
{
    // Earlier builds wrote through JUCE's TemporaryFile: "<stem>_temp<a random 32-bit number in
    // lower-case hex, without leading zeros>.<extension>". A shorter tail than 8 digits (one such
    // name in 16) is as likely a name of the user's own ("EI-12_tempcafe.xml"), which stays.
    static const std::regex earlier(
        R"((EI-([0-9]+)_temp[1-9a-f][0-9a-f]{7}\.(xml|xsd))|(edited_temp[1-9a-f][0-9a-f]{7}\.txt))");
    std::smatch match;
    if (!std::regex_match(name, match, earlier))
        return false;
    // Group 4 is the edited list's temporary. For the others the final name is rebuilt and must be
    // valid: "EI-12_temp1a2b3c4d.xml" gives "EI-12.xml" and passes, while
    // "EI-012_temp1a2b3c4d.xml" does not.
    return match[4].matched || EntityOfFile("EI-" + match[2].str() + "." + match[3].str()).has_value();
}

std::optional<int32_t> ContentFolder::ReadId(std::string_view text)
{
    const std::optional<int64_t> id = ReadDecimalId(text);
    // Compared while still 64 bits wide, before the cast narrows it.
    if (!id || *id > kLargestNodeId)
        return std::nullopt;
    return static_cast<int32_t>(*id);
}

std::optional<int32_t> ContentFolder::EntityOfFile(const std::string& name)
{
    constexpr std::string_view kPrefix = "EI-";
    const std::size_t dot = name.rfind('.');
    if (!name.starts_with(kPrefix) || dot == std::string::npos)
        return std::nullopt;
    const std::string_view extension = std::string_view(name).substr(dot);
    const std::optional<int32_t> id =
        ReadId(std::string_view(name).substr(kPrefix.size(), dot - kPrefix.size()));
    // Writing the name again from the id and comparing leaves one spelling for each id and
    // extension: "EI-007.xml" is refused because 7 gives "EI-7.xml".
    if (!id || (extension != ".xml" && extension != ".xsd") ||
        name != std::string(kPrefix) + std::to_string(*id) + std::string(extension))
        return std::nullopt;
    return id;
}

std::string ContentFolder::Shown(std::string_view bytes)
{
    std::wstring text = Utf8ToWide(bytes);
    // Line feeds and tabs are replaced too, so a strange file name cannot split a log message into
    // several lines.
    for (wchar_t& c : text)
        if (c < 0x20 || c == 0x7F)
            c = 0xFFFD;
    return WideToUtf8(text);
}

std::string ContentFolder::Quoted(std::string_view line)
{
    if (line.size() <= kQuotedBytes)
        return Shown(line);
    // Cut before a character, never inside one.
    std::size_t cut = kQuotedBytes;
    // A UTF-8 character has at most three continuation bytes, so the cut moves back from 120 to
    // 117 at the furthest, even in bytes that are not UTF-8. A three-byte character starting at
    // 119 moves it to 119 and is left out whole.
    while (cut + 3 > kQuotedBytes && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return Shown(line.substr(0, cut)) + "\xE2\x80\xA6"; // …
}

std::string_view ContentFolder::Trimmed(std::string_view line)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // Marks and blanks are taken off in one loop because they may alternate, as in a mark, a space
    // and another mark before the id.
    for (;;)
        if (line.starts_with(kMark))
            line.remove_prefix(kMark.size());
        else if (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        else
            break;
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}
} // namespace tarvo::session
