#pragma once
// The few file-system steps the host's writes share: whether a path still names a file held
// open, whether two paths name one file, where a path's symbolic links lead, making renames last,
// and the name of a temporary beside a file.

#include <filesystem>
#include <string>
#include <string_view>

namespace host
{
enum class Links
{
    Followed, // the path's link is taken to its target
    Named     // a link at the path is itself what the path names
};

// The path names the file open at `fd`: nobody removed, moved or replaced it since it was opened.
bool PathNamesOpenFile(int fd, const std::string& path, Links links = Links::Followed);
// Another file stands at the path (a path that names nothing is not another file).
bool PathNamesAnotherFile(int fd, const std::string& path);
// Both paths name one file, through their links and linked folders (false when either names none).
bool NameOneFile(const std::string& path, const std::string& other);

// The file a path names, following symbolic links: where its writes go, so that a link stays a
// link and its target gets the new contents.
std::string FollowLinks(const std::string& path);

// Makes the renames and removals in the folder so far last.
void SyncFolder(const std::filesystem::path& folder);

// What the name of a temporary beside the file (its name, then `added` bytes) starts with: the
// file's name, or as much of it as leaves room for them within the folder's longest name (255
// bytes at most, whatever the file system reports), cut between UTF-8 characters. The same file
// always gives the same start, so what a cut write left is found again.
std::string TemporaryStem(const std::filesystem::path& file, std::size_t added);
// The file's name with `added` bytes after it fits in its folder.
bool NameFitsWith(const std::filesystem::path& file, std::size_t added);

// Sixteen random hexadecimal digits, and whether a text is only hexadecimal digits.
std::string RandomHex();
bool IsHex(std::string_view text);
} // namespace host
