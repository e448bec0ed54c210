#pragma once
// The session's content folder on disk, which the sessions of every program on one home share. It
// is changed only under its lock (an advisory lock on the folder itself, held for a few file
// operations at a time), and a file is written whole beside its place ("<name>_temp<suffix>"),
// synced, then renamed into it: a reader finds each file as one write left it. The folder also
// keeps "edited.txt", the entities whose content in it was edited (one id a line).
//
// What the folder holds is outside input (other programs, other builds, sync tools and the user
// write there): a name is looked at itself, never through a link, and only a regular file is ever
// read, opened so that a FIFO never holds the reader. The folder's own lists are read only up to a
// bound far above what they hold, each line in its own form (ContentFolderList); a line may begin
// with UTF-8 marks and blanks and have blanks around its fields; a line that still cannot be read
// is kept as it stands when its list is written again, and is quoted in part.

#include "session/ContentFolderList.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::session
{
// A file operation of the content folder that failed, in the system's words; the name of the
// file it was about.
class ContentFolderError : public std::runtime_error
{
public:
    ContentFolderError(std::string name, const std::string& problem)
        : std::runtime_error(problem), name_(std::move(name))
    {
    }
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// A file larger than a read of it allows: not read at all.
class ContentFolderTooLarge : public ContentFolderError
{
public:
    using ContentFolderError::ContentFolderError;
};

class ContentFolder
{
public:
    static constexpr const char* kEditedList = "edited.txt";
    // What a name carries between a file's name and the suffix of its temporary.
    static constexpr const char* kTemporaryMark = "_temp";
    // The most of the ledger or of "edited.txt" that is read: a line an entity, a few bytes each,
    // for every entity a home ever edits.
    static constexpr std::size_t kLargestList = std::size_t(16) << 20;

    explicit ContentFolder(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& Path() const { return path_; }

    // Held while the folder is looked at or changed; waits for another program's hold to end. A
    // missing folder is made when asked, else the lock holds nothing (Held is false). Throws
    // ContentFolderError when the folder cannot be made or opened.
    class Lock
    {
    public:
        enum class Missing
        {
            Ignored,
            Made
        };
        Lock(const ContentFolder& folder, Missing missing);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool Held() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };

    // The names of the folder's entries; none when it cannot be read.
    std::vector<std::string> Names() const;
    enum class Kind
    {
        Missing,
        RegularFile,
        Other // a folder, a link, a FIFO, ...
    };
    // What the folder holds under the name, the name itself looked at (a link is not followed).
    Kind KindOf(const std::string& name) const;
    // The file's bytes; none when there is no such file. Throws ContentFolderError when it cannot
    // be read or is not a regular file, ContentFolderTooLarge (reading none of it) when it holds
    // more bytes than `largest`.
    std::optional<std::string> Read(const std::string& name,
                                    std::size_t largest = std::numeric_limits<std::size_t>::max()) const;
    // Writes the bytes whole to "<name>_temp<suffix>" and syncs them; that file's name. Throws
    // ContentFolderError, leaving no such file.
    std::string Stage(const std::string& name, const std::string& bytes, const std::string& suffix) const;
    // Renames an entry into the name (replacing what is there). Throws ContentFolderError.
    void Move(const std::string& from, const std::string& to) const;
    // Stages the bytes under a suffix of their own and moves them into the name.
    void Replace(const std::string& name, const std::string& bytes) const;
    // Nothing happens for a name that is missing; false when it could not be removed.
    bool Remove(const std::string& name) const;
    // Makes the renames and removals so far last.
    void Sync() const;

    // The entities "edited.txt" lists; what is not an id is left out (and logged). A list larger
    // than kLargestList lists none.
    std::set<int32_t> ReadEditedList() const;
    // Adds the entities to "edited.txt" (written again only when that adds any, keeping the lines
    // that are not read). A list larger than kLargestList is left alone (logged). Throws
    // ContentFolderError.
    void ListEdited(const std::set<int32_t>& entities) const;
    // Logs, once for each file while this object lives, that the file is left alone and why.
    void LeftAlone(const std::string& name, const std::string& why) const;
    // Logs the lines of one of the folder's lists that are not `expected` in one line, the first
    // quoted and the others counted; once for each first line while this object lives.
    void LogUnread(const std::string& name, const std::vector<std::string_view>& unread,
                   const std::string& expected) const;

    // A suffix for a temporary that no other write uses (16 hexadecimal digits).
    static std::string NewSuffix();
    // The suffix of a temporary's name ("<name>_temp<suffix>"); none for a name that is not one.
    static std::optional<std::string> SuffixOf(const std::string& name);
    // Whether the name is what an earlier build's write of one of the folder's own files left
    // ("EI-<id>_temp<8 hex>.xml", "edited_temp<8 hex>.txt").
    static bool IsEarlierBuildsTemporary(const std::string& name);

    // An id as the folder's files write it: decimal digits read whole, up to the largest id; none
    // for any other text.
    static std::optional<int32_t> ReadId(std::string_view text);
    // The entity whose content ("EI-<id>.xml") or schema ("EI-<id>.xsd") the name is, spelled as
    // the folder's files are; none for any other name.
    static std::optional<int32_t> EntityOfFile(const std::string& name);
    // Bytes of the folder (a name, a line of its records) as text for a message: what is not UTF-8
    // or is a control character shows as U+FFFD.
    static std::string Shown(std::string_view bytes);
    // A line refused, for a message: its first kQuotedBytes shown so, "…" where it is cut.
    static constexpr std::size_t kQuotedBytes = 120;
    static std::string Quoted(std::string_view line);
    // A line of a list as it is read: without the UTF-8 marks (as some Windows tools write, once or
    // again at each save) and blanks (spaces, tabs) it begins with, nor the blanks it ends with.
    static std::string_view Trimmed(std::string_view line);
    // Whether the character is a blank between or around a line's fields.
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

private:
    // The bytes of "edited.txt": empty when it is missing or cannot be read (logged), none when it is
    // left alone (logged).
    std::optional<std::string> ReadEditedBytes() const;
    // The entities the list lists, added to `listed`; the lines that are not read (logged).
    std::vector<ContentFolderList::Line> ReadEditedLines(const ContentFolderList& list,
                                                         std::set<int32_t>& listed) const;

    std::filesystem::path path_;
    mutable std::set<std::string> leftAlone_; // the files logged as left alone
    mutable std::set<std::string> unread_;    // the lists' lines logged as not read, as quoted
};
} // namespace tarvo::session
