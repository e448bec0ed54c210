#pragma once
// The few file-system steps the host's writes share: whether a path still names a file held
// open, whether two paths name one file, where a path's symbolic links lead, making renames last,
// and the random part of a temporary's name.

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

// Sixteen random hexadecimal digits, and whether a text is only hexadecimal digits.
std::string RandomHex();
bool IsHex(std::string_view text);
} // namespace host
