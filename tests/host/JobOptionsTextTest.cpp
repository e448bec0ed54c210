// The settings of a PDF preset's job options text, found by hand: on texts made of the pieces that
// matter, they are what the patterns presets have always been read by find (std::regex, on texts
// short enough for its recursion), and a text of megabytes reads in one pass.

#include "host/output/JobOptionsText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace host;

namespace
{
// One comparable form for both readers. The digits stay text, so "042" and "42" would count as
// different.
struct Found
{
    std::optional<bool> compressPages;
    std::string resolutionDigits;
    std::vector<std::pair<std::string, std::string>> descriptions;

    bool operator==(const Found&) const = default;
};

// What the patterns find.
Found ByPatterns(const std::string& text)
{
    Found found;
    std::smatch m;
    // At least one blank must follow the key. A key with another value, as in "/CompressPages
    // fals", does not end the search: a later complete pair is still found.
    static const std::regex compress(R"(/CompressPages\s+(true|false))");
    if (std::regex_search(text, m, compress))
        found.compressPages = m[1] == "true";
    static const std::regex resolution(R"(/ColorImageResolution\s+(\d+))");
    if (std::regex_search(text, m, resolution))
        found.resolutionDigits = m[1];
    // The lazy group ends the block at the first ">>" that a blank follows, even one inside a
    // literal. A ">>" with anything else after it belongs to the block.
    static const std::regex description(R"(/Description\s*<<([\s\S]*?)>>\s)");
    if (std::regex_search(text, m, description))
    {
        // A copy with a name, because the iterator below keeps pointing into the string it
        // searches.
        const std::string block = m[1];
        // A literal ends at the first ")" without a backslash, so "(a(b)" is complete. The dot
        // matches no line end, so a backslash right before one spoils the literal.
        static const std::regex entry(R"(/(\w+)\s*(\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>))");
        for (auto it = std::sregex_iterator(block.begin(), block.end(), entry); it != std::sregex_iterator();
             ++it)
        {
            found.descriptions.emplace_back((*it)[1], (*it)[2]);
            // ENU is the last entry taken: whatever follows it in the block is left out, while
            // keys before it are kept in order, repeated ones included.
            if ((*it)[1] == "ENU")
                break;
        }
    }
    return found;
}

// GoogleTest finds this by its name and the type's namespace and prints both sides with it when a
// comparison fails.
void PrintTo(const Found& found, std::ostream* out)
{
    *out << "compress " << (found.compressPages ? (*found.compressPages ? "true" : "false") : "none")
         << ", resolution " << found.resolutionDigits << ", descriptions";
    for (const auto& [key, string] : found.descriptions)
        *out << " /" << key << " " << string;
}

// Copies the fields into strings, so the result does not depend on the text it was read from.
Found ByHand(const std::string& text)
{
    const JobOptionsFields fields = FindJobOptionsFields(text);
    Found found{fields.compressPages, std::string(fields.resolutionDigits), {}};
    for (const JobOptionsText& entry : fields.descriptions)
        found.descriptions.emplace_back(entry.key, entry.string);
    return found;
}

// Keeps a failing text on one line. Other control characters pass through as they are.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}
} // namespace

TEST(JobOptionsText, FindsWhatThePatternsFind)
{
    // Besides whole keys and values there are near misses: "fals" is no value, "g" is no hex
    // digit, "_" may be part of a key, "\v" counts as a blank, and "\x80" and a zero byte must not
    // upset the character tests. The order matters: the loop below picks the blanks by index.
    const std::vector<std::string> pieces = {"/CompressPages",
                                             "/ColorImageResolution",
                                             "/Description",
                                             "/ENU",
                                             "/FRA",
                                             "/",
                                             "<<",
                                             ">>",
                                             "<",
                                             ">",
                                             "(",
                                             ")",
                                             "\\",
                                             " ",
                                             "\n",
                                             "\r",
                                             "\t",
                                             "\v",
                                             "true",
                                             "false",
                                             "fals",
                                             "0",
                                             "42",
                                             "a",
                                             "F",
                                             "g",
                                             "_",
                                             "x",
                                             "\x80",
                                             std::string(1, '\0'),
                                             "/ENU (a)",
                                             "/FRA <0A>",
                                             "(b)",
                                             "<0 f>"};
    // A fixed seed, so a text that fails comes back on the next run.
    std::mt19937 random(73);
    // Joins from none up to the given number of pieces. The distribution includes both its ends,
    // hence the size less one.
    const auto some = [&](int most)
    {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        return text;
    };
    const auto often = [&] { return std::bernoulli_distribution(0.7)(random); };
    for (int round = 0; round < 40000; ++round)
    {
        // Mostly a description block around the middle, for its entries to be looked for.
        std::string text = some(6);
        // With a blank or nothing in between this opens a block; with most other pieces it is a
        // near miss.
        if (often())
            text += "/Description" + some(1) + "<<";
        text += some(20);
        // Indices 13 to 18 are the five blanks and "true", so about one time in six the ">>" does
        // not close the block.
        if (often())
            text += ">>" + pieces[13 + std::uniform_int_distribution<std::size_t>(0, 5)(random)];
        text += some(6);
        const Found expected = ByPatterns(text);
        ASSERT_EQ(ByHand(text), expected) << '"' << Printable(text) << '"';
    }

    // The forms presets are written in.
    const std::string written = "<<\n  /CompressPages false\n  /ColorImageResolution 150\n  /Description <<\n"
                                "    /DEU (Seiten \\(klein\\))\n    /ENU <FEFF00700061>\n  >>\n>> "
                                "setdistillerparams\n";
    EXPECT_EQ(ByHand(written), ByPatterns(written));
    // DEU and ENU. The escaped parentheses do not end the German literal early.
    EXPECT_EQ(ByHand(written).descriptions.size(), 2u);
}

TEST(JobOptionsText, AnyLengthReadsInOnePass)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t descriptions;
    };
    // 4194304 bytes. No time is measured: a reader that started over at every "/" would show by
    // hardly ever finishing.
    const std::size_t size = 4 << 20;
    // The backslash case has an odd count, 4194305: they pair off and the last one is left before
    // the line end, which it cannot escape, so the literal is no entry.
    const std::vector<Case> cases = {
        {"a long literal", "/Description << /ENU (" + std::string(size, 'x') + ") >> ", 1},
        {"a long hex string", "/Description << /ENU <" + std::string(size, 'A') + "> >> ", 1},
        {"blanks", "/Description <<" + std::string(size, ' ') + "/ENU (x) >> ", 1},
        // Strings that never end, each holding the start of the next: every "/" starts an entry.
        {"literals left open",
         "/Description << " +
             [&]
             {
                 // About 1.4 million openings and not one ")", so no entry is complete.
                 std::string open;
                 while (open.size() < size)
                     open += "/a(";
                 return open;
             }() +
             " >> ",
         0},
        {"backslashes before a line end", "/Description << /ENU (" + std::string(size + 1, '\\') + "\n) >> ",
         0},
        {"keys without values",
         "/CompressPages " +
             [&]
             {
                 // Each key is followed by something that is not its value: no digits after the
                 // resolution, no "<<" after the description.
                 std::string keys;
                 while (keys.size() < size)
                     keys += "/ColorImageResolution x/Description ";
                 return keys;
             }(),
         0},
    };
    for (const Case& c : cases)
    {
        // Names the case in a failure.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindJobOptionsFields(c.text).descriptions.size(), c.descriptions);
    }
}
