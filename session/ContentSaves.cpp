#include "session/ContentSaves.h"

#include "session/SessionStopPoints.h"

#include "common/Logger.h"

#include <cerrno>
#include <cstring>
#include <regex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarvo::session
{
namespace
{
constexpr const char* kFileLine = "file ";
constexpr const char* kEditedLine = "edited ";
// The last line: the document's path runs to the record's end (a path may hold a line break).
constexpr const char* kDocumentLine = "document ";

// A record file opened and locked for this program; closed (its lock given up) at the end.
class RecordLock
{
public:
    RecordLock(const std::filesystem::path& file, bool wait)
    {
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0)
            Release();
    }
    ~RecordLock() { Release(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
    bool Held() const { return fd_ >= 0; }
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

std::optional<ContentSaves::Save> ContentSaves::ParseRecord(const std::string& mark, const std::string& text)
{
    static const std::regex id(R"([0-9]{1,9})");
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
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.starts_with(kFileLine) && line.size() > std::strlen(kFileLine) &&
            line.find('/') == std::string::npos)
            save.files.emplace_back(line.substr(std::strlen(kFileLine)), std::string());
        else if (const std::string value = line.substr(std::min(line.size(), std::strlen(kEditedLine)));
                 line.starts_with(kEditedLine) && std::regex_match(value, id))
            save.edited.insert(std::stoi(value));
        else
            return std::nullopt;
    }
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
        if (std::filesystem::exists(folder_.Path() / Staged(name, save.mark)))
            folder_.Move(Staged(name, save.mark), name);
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

void ContentSaves::SettleCut(const std::function<bool(const Save&)>& written)
{
    for (const std::string& name : folder_.Names())
    {
        const std::optional<std::string> mark = MarkOf(name);
        if (!mark || held_.contains(*mark))
            continue;
        RecordLock lock(folder_.Path() / name, false);
        if (!lock.Held())
            continue;
        const std::optional<std::string> text = folder_.Read(name);
        const std::optional<Save> save = text ? ParseRecord(*mark, *text) : std::nullopt;
        if (!save)
        {
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} is not a save's record", name);
            folder_.Remove(name);
            continue;
        }
        const bool forward = written(*save);
        Logger::Instance().LogFormat(Logger::Info, "content folder: a cut save of {} goes {}",
                                     save->document.string(), forward ? "forward" : "back");
        if (forward)
            MoveForward(*save);
        else
            Discard(*save);
    }
}

std::set<std::string> ContentSaves::FilesInProgressElsewhere() const
{
    std::set<std::string> files;
    for (const std::string& name : folder_.Names())
    {
        const std::optional<std::string> mark = MarkOf(name);
        if (!mark || held_.contains(*mark) || RecordLock(folder_.Path() / name, false).Held())
            continue;
        const std::optional<std::string> text = folder_.Read(name);
        if (const std::optional<Save> save = text ? ParseRecord(*mark, *text) : std::nullopt)
            for (const auto& [file, bytes] : save->files)
                files.insert(file);
    }
    return files;
}

void ContentSaves::RemoveLeftOvers() const
{
    // A save's staged files stay as long as its record does.
    std::set<std::string> saves;
    const std::vector<std::string> names = folder_.Names();
    for (const std::string& name : names)
        if (const std::optional<std::string> mark = MarkOf(name))
            saves.insert(*mark);
    for (const std::string& name : names)
    {
        const std::optional<std::string> suffix = ContentFolder::SuffixOf(name);
        if (suffix && !saves.contains(*suffix) && !folder_.Remove(name))
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} cannot be removed", name);
    }
}
} // namespace tarvo::session
