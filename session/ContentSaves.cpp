#include "session/ContentSaves.h"

#include "session/SessionStopPoints.h"

#include "common/Logger.h"

#include <cerrno>
#include <cstring>
#include <regex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::session
{
namespace
{
constexpr const char* kFileLine = "file ";
constexpr const char* kEditedLine = "edited ";
// The last line: the document's path runs to the record's end (a path may hold a line break).
constexpr const char* kDocumentLine = "document ";
// The most of a record that is read: a line for each file and entity of one save, and a path.
constexpr std::size_t kLargestRecord = std::size_t(1) << 20;

// A record file opened and locked for this program; closed (its lock given up) at the end. What
// is not a regular file, or cannot be opened (another user's), is no record: it is never waited
// on nor followed.
class RecordLock
{
public:
    enum class State
    {
        Held,
        HeldElsewhere, // or gone
        NotARecord
    };

    RecordLock(const std::filesystem::path& file, bool wait)
    {
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        struct stat status
        {
        };
        if (fd_ < 0)
        {
            // Gone meanwhile, else a link or what this user may not open.
            if (errno != ENOENT)
                state_ = State::NotARecord;
            if (errno != ENOENT && errno != ELOOP)
                why_ = std::strerror(errno);
        }
        else if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
            state_ = State::NotARecord;
        else if (::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            state_ = State::Held;
        if (state_ != State::Held)
            Release();
    }
    ~RecordLock() { Release(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    State GetState() const { return state_; }
    // Why it is no record.
    const std::string& Why() const { return why_; }
    bool Held() const { return state_ == State::Held; }
    // The descriptor, kept open (and the lock held) by the caller from now on.
    int Keep() { return std::exchange(fd_, -1); }

private:
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    State state_ = State::HeldElsewhere;
    std::string why_ = "not a regular file";
};

std::string Staged(const std::string& name, const std::string& mark)
{
    return name + ContentFolder::kTemporaryMark + mark;
}
} // namespace

ContentSaves::~ContentSaves()
{
    for (const auto& [mark, fd] : locks_)
        ::close(fd);
}

std::string ContentSaves::RecordName(const std::string& mark)
{
    return "save-" + mark + ".pending";
}

std::optional<std::string> ContentSaves::MarkOf(const std::string& name)
{
    static const std::regex record(R"(save-([0-9a-f]{16})\.pending)");
    std::smatch match;
    if (!std::regex_match(name, match, record))
        return std::nullopt;
    return match[1].str();
}

std::string ContentSaves::RecordText(const Save& save) const
{
    std::string text;
    for (const auto& [name, bytes] : save.files)
        text += kFileLine + name + "\n";
    for (int32_t entity : save.edited)
        text += kEditedLine + std::to_string(entity) + "\n";
    return text + kDocumentLine + save.document.string();
}

std::optional<ContentSaves::Save> ContentSaves::ParseRecord(const std::string& mark, const std::string& text,
                                                            std::string& refused)
{
    Save save{mark, {}, {}, {}};
    std::size_t at = 0;
    while (at < text.size())
    {
        if (text.compare(at, std::strlen(kDocumentLine), kDocumentLine) == 0)
        {
            save.document = text.substr(at + std::strlen(kDocumentLine));
            return save;
        }
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // A save writes only its entities' content and schemas: a record naming any other file
        // (another name, a path, a name cut short by a NUL) is not one of its saves.
        if (line.starts_with(kFileLine) && ContentFolder::EntityOfFile(line.substr(std::strlen(kFileLine))))
            save.files.emplace_back(line.substr(std::strlen(kFileLine)), std::string());
        else if (const std::optional<int32_t> entity =
                     line.starts_with(kEditedLine)
                         ? ContentFolder::ReadId(std::string_view(line).substr(std::strlen(kEditedLine)))
                         : std::nullopt)
            save.edited.insert(*entity);
        else
        {
            refused = "\"" + ContentFolder::Quoted(line) + "\"";
            return std::nullopt;
        }
    }
    refused = "no document line";
    return std::nullopt;
}

void ContentSaves::Begin(Save save)
{
    const std::string record = RecordName(save.mark);
    std::vector<std::string> staged;
    try
    {
        for (const auto& [name, bytes] : save.files)
            staged.push_back(folder_.Stage(name, bytes, save.mark));
        const std::string written = folder_.Stage(record, RecordText(save), save.mark);
        staged.push_back(written);
        // Locked before it takes its name: no other program finds it without its holder.
        RecordLock lock(folder_.Path() / written, true);
        if (!lock.Held())
            throw ContentFolderError(record, std::strerror(errno));
        folder_.Move(written, record);
        staged.pop_back();
        folder_.Sync();
        locks_[save.mark] = lock.Keep();
    }
    catch (const ContentFolderError&)
    {
        for (const std::string& name : staged)
            folder_.Remove(name);
        throw;
    }
    // The bytes are in the folder now.
    for (auto& file : save.files)
        file.second.clear();
    held_.emplace(save.mark, std::move(save));
}

void ContentSaves::Forward(const std::string& mark)
{
    const auto found = held_.find(mark);
    if (found == held_.end())
        return;
    MoveForward(found->second);
    ::close(locks_[mark]);
    locks_.erase(mark);
    held_.erase(found);
}

void ContentSaves::Back(const std::string& mark)
{
    const auto found = held_.find(mark);
    if (found == held_.end())
        return;
    Discard(found->second);
    ::close(locks_[mark]);
    locks_.erase(mark);
    held_.erase(found);
}

void ContentSaves::MoveForward(const Save& save) const
{
    for (const auto& [name, bytes] : save.files)
    {
        const std::string staged = Staged(name, save.mark);
        // Only a file this save wrote goes into place: never a link nor anything else found there.
        const ContentFolder::Kind kind = folder_.KindOf(staged);
        if (kind == ContentFolder::Kind::RegularFile)
            folder_.Move(staged, name);
        else if (kind == ContentFolder::Kind::Other)
            Logger::Instance().LogFormat(Logger::Warn,
                                         "content folder: {} is not a regular file: it does not go into {}",
                                         staged, name);
    }
    folder_.Sync();
    StopHereWhenAsked("content-written");
    folder_.ListEdited(save.edited);
    folder_.Remove(RecordName(save.mark));
    folder_.Sync();
}

void ContentSaves::Discard(const Save& save) const
{
    for (const auto& [name, bytes] : save.files)
        folder_.Remove(Staged(name, save.mark));
    folder_.Remove(RecordName(save.mark));
    folder_.Sync();
}

std::optional<ContentSaves::Save> ContentSaves::ReadRecord(const std::string& name, const std::string& mark)
{
    std::string refused;
    std::optional<Save> save;
    try
    {
        const std::optional<std::string> text = folder_.Read(name, kLargestRecord);
        if (!text)
            return std::nullopt;
        save = ParseRecord(mark, *text, refused);
    }
    catch (const ContentFolderError& e)
    {
        refused = e.what();
    }
    if (!save)
        LeftAlone(name, refused);
    return save;
}

void ContentSaves::LeftAlone(const std::string& record, const std::string& why)
{
    // Said once a session: the record stays, and every look at the folder meets it again.
    if (leftAlone_.insert(record).second)
        Logger::Instance().LogFormat(Logger::Warn,
                                     "content folder {}: {} is not a record of a save ({}): it is left alone",
                                     folder_.Path().string(), record, why);
}

void ContentSaves::SettleCut(const std::function<bool(const Save&)>& written)
{
    for (const std::string& name : folder_.Names())
    {
        const std::optional<std::string> mark = MarkOf(name);
        if (!mark || held_.contains(*mark))
            continue;
        const RecordLock lock(folder_.Path() / name, false);
        if (lock.GetState() == RecordLock::State::NotARecord)
            LeftAlone(name, lock.Why());
        if (!lock.Held())
            continue;
        const std::optional<Save> save = ReadRecord(name, *mark);
        if (!save)
            continue;
        const bool forward = written(*save);
        Logger::Instance().LogFormat(Logger::Info, "content folder: a cut save of {} goes {}",
                                     ContentFolder::Shown(save->document.string()),
                                     forward ? "forward" : "back");
        try
        {
            if (forward)
                MoveForward(*save);
            else
                Discard(*save);
        }
        catch (const ContentFolderError& e)
        {
            // The record stays for the next look; the other records are settled meanwhile.
            Logger::Instance().LogFormat(Logger::Warn, "content folder: the cut save of {} waits: {}",
                                         ContentFolder::Shown(save->document.string()), e.what());
        }
    }
}

std::set<std::string> ContentSaves::FilesInProgressElsewhere() const
{
    std::set<std::string> files;
    for (const std::string& name : folder_.Names())
    {
        const std::optional<std::string> mark = MarkOf(name);
        if (!mark || held_.contains(*mark) ||
            RecordLock(folder_.Path() / name, false).GetState() != RecordLock::State::HeldElsewhere)
            continue;
        // A record that cannot be read names no file.
        std::optional<std::string> text;
        try
        {
            text = folder_.Read(name, kLargestRecord);
        }
        catch (const ContentFolderError&)
        {
            continue;
        }
        std::string refused;
        if (const std::optional<Save> save = text ? ParseRecord(*mark, *text, refused) : std::nullopt)
            for (const auto& [file, bytes] : save->files)
                files.insert(file);
    }
    return files;
}

void ContentSaves::RemoveLeftOvers() const
{
    // A save's staged files stay as long as its record does (also a record left alone).
    std::set<std::string> saves;
    const std::vector<std::string> names = folder_.Names();
    for (const std::string& name : names)
        if (const std::optional<std::string> mark = MarkOf(name);
            mark && folder_.KindOf(name) == ContentFolder::Kind::RegularFile)
            saves.insert(*mark);
    for (const std::string& name : names)
    {
        const std::optional<std::string> suffix = ContentFolder::SuffixOf(name);
        const bool earlier = !suffix && ContentFolder::IsEarlierBuildsTemporary(name);
        const bool leftOver = suffix ? !saves.contains(*suffix) : earlier;
        if (!leftOver)
            continue;
        // What goes is said: the folder is the user's too.
        if (folder_.Remove(name))
            Logger::Instance().LogFormat(
                Logger::Info, "content folder {}: {} is removed: {} cut write left it",
                folder_.Path().string(), ContentFolder::Shown(name), earlier ? "an earlier build's" : "a");
        else
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} cannot be removed",
                                         ContentFolder::Shown(name));
    }
}
} // namespace tarvo::session
