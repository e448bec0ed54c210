/*
 * Reads, holds and writes settings as INI text. Load splits lines into sections and pairs and
 * hands each pair to Store; the setters reach Store through Set, which splits the "SECTION.key"
 * address. The values sit in hash maps, so separate lists of sections and of keys per section
 * carry the order that ToText and Entries follow. One non-recursive lock guards it all: Find and
 * Store leave it to their caller, and calling a locking method while holding it would deadlock.
 * Saving builds the text under the lock and writes the file after releasing it.
 */
#include "common/IniSettingsFile.h"

#include "common/TextConversions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
// "\s" of the ECMAScript patterns the file format is defined by.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whole-line match of ^\s*\[([^\]]+)\]\s*$ (matched by hand: std::regex recurses per
// character and overflows the stack on very long lines).
bool MatchSection(std::string_view line, std::string_view& name)
{
    std::string_view text = Trim(line);
    // The shortest header is "[x]", three characters. Blanks outside the brackets are dropped,
    // those inside stay part of the name.
    if (text.size() < 3 || text.front() != '[' || text.back() != ']')
        return false;
    name = text.substr(1, text.size() - 2);
    // A ']' inside the name, as in "[a]b]", means no section; Load then tries the line as a pair.
    return name.find(']') == std::string_view::npos;
}

// Whole-line match of ^\s*([^=]+?)\s*=\s*(.*?)\s*$.
bool MatchKey(std::string_view line, std::string_view& key, std::string_view& value)
{
    // The first '=' splits, so a value may contain more: "url = a=b" gives key "url" and value
    // "a=b". A line that starts with '=' is no pair.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return false;
    const std::string_view head = line.substr(0, equals);
    key = Trim(head);
    if (key.empty()) // only blanks before '=': the lazy group still takes the last one
        key = head.substr(head.size() - 1);
    value = Trim(line.substr(equals + 1));
    // '.' matches no line terminator.
    return value.find_first_of("\r\n") == std::string_view::npos;
}

// Only the first dot splits: "A.b.c" is key "b.c" in section "A". Without a dot the section is the
// empty name, the same one Load uses before the first header.
std::pair<std::string, std::string> SplitKey(std::string_view key)
{
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos)
        return {std::string(), std::string(key)};
    return {std::string(key.substr(0, dot)), std::string(key.substr(dot + 1))};
}

// Writes the whole file under a temporary name in the same folder and moves it into
// place, so readers and a crash see either the old file or the new one, never a part.
// Returns 0, or the errno of the step that failed.
int ReplaceFile(const fs::path& path, const std::string& bytes)
{
    // Shared by all threads, so two saves at once in this process get different temporary names;
    // the process id keeps processes apart.
    static std::atomic<unsigned> counter{0};
    fs::path target = path;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) // write where the link points, keep the link
    {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec)
            target = resolved;
    }

    // rename cannot cross file systems, which is why the temporary file lies beside the resolved
    // target.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = target;
        temp.replace_filename(fmt::format(".{}.{}.{}.tmp", target.filename().string(), getpid(), counter++));
        // O_EXCL refuses a name that exists, so a leftover file is not overwritten; only that
        // refusal leads to another try, with the next counter value.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;

    // The first step that fails gives the reason.
    int error = 0;
    // Returns true on failure and keeps the first error, so that a later failing step does not
    // hide the cause. An errno of 0 becomes EIO, because 0 would read as success.
    const auto failed = [&error](bool ok)
    {
        if (!ok && error == 0)
            error = errno != 0 ? errno : EIO;
        return !ok;
    };
    // The rename puts a new file in the old one's place, so the old permission bits are copied
    // first; 07777 masks out the file type. With no old file, the mode from open stays.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0)
        failed(::fchmod(fd, old.st_mode & 07777) == 0);
    // write may take only part of the bytes: if 4 of 10 are taken, the next call offers the other
    // 6. EINTR means a signal came before anything was written, so the same call is repeated.
    for (std::size_t done = 0; error == 0 && done < bytes.size();)
    {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) // no room, and no reason given
            errno = ENOSPC;
        if (!failed(n > 0))
            done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (error == 0)
        failed(::fsync(fd) == 0);
    // Runs after an earlier failure too, so the descriptor is not leaked. close can report a late
    // write error, which must prevent the rename.
    failed(::close(fd) == 0);
    if (error == 0)
        failed(::rename(temp.c_str(), target.c_str()) == 0);
    // The cause is already in error, so the outcome of unlink is not looked at.
    if (error != 0)
        ::unlink(temp.c_str());
    return error;
}

// ReplaceFile, or the failure in words: "Cannot create file: PATH: REASON".
void WriteWhole(const fs::path& path, const std::string& bytes)
{
    if (const int error = ReplaceFile(path, bytes); error != 0)
        throw std::runtime_error("Cannot create file: " + path.string() + ": " + std::strerror(error));
}

// The file's bytes; none when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}
} // namespace

void IniSettingsFile::Load(const fs::path& path)
{
    // Held for the whole read, so other threads wait and do not see a half-loaded store. Clearing
    // comes before opening: if the file cannot be opened, the store is left empty.
    std::lock_guard lock(lock_);
    values_.clear();
    sectionOrder_.clear();
    keyOrder_.clear();

    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file: " + path.string());

    std::string section;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false)
    {
        std::string_view text = line;
        // A UTF-8 byte order mark left in place would keep a first-line "[Net]" from matching as a
        // section, or become part of the first key.
        if (first && text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        // Only a ';' or '#' in the first column makes a comment.
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        std::string_view name;
        std::string_view key;
        std::string_view value;
        // Sections are tried first, since "[a=b]" would match as a pair too. A line that is
        // neither is skipped. The '\r' of a CRLF ending goes with the trimmed blanks. The views
        // point into line, which the next getline overwrites, so the store gets copies.
        if (MatchSection(text, name))
            section = name;
        else if (MatchKey(text, key, value))
            Store(section, std::string(key), std::string(value));
    }
}

void IniSettingsFile::Save(const fs::path& path) const
{
    WriteWhole(path, ToText());
}

bool IniSettingsFile::SaveIfChanged(const fs::path& path) const
{
    const std::string text = ToText();
    // An unreadable file gives nullopt, which equals no string, so it counts as changed and is
    // written.
    if (ReadFile(path) == text)
        return false;
    WriteWhole(path, text);
    return true;
}

void IniSettingsFile::Clear()
{
    std::lock_guard lock(lock_);
    values_.clear();
    sectionOrder_.clear();
    keyOrder_.clear();
}

std::string IniSettingsFile::ToText() const
{
    std::lock_guard lock(lock_);
    std::string text;
    for (const std::string& name : sectionOrder_)
    {
        auto section = values_.find(name);
        if (section == values_.end())
            continue;
        if (!name.empty())
            text += "[" + name + "]\n";
        if (auto keys = keyOrder_.find(name); keys != keyOrder_.end())
        {
            for (const std::string& key : keys->second)
            {
                if (auto value = section->second.find(key); value != section->second.end())
                    text += key + "=" + value->second + "\n";
            }
        }
        // An empty line ends each section, and Load skips it: Net.port = 80 gives "[Net]",
        // "port=80" and an empty line.
        text += "\n";
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> IniSettingsFile::Entries() const
{
    std::lock_guard lock(lock_);
    // Filled with copies, so the caller can use the list after the lock is released.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : sectionOrder_)
    {
        auto section = values_.find(name);
        auto keys = keyOrder_.find(name);
        if (section == values_.end() || keys == keyOrder_.end())
            continue;
        for (const std::string& key : keys->second)
        {
            if (auto value = section->second.find(key); value != section->second.end())
                entries.emplace_back(name.empty() ? key : name + "." + key, value->second);
        }
    }
    return entries;
}

// The pointer leads into values_, so it may be used only while the caller still holds the lock; a
// later change can overwrite or free the string.
const std::string* IniSettingsFile::Find(std::string_view key) const
{
    auto [sectionName, keyName] = SplitKey(key);
    auto section = values_.find(sectionName);
    if (section == values_.end())
        return nullptr;
    auto value = section->second.find(keyName);
    return value != section->second.end() ? &value->second : nullptr;
}

// The order lists grow only for a new section or key, so a repeated key keeps its place and takes
// the last value: a=1, b=2, a=3 is written as a=3, b=2.
void IniSettingsFile::Store(std::string section, std::string key, std::string value)
{
    if (std::find(sectionOrder_.begin(), sectionOrder_.end(), section) == sectionOrder_.end())
        sectionOrder_.push_back(section);
    auto [slot, inserted] = values_[section].insert_or_assign(key, std::move(value));
    if (inserted)
        keyOrder_[section].push_back(std::move(key));
}

void IniSettingsFile::Set(std::string_view key, std::string value)
{
    auto [section, name] = SplitKey(key);
    std::lock_guard lock(lock_);
    Store(std::move(section), std::move(name), std::move(value));
}

std::string IniSettingsFile::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard lock(lock_);
    const std::string* value = Find(key);
    // The copy is made before the lock is released, as another thread may then change the stored
    // string.
    return value != nullptr ? *value : std::string(defaultValue);
}

std::wstring IniSettingsFile::GetWide(std::string_view key, std::wstring_view defaultValue) const
{
    std::lock_guard lock(lock_);
    const std::string* value = Find(key);
    return value != nullptr ? Utf8ToWide(*value) : std::wstring(defaultValue);
}

std::wstring IniSettingsFile::GetWide(std::wstring_view key, std::wstring_view defaultValue) const
{
    // The temporary UTF-8 key lives until the call has returned, so the view of it stays valid.
    return GetWide(std::string_view(WideToUtf8(key)), defaultValue);
}

int IniSettingsFile::GetInt(std::string_view key, int defaultValue) const
{
    std::string text;
    {
        std::lock_guard lock(lock_);
        const std::string* value = Find(key);
        if (value == nullptr)
            return defaultValue;
        text = *value;
    }
    // Works on the copy, outside the lock. The default serves only a missing key: an empty value,
    // as from "port=", throws std::invalid_argument.
    return std::stoi(text);
}

int IniSettingsFile::GetInt(std::wstring_view key, int defaultValue) const
{
    return GetInt(std::string_view(WideToUtf8(key)), defaultValue);
}

bool IniSettingsFile::GetBool(std::string_view key, bool defaultValue) const
{
    std::lock_guard lock(lock_);
    const std::string* value = Find(key);
    // A present value that is not one of the true words, such as "on", gives false and not the
    // default.
    return value != nullptr ? ParseBool(*value) : defaultValue;
}

void IniSettingsFile::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

void IniSettingsFile::SetWide(std::string_view key, std::wstring_view value)
{
    Set(key, WideToUtf8(value));
}

void IniSettingsFile::SetWide(std::wstring_view key, std::wstring_view value)
{
    const std::string narrowKey = WideToUtf8(key);
    Set(narrowKey, WideToUtf8(value));
}

void IniSettingsFile::SetInt(std::string_view key, int value)
{
    Set(key, std::to_string(value));
}

void IniSettingsFile::SetBool(std::string_view key, bool value)
{
    Set(key, value ? "true" : "false");
}

void IniSettingsFile::RemoveSection(std::string_view section)
{
    std::lock_guard lock(lock_);
    const std::string name(section);
    // The name leaves all three containers together; if the section is set again later, it goes to
    // the end of the order.
    values_.erase(name);
    keyOrder_.erase(name);
    sectionOrder_.erase(std::remove(sectionOrder_.begin(), sectionOrder_.end(), name), sectionOrder_.end());
}

bool IniSettingsFile::ParseBool(std::string_view text)
{
    std::string lower(text);
    // Only ASCII letters are lowered, so the result does not depend on the locale.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower == "true" || lower == "1" || lower == "yes";
}
