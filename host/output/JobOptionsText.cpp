#include "host/output/JobOptionsText.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace host
{
namespace
{
constexpr std::size_t kNone = std::string_view::npos;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordCharacter(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::size_t SkipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// The value after the first "<key>" that is followed by blanks and a value: `length` tells how
// long a value starting at the first character after the blanks is (0: none there). A key starts
// with "/" and holds no other, so the blanks after one occurrence are passed only once.
template <class Length>
std::string_view FirstValueAfter(std::string_view text, std::string_view key, Length length)
{
    for (std::size_t at = text.find(key); at != kNone; at = text.find(key, at + 1))
    {
        const std::size_t blanks = at + key.size();
        const std::size_t value = SkipBlanks(text, blanks);
        if (value == blanks)
            continue;
        if (const std::size_t found = length(text.substr(value)); found > 0)
            return text.substr(value, found);
    }
    return {};
}

// The block of the first "/Description" that a "<<" follows (blanks between them allowed): up to
// the first ">>" that a blank follows. When that opening has no such end, no later one has.
std::optional<std::string_view> DescriptionBlock(std::string_view text)
{
    constexpr std::string_view key = "/Description";
    for (std::size_t at = text.find(key); at != kNone; at = text.find(key, at + 1))
    {
        const std::size_t open = SkipBlanks(text, at + key.size());
        if (text.substr(open, 2) != "<<")
            continue;
        const std::size_t start = open + 2;
        for (std::size_t end = text.find(">>", start); end != kNone; end = text.find(">>", end + 1))
            if (end + 2 < text.size() && IsBlank(text[end + 2]))
                return text.substr(start, end - start);
        return std::nullopt;
    }
    return std::nullopt;
}

// Where each literal string of the block ends: a "(", then units (a backslash with the character
// after it, which is no line end, or one character that is neither a backslash nor ")"), then
// ")". A string that does not end there lets an entry start inside it, so every "(" is looked up;
// where the units from one position lead follows from where they lead from the next two, so all
// are found in one pass from the end.
class LiteralEnds
{
public:
    explicit LiteralEnds(std::string_view block)
    {
        std::size_t fromNext = kNone, fromAfterNext = kNone;
        for (std::size_t at = block.size(); at-- > 0;)
        {
            const char c = block[at];
            std::size_t from = fromNext;
            if (c == ')')
                from = at;
            else if (c == '\\')
                from = at + 1 < block.size() && block[at + 1] != '\n' && block[at + 1] != '\r' ? fromAfterNext
                                                                                               : kNone;
            if (c == '(')
                ends_.emplace_back(at, fromNext);
            fromAfterNext = fromNext;
            fromNext = from;
        }
        std::reverse(ends_.begin(), ends_.end());
    }

    // The position of the ")" that ends the string opened at `open`; kNone when it does not end.
    std::size_t EndOf(std::size_t open) const
    {
        const auto found = std::lower_bound(ends_.begin(), ends_.end(), std::make_pair(open, std::size_t{0}));
        return found != ends_.end() && found->first == open ? found->second : kNone;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> ends_; // (position of "(", of its ")")
};

// The position of the ">" that ends the hexadecimal string opened at `open`; kNone when it does
// not end.
std::size_t HexEnd(std::string_view block, std::size_t open)
{
    std::size_t at = open + 1;
    while (at < block.size() && (IsHexDigit(block[at]) || IsBlank(block[at])))
        ++at;
    return at < block.size() && block[at] == '>' ? at : kNone;
}

std::vector<JobOptionsText> DescriptionTexts(std::string_view block)
{
    std::vector<JobOptionsText> texts;
    const LiteralEnds literals(block);
    std::size_t at = block.find('/');
    while (at != kNone)
    {
        std::size_t keyEnd = at + 1;
        while (keyEnd < block.size() && IsWordCharacter(block[keyEnd]))
            ++keyEnd;
        const std::size_t open = SkipBlanks(block, keyEnd);
        std::size_t close = kNone;
        if (keyEnd > at + 1 && open < block.size())
        {
            if (block[open] == '(')
                close = literals.EndOf(open);
            else if (block[open] == '<')
                close = HexEnd(block, open);
        }
        if (close == kNone)
        {
            // No entry starts here; the next may start at any later "/", inside this one's text too.
            at = block.find('/', at + 1);
            continue;
        }
        texts.push_back({block.substr(at + 1, keyEnd - at - 1), block.substr(open, close + 1 - open)});
        if (texts.back().key == "ENU")
            break;
        at = block.find('/', close + 1);
    }
    return texts;
}
} // namespace

JobOptionsFields FindJobOptionsFields(std::string_view text)
{
    JobOptionsFields fields;
    const std::string_view compress = FirstValueAfter(text, "/CompressPages",
                                                      [](std::string_view value) -> std::size_t
                                                      {
                                                          if (value.starts_with("true"))
                                                              return 4;
                                                          return value.starts_with("false") ? 5 : 0;
                                                      });
    if (!compress.empty())
        fields.compressPages = compress == "true";
    fields.resolutionDigits =
        FirstValueAfter(text, "/ColorImageResolution",
                        [](std::string_view value) {
                            return static_cast<std::size_t>(
                                std::find_if_not(value.begin(), value.end(), IsDigit) - value.begin());
                        });
    if (const auto block = DescriptionBlock(text))
        fields.descriptions = DescriptionTexts(*block);
    return fields;
}
} // namespace host
