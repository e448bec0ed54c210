#pragma once
// One of the content folder's lists ("nodeids.txt", "edited.txt") as read from its bytes, which it
// views (they outlive it). The tools that write there leave their lines one after another in one
// file, each in its own form: UTF-8 (the plug-in, cmd's "echo >>"), UTF-16 little-endian (Windows
// PowerShell 5's ">" and ">>", Notepad's "Unicode") or big-endian (Notepad's "Unicode big endian"),
// with the mark of its form at the file's start, before a line or none. So each line is read in
// its own form: a mark sets it; without one, UTF-16 shows by the NULs beside its ASCII characters,
// which UTF-8 text never holds, and a UTF-8 line after UTF-16 ones by having none. A line ends in
// CR, LF or CR LF of its form (in UTF-16, a 16-bit unit).

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::session
{
class ContentFolderList
{
public:
    enum class Form
    {
        Utf8,
        Utf16LittleEndian,
        Utf16BigEndian
    };
    struct Line
    {
        std::string_view text;   // UTF-8 without the marks it begins with, what is read and quoted
        std::string_view stands; // the line's bytes in the list, what is kept when it is not read
        Form first = Form::Utf8; // the form it begins in, after its marks
        Form last = Form::Utf8;  // the form it ends in, which the next line begins in unless marked
        bool cut = false;        // it ends in a UTF-16 unit cut short: the list's last line
    };

    // UTF-16 becomes text through the checked converter: what is not well-formed in it (half of a
    // pair, a unit cut short) reads as U+FFFD, never as other characters.
    explicit ContentFolderList(std::string_view bytes);
    ContentFolderList(const ContentFolderList&) = delete;
    ContentFolderList& operator=(const ContentFolderList&) = delete;

    // Without their line ends.
    const std::vector<Line>& Lines() const { return lines_; }
    // The list written again in the form it begins in (UTF-16, after its mark, in its byte order):
    // `lines`, ASCII, each ended by "\n"; then the lines kept as they stand, each in its own form.
    std::string Written(std::string_view lines, const std::vector<Line>& kept) const;

private:
    Form form_ = Form::Utf8;
    std::string text_; // the lines' text, one after the other
    std::vector<Line> lines_;
};
} // namespace tarvo::session
