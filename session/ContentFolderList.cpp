#include "session/ContentFolderList.h"

#include "common/TextConversions.h"

#include <optional>
#include <utility>

namespace tarvo::session
{
namespace
{
using Form = ContentFolderList::Form;

struct Mark
{
    Form form;
    std::string_view bytes;
};
constexpr Mark kMarks[] = {
    {Form::Utf16LittleEndian, "\xFF\xFE"}, {Form::Utf16BigEndian, "\xFE\xFF"}, {Form::Utf8, "\xEF\xBB\xBF"}};
constexpr std::string_view kMarkAsText = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool IsUtf16(Form form)
{
    return form != Form::Utf8;
}

Form OtherOrder(Form form)
{
    return form == Form::Utf16LittleEndian ? Form::Utf16BigEndian : Form::Utf16LittleEndian;
}

std::string_view MarkOf(Form form)
{
    for (const Mark& mark : kMarks)
        if (mark.form == form)
            return mark.bytes;
    return {};
}

// The mark at `at`: a UTF-16 one anywhere (no UTF-8 text holds its bytes), a UTF-8 one only where
// a line begins (inside a line it is text, as it always was).
std::optional<Mark> MarkAt(std::string_view bytes, std::size_t at, bool lineStart)
{
    for (const Mark& mark : kMarks)
        if ((IsUtf16(mark.form) || lineStart) && bytes.substr(at).starts_with(mark.bytes))
            return mark;
    return std::nullopt;
}

bool BeginsWithMark(std::string_view line)
{
    return MarkAt(line, 0, true).has_value();
}

// The UTF-16 unit at `at` in the byte order; there are two bytes there.
char16_t UnitAt(std::string_view bytes, std::size_t at, Form form)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(form == Form::Utf16BigEndian ? (first << 8) | second
                                                              : (second << 8) | first);
}

bool IsLineEnd(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// A character of ASCII or Latin-1, but NUL: in UTF-16 the other byte of its unit is a NUL.
bool IsLatin(char16_t unit)
{
    return unit != 0 && unit <= 0xFF;
}

// Whether UTF-16 of the byte order begins at `at` inside UTF-8 text: two Latin characters, whose
// NULs no UTF-8 text holds. It begins with a character, as a tool's output does, not a line end.
bool BeginsUtf16(std::string_view bytes, std::size_t at, Form form)
{
    if (at + 4 > bytes.size())
        return false;
    const char16_t unit = UnitAt(bytes, at, form);
    return IsLatin(unit) && !IsLineEnd(unit) && IsLatin(UnitAt(bytes, at + 2, form));
}

// Whether a UTF-16 line of the byte order at `at` holds characters outside Latin alone (CJK, say),
// none of its units a NUL byte beside another, up to its line end.
bool IsUtf16WithoutLatin(std::string_view bytes, std::size_t at, Form form)
{
    for (; at + 1 < bytes.size(); at += 2)
    {
        const char16_t unit = UnitAt(bytes, at, form);
        if (IsLineEnd(unit))
            return true;
        if ((unit & 0xFF) == 0 || (unit >> 8) == 0)
            return false;
    }
    return false;
}

// Where the line at `at` ends if it is UTF-8 as a Windows tool appends it: up to its first CR or LF
// byte, text without NULs (which the Latin characters of UTF-16 always have beside them) nor other
// control characters, well-formed through the checked converter, ended by LF or CR LF that is not
// half of a 16-bit one, or by the list's end; none where it is not. Its bytes are `at` to the end.
std::optional<std::size_t> Utf8LineEnd(std::string_view bytes, std::size_t at)
{
    std::size_t end = at;
    for (; end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n'; ++end)
        if (static_cast<unsigned char>(bytes[end]) < 0x20 && bytes[end] != '\t')
            return std::nullopt;
    const std::string_view rest = bytes.substr(end);
    const std::size_t ends = rest.starts_with("\r\n") ? 2 : rest.starts_with('\n') ? 1 : 0;
    if (end < bytes.size() && (ends == 0 || rest.substr(ends).starts_with('\0')))
        return std::nullopt;
    const std::string_view line = bytes.substr(at, end - at);
    if (WideToUtf8(Utf8ToWide(line)) != line)
        return std::nullopt;
    return end;
}

// Whether the line at `at`, after lines of UTF-16 of the byte order, is UTF-8 instead. A line with
// text is, unless its bytes are the units of a UTF-16 line; an empty one only where a line begins
// after it, as its line end may be a unit's byte (U+4E0A is 0A 4E in little-endian UTF-16).
bool LooksUtf8(std::string_view bytes, std::size_t at, Form form)
{
    const std::optional<std::size_t> end = Utf8LineEnd(bytes, at);
    if (!end || *end == bytes.size())
        return end && *end > at;
    if (*end > at)
        return !IsUtf16WithoutLatin(bytes, at, form);
    const std::size_t next = *end + (bytes.substr(*end).starts_with("\r\n") ? 2 : 1);
    return next == bytes.size() || MarkAt(bytes, next, true) ||
           BeginsUtf16(bytes, next, Form::Utf16LittleEndian) ||
           BeginsUtf16(bytes, next, Form::Utf16BigEndian) || Utf8LineEnd(bytes, next);
}

// Whether the line at `at` is UTF-16 of the byte order in Latin characters alone, up to its line end
// or the list's: a line of the other order never is, as all its units would be U+xx00.
bool LooksLatin(std::string_view bytes, std::size_t at, Form form)
{
    const std::size_t from = at;
    for (; at + 1 < bytes.size(); at += 2)
    {
        const char16_t unit = UnitAt(bytes, at, form);
        if (IsLineEnd(unit))
            return true;
        if (!IsLatin(unit))
            return false;
    }
    return at > from;
}

// Puts ASCII text in the form.
void Put(std::string& bytes, std::string_view text, Form form)
{
    if (!IsUtf16(form))
    {
        bytes.append(text);
        return;
    }
    for (const char c : text)
    {
        bytes += form == Form::Utf16BigEndian ? '\0' : c;
        bytes += form == Form::Utf16BigEndian ? c : '\0';
    }
}

// A line as read: where its text is in the list's text, and its bytes.
struct ReadLine
{
    std::size_t textAt = 0;
    std::size_t textSize = 0;
    std::string_view stands;
    Form first = Form::Utf8;
    Form last = Form::Utf8;
    bool cut = false;
};

// Reads the lines one after another, each in its own form: a line begins in the form the one before
// it ended in, unless a mark or what it holds says otherwise; inside a line UTF-8 turns to UTF-16
// at a mark or at its NULs, and UTF-16 to the other byte order at a mark.
class LineReader
{
public:
    // The first line begins in the form, after a mark of it when `marked`.
    LineReader(std::string_view bytes, std::string& text, Form form, bool marked)
        : bytes_(bytes), text_(text), form_(form), markedLine_(marked)
    {
    }

    std::optional<ReadLine> Next()
    {
        if (at_ >= bytes_.size())
            return std::nullopt;
        ReadLine line;
        line.textAt = text_.size();
        const std::size_t start = at_;
        bool marked = std::exchange(markedLine_, false);
        while (const std::optional<Mark> mark = MarkAt(bytes_, at_, true))
        {
            at_ += mark->bytes.size();
            form_ = mark->form;
            marked = true;
        }
        if (!marked && IsUtf16(form_))
        {
            if (LooksUtf8(bytes_, at_, form_))
                form_ = Form::Utf8;
            else if (LooksLatin(bytes_, at_, OtherOrder(form_)))
                form_ = OtherOrder(form_);
        }
        std::optional<Form> first;
        const std::size_t end = ReadUpToLineEnd(first, line.cut);
        Flush(line.cut);
        line.stands = bytes_.substr(start, end - start);
        line.first = first.value_or(form_);
        line.last = form_;
        line.textSize = text_.size() - line.textAt;
        return line;
    }

private:
    // Reads the line's characters into the text and passes its line end; where its bytes end.
    std::size_t ReadUpToLineEnd(std::optional<Form>& first, bool& cut)
    {
        while (at_ < bytes_.size())
        {
            if (!IsUtf16(form_))
            {
                const char c = bytes_[at_];
                if (c == '\r' || c == '\n')
                {
                    const std::size_t end = at_;
                    at_ += c == '\r' && bytes_.substr(at_ + 1).starts_with('\n') ? 2 : 1;
                    return end;
                }
                if (SwitchesAtMark())
                    continue;
                const Form order = BeginsUtf16(bytes_, at_, Form::Utf16LittleEndian) ? Form::Utf16LittleEndian
                                                                                     : Form::Utf16BigEndian;
                if (BeginsUtf16(bytes_, at_, order))
                {
                    form_ = order;
                    continue;
                }
                first = first.value_or(form_);
                text_ += c;
                ++at_;
                continue;
            }
            first = first.value_or(form_);
            if (at_ + 1 == bytes_.size())
            {
                cut = true;
                return ++at_;
            }
            const char16_t unit = UnitAt(bytes_, at_, form_);
            if (IsLineEnd(unit))
            {
                const std::size_t end = at_;
                at_ += 2;
                if (unit == u'\r' && at_ + 1 < bytes_.size() && UnitAt(bytes_, at_, form_) == u'\n')
                    at_ += 2;
                return end;
            }
            if (SwitchesAtMark())
                continue;
            units_ += unit;
            at_ += 2;
        }
        return at_;
    }

    // A mark inside a line reads as U+FEFF, as it always did, and sets the form from there on.
    bool SwitchesAtMark()
    {
        const std::optional<Mark> mark = MarkAt(bytes_, at_, false);
        if (!mark)
            return false;
        Flush(false);
        text_ += kMarkAsText;
        at_ += mark->bytes.size();
        form_ = mark->form;
        return true;
    }

    // The UTF-16 read so far as text, and U+FFFD for a unit cut short after it.
    void Flush(bool cut)
    {
        if (!units_.empty())
        {
            const std::wstring wide = Utf16ToWide(units_.data(), units_.size());
            // Without a converter nothing of the line is read; it is kept.
            text_ += wide.empty() ? std::string(kReplacement) : WideToUtf8(wide);
            units_.clear();
        }
        if (cut)
            text_ += kReplacement;
    }

    std::string_view bytes_;
    std::string& text_;
    std::size_t at_ = 0;
    Form form_;
    bool markedLine_ = false; // the line to read is in the form of a mark before it
    std::u16string units_;    // UTF-16 of the line not yet in the text
};

// Whether the line kept reads as it did where it follows a line that ends in the form.
bool ReadsAsItDid(const ContentFolderList::Line& line, Form before)
{
    std::string bytes(line.stands);
    if (!line.cut)
        Put(bytes, "\n", line.last);
    std::string text;
    const std::optional<ReadLine> read = LineReader(bytes, text, before, false).Next();
    return read && read->stands.size() == line.stands.size() && text == line.text &&
           read->first == line.first && read->last == line.last;
}
} // namespace

ContentFolderList::ContentFolderList(std::string_view bytes)
{
    // The list's own mark (as earlier builds read it) is no line's.
    const std::optional<Mark> mark = MarkAt(bytes, 0, false);
    if (mark)
        bytes.remove_prefix(mark->bytes.size());
    LineReader reader(bytes, text_, mark ? mark->form : Form::Utf8, mark.has_value());
    std::vector<ReadLine> read;
    while (const std::optional<ReadLine> line = reader.Next())
        read.push_back(*line);
    // The form the list begins in is the one it is written again in: what earlier builds wrote
    // reads the same, and earlier builds read what this one writes, which they read by its start.
    form_ = mark ? mark->form : read.empty() ? Form::Utf8 : read.front().first;
    for (const ReadLine& line : read)
        lines_.push_back({std::string_view(text_).substr(line.textAt, line.textSize), line.stands, line.first,
                          line.last, line.cut});
}

std::string ContentFolderList::Written(std::string_view lines, const std::vector<Line>& kept) const
{
    std::string bytes(IsUtf16(form_) ? MarkOf(form_) : std::string_view());
    Put(bytes, lines, form_);
    // A kept line stands as it stood. Where the line before it now ends in another form, or where
    // it would read otherwise after that line (it was read after a mark), a mark of its own form
    // goes before it: it reads as it did wherever it now stands.
    Form before = form_;
    const auto keep = [&](const Line& line)
    {
        if (!BeginsWithMark(line.stands) && (line.first != before || !ReadsAsItDid(line, before)))
            bytes.append(MarkOf(line.first));
        bytes.append(line.stands);
    };
    // A line that ends in a unit cut short is the list's last: it stays last, without a line end
    // after it, so that every unit before it keeps its place.
    const Line* cut = nullptr;
    for (const Line& line : kept)
        if (line.cut)
            cut = &line;
        else
        {
            keep(line);
            Put(bytes, "\n", line.last);
            before = line.last;
        }
    if (cut != nullptr)
        keep(*cut);
    return bytes;
}
} // namespace tarvo::session
