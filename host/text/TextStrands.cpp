/*
 * Keeps a text's paragraph and character formatting as two lists of runs, each stored in a
 * property of the text's node. Edits follow one path: read the stored runs, cut them at the edges
 * of the range, change or replace the pieces between, and hand the list to Write. Write fits the
 * runs to the current text, gives each paragraph a single format in the paragraph strand, joins
 * equal neighbours and stores the result. It places runs by adding up their lengths, so list order
 * matters and the start values handed to it do not. Replace therefore needs the new text in place
 * while the strands still describe the old one.
 */
#include "host/text/TextStrands.h"

#include "host/text/TextAdornments.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/text/TextCodec.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

const juce::Identifier& PropertyOf(Strand strand)
{
    return strand == Strand::Paragraph ? L::paraRuns : L::charRuns;
}

void ExpectText(const Document& doc, UID text)
{
    if (doc.GetType(text) != ObjectType::Story)
        throw HostError(fmt::format("UID {} is not a text", text));
}

// Position and length are left out on purpose: two runs with the same format may be joined
// wherever they lie.
bool SameFormat(const StrandRun& a, const StrandRun& b)
{
    return a.style == b.style && a.attributes == b.attributes;
}

// The runs cut at the two indices, so that a run starts at each.
std::vector<StrandRun> SplitAt(std::vector<StrandRun> runs, std::initializer_list<int> cuts)
{
    for (int cut : cuts)
        for (std::size_t i = 0; i < runs.size(); ++i)
        {
            StrandRun& run = runs[i];
            // A cut on the edge of a run changes nothing, since a run already starts or ends
            // there. A run [0, 10) cut at 4 becomes [0, 4) and [4, 10).
            if (cut > run.start && cut < run.start + run.length)
            {
                // The tail is copied and measured while the run still has its full length;
                // shortening the run first would make the tail empty.
                StrandRun tail = run;
                tail.start = cut;
                tail.length = run.start + run.length - cut;
                run.length = cut - run.start;
                // The insertion can move the vector's storage, so the reference to the run must
                // not be used after it. The loop ends here, as runs do not overlap and no other
                // one can hold this cut.
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
                break;
            }
        }
    return runs;
}

// Changes the runs inside [start, end).
void Modify(std::vector<StrandRun>& runs, int start, int end, const std::function<void(StrandRun&)>& change)
{
    // After the cuts a run lies either wholly inside the range or wholly outside, so no format
    // leaks past the edges. An empty range changes no run, and Write joins the cut pieces again.
    runs = SplitAt(std::move(runs), {start, end});
    for (StrandRun& run : runs)
        if (run.start >= start && run.start + run.length <= end && run.length > 0)
            change(run);
}

// [start, end) of the paragraphs that hold the range (the one at start for an empty range).
std::pair<int, int> ParagraphSpan(const std::u16string& text, int start, int end)
{
    // In "ab\rcd" (size 5) the range [1, 1) gives {0, 3}, paragraph end included, and [3, 3) gives
    // {3, 6}, where index 5 is the end character that the string itself does not hold.
    const int size = static_cast<int>(text.size());
    int from = std::clamp(start, 0, size);
    while (from > 0 && text[static_cast<std::size_t>(from - 1)] != TextStories::kParagraphEnd)
        --from;
    // The end is taken as at least start + 1, so that an empty range still reaches the paragraph
    // at its start.
    int to = std::clamp(std::max(end, start + 1), 0, size + 1);
    // Stops just after a paragraph end, or at size + 1 for the last paragraph; the test against
    // size comes first and keeps the index inside the string.
    while (to <= size && to > 0 && text[static_cast<std::size_t>(to - 1)] != TextStories::kParagraphEnd)
        ++to;
    return {from, std::min(to, size + 1)};
}
// What a change of the strand over the range reaches: whole paragraphs in the paragraph strand.
std::pair<int, int> Reach(const Document& doc, UID text, Strand strand, int start, int length)
{
    if (strand == Strand::Paragraph)
        return ParagraphSpan(TextStories::GetText(doc, text), start, start + length);
    // Character ranges are taken as given, so a length of zero reaches nothing here, while in the
    // paragraph strand it reaches a whole paragraph.
    return {start, start + length};
}

// A run of the strand being written: where it starts, and its format's index.
struct PlacedRun
{
    int start = 0;
    int length = 0;
    // An index into the list of formats that travels with the runs, not a style UID.
    int format = 0;
};

// The runs, which cover the text and its end character in order, as one run per paragraph with
// the format of the run that holds the paragraph's last character (its end). One sweep.
std::vector<PlacedRun> OnePerParagraph(const std::u16string& content, const std::vector<PlacedRun>& covered)
{
    const int length = static_cast<int>(content.size()) + 1;
    std::vector<PlacedRun> paragraphs;
    std::size_t holder = 0;
    for (int paragraph = 0; paragraph < length;)
    {
        const int end = ParagraphSpan(content, paragraph, paragraph).second;
        // Moves on to the run that holds index end - 1. Paragraph ends only grow, so the holder
        // never has to go back. With runs [0, 1) A and [1, 6) B over "ab\rcd", the first paragraph
        // ends at 3, index 2 lies in B, and the whole paragraph takes B.
        while (holder + 1 < covered.size() && covered[holder].start + covered[holder].length <= end - 1)
            ++holder;
        paragraphs.push_back({paragraph, end - paragraph, covered[holder].format});
        paragraph = end;
    }
    return paragraphs;
}
} // namespace

std::vector<StrandRun> TextStrands::GetRuns(const Document& doc, UID text, Strand strand)
{
    return GetRunsBefore(doc, text, strand, std::numeric_limits<int>::max());
}

std::vector<StrandRun> TextStrands::GetRunsBefore(const Document& doc, UID text, Strand strand, int end)
{
    const auto node = doc.Find(text);
    // Reading from something that is not a text yields no runs, whereas the methods that change a
    // range throw.
    if (!node.isValid() || doc.GetType(text) != ObjectType::Story)
        return {};
    return codec::DecodeRunsBefore(node.getProperty(PropertyOf(strand)), end);
}

StrandRun TextStrands::GetRunAt(const Document& doc, UID text, Strand strand, int index)
{
    for (StrandRun& run : GetRuns(doc, text, strand))
        if (index >= run.start && index < run.start + run.length)
            return std::move(run);
    // An index outside the runs gives a run of length 0 without style or attributes, which callers
    // can use like any other.
    return {index, 0, kInvalidUID, {}};
}

StrandRun TextStrands::GetCharacterRunAt(const Document& doc, UID text, int index)
{
    return TextAttributeStrand(doc, text).LocalAttributesAt(index);
}

void TextStrands::ApplyStyle(Document& doc, UID text, Strand strand, int start, int length, UID style)
{
    ExpectText(doc, text);
    auto runs = GetRuns(doc, text, strand);
    auto [from, to] = Reach(doc, text, strand, start, length);
    // Sets the style alone; the attributes set locally on the runs stay and still override it.
    Modify(runs, from, to, [style](StrandRun& run) { run.style = style; });
    Write(doc, text, strand, std::move(runs));
}

void TextStrands::SetAttributes(Document& doc, UID text, Strand strand, int start, int length,
                                const AttributeList& attributes)
{
    ExpectText(doc, text);
    auto runs = GetRuns(doc, text, strand);
    auto [from, to] = Reach(doc, text, strand, start, length);
    Modify(runs, from, to,
           [&](StrandRun& run)
           {
               // Merges by class: a value given here replaces the old one, and attributes of other
               // classes stay.
               for (const auto& [attributeClass, value] : attributes)
                   run.attributes[attributeClass] = value;
           });
    Write(doc, text, strand, std::move(runs));
}

void TextStrands::ClearAttributes(Document& doc, UID text, Strand strand, int start, int length,
                                  const std::vector<uint32_t>& classes)
{
    ExpectText(doc, text);
    auto runs = GetRuns(doc, text, strand);
    auto [from, to] = Reach(doc, text, strand, start, length);
    Modify(runs, from, to,
           [&](StrandRun& run)
           {
               // An empty list of classes means all local attributes. The style of the run stays
               // in either case.
               if (classes.empty())
                   run.attributes.clear();
               for (uint32_t attributeClass : classes)
                   run.attributes.erase(attributeClass);
           });
    Write(doc, text, strand, std::move(runs));
}

AttributeList TextStrands::GetEffectiveAttributes(const Document& doc, UID text, int index)
{
    AttributeList effective;
    // Later layers overwrite earlier ones: paragraph style, local paragraph attributes, character
    // style, local character attributes. The order of the strands here is what lets character
    // formatting win.
    for (Strand strand : {Strand::Paragraph, Strand::Character})
    {
        const StrandRun run = GetRunAt(doc, text, strand, index);
        if (run.style != kInvalidUID)
            for (auto& [attributeClass, value] : TextStyles::GetEffectiveAttributes(doc, run.style))
                effective[attributeClass] = std::move(value);
        for (const auto& [attributeClass, value] : run.attributes)
            effective[attributeClass] = value;
    }
    return effective;
}

std::optional<AttributeValue> TextStrands::GetEffectiveAttribute(const Document& doc, UID text, int index,
                                                                 uint32_t attributeClass)
{
    auto effective = GetEffectiveAttributes(doc, text, index);
    auto it = effective.find(attributeClass);
    if (it == effective.end())
        return std::nullopt;
    return std::move(it->second);
}

void TextStrands::Initialise(Document& doc, UID text, UID paragraphStyle, UID characterStyle)
{
    const int length = TextStories::GetLength(doc, text);
    Write(doc, text, Strand::Paragraph, {{0, length, paragraphStyle, {}}});
    Write(doc, text, Strand::Character, {{0, length, characterStyle, {}}});
}

void TextStrands::Replace(Document& doc, UID text, int start, int removed, int inserted)
{
    for (Strand strand : {Strand::Paragraph, Strand::Character})
    {
        // Read before the new runs are written: indices are those of the text before the edit.
        const int from = strand == Strand::Paragraph ? start : start > 0 ? start - 1 : start + removed;
        const StrandRun model = GetRunAt(doc, text, strand, from);
        std::vector<StrandRun> result;
        // A run starts at start + removed: the end character is never removed.
        for (StrandRun& run : SplitAt(GetRuns(doc, text, strand), {start, start + removed}))
        {
            // The new run goes in just before the first run that is kept after the range. With
            // runs of 3 A and 3 B, replacing one character at 3 by two gives lengths 3 A, 2 A, 2
            // B, which Write joins to 5 A, 2 B.
            if (run.start == start + removed && inserted > 0)
                result.push_back({0, inserted, model.style, model.attributes});
            if (run.start < start || run.start >= start + removed)
                result.push_back(std::move(run));
        }
        Write(doc, text, strand, std::move(result));
    }
}

void TextStrands::Overlay(Document& doc, UID text, Strand strand, int start, std::vector<StrandRun> runs)
{
    std::vector<FormatRun> named;
    named.reserve(runs.size());
    // Each run becomes its own format, named by its index; the lengths are taken before the list
    // is moved away.
    for (std::size_t i = 0; i < runs.size(); ++i)
        named.push_back({runs[i].length, static_cast<int>(i)});
    Overlay(doc, text, strand, start, std::move(runs), named);
}

void TextStrands::Overlay(Document& doc, UID text, Strand strand, int start, std::vector<StrandRun> formats,
                          const std::vector<FormatRun>& runs)
{
    int length = 0;
    for (const FormatRun& run : runs)
        length += run.length;
    // The new runs cover as much existing text as their lengths add up to, so the total length
    // stays. Runs of 3 and 1 laid at 2 over a single run of 10 give 2, 3, 1, 4.
    auto current = SplitAt(GetRuns(doc, text, strand), {start, start + length});
    std::vector<FormatRun> result;
    result.reserve(current.size() + runs.size());
    bool placed = false;
    for (StrandRun& run : current)
    {
        if (run.start >= start && run.start < start + length)
        {
            // The range may span several old runs; the new ones go in at the first of them and the
            // rest are just dropped.
            if (!placed)
                result.insert(result.end(), runs.begin(), runs.end());
            placed = true;
            continue;
        }
        // Kept runs are added behind the caller's formats, so the indices in the given runs stay
        // valid. The index is the size before the push.
        result.push_back({run.length, static_cast<int>(formats.size())});
        formats.push_back(std::move(run));
    }
    Write(doc, text, strand, std::move(formats), std::move(result));
}

void TextStrands::Write(Document& doc, UID text, Strand strand, std::vector<StrandRun> runs)
{
    std::vector<FormatRun> named;
    named.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        named.push_back({runs[i].length, static_cast<int>(i)});
    Write(doc, text, strand, std::move(runs), std::move(named));
}

void TextStrands::Write(Document& doc, UID text, Strand strand, std::vector<StrandRun> formats,
                        std::vector<FormatRun> runs)
{
    // The runs cover the text with its end character exactly, each paragraph in the paragraph
    // strand with the format of its last character (its paragraph end, as the layout host keeps
    // it: a copied paragraph brings its format along, a joined paragraph takes the second one's),
    // equal neighbours joined.
    const std::u16string content = TextStories::GetText(doc, text);
    const int length = static_cast<int>(content.size()) + 1;
    std::vector<PlacedRun> covered;
    covered.reserve(runs.size() + 1);
    int at = 0;
    for (const FormatRun& run : runs)
    {
        // Runs that reach past the end character are cut off and empty ones skipped: with a length
        // of 6, runs of 4 and 5 become 4 and 2.
        const int n = std::min(run.length, length - at);
        if (n <= 0)
            continue;
        covered.push_back({at, n, run.format});
        at += n;
    }
    // Runs that end too early are filled up with the last format, or with a blank one when there
    // are none. After this the list is never empty and reaches the end character, which
    // OnePerParagraph relies on.
    if (at < length)
    {
        int format = 0;
        if (covered.empty())
        {
            format = static_cast<int>(formats.size());
            formats.push_back({});
        }
        else
            format = covered.back().format;
        covered.push_back({at, length - at, format});
    }
    if (strand == Strand::Paragraph)
        covered = OnePerParagraph(content, covered);
    // Equal formats are compared as the runs' formats would be: a format equal to itself (one
    // without a value unequal to itself) joins runs of the same index.
    std::vector<signed char> selfEqual(formats.size(), -1);
    const auto same = [&](int a, int b)
    {
        const StrandRun& x = formats[static_cast<std::size_t>(a)];
        if (a != b)
            return SameFormat(x, formats[static_cast<std::size_t>(b)]);
        signed char& known = selfEqual[static_cast<std::size_t>(a)];
        if (known < 0)
            known = SameFormat(x, x) ? 1 : 0;
        return known == 1;
    };
    std::vector<FormatRun> merged;
    merged.reserve(covered.size());
    for (const PlacedRun& run : covered)
    {
        // The joined run keeps the index of its first part. Formats left without a run stay in the
        // list passed to the codec.
        if (!merged.empty() && same(merged.back().format, run.format))
            merged.back().length += run.length;
        else
            merged.push_back({run.length, run.format});
    }
    doc.SetProperty(text, PropertyOf(strand), codec::EncodeRuns(merged, formats));
}
} // namespace host
