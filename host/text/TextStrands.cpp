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
            if (cut > run.start && cut < run.start + run.length)
            {
                StrandRun tail = run;
                tail.start = cut;
                tail.length = run.start + run.length - cut;
                run.length = cut - run.start;
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
                break;
            }
        }
    return runs;
}

// Changes the runs inside [start, end).
void Modify(std::vector<StrandRun>& runs, int start, int end, const std::function<void(StrandRun&)>& change)
{
    runs = SplitAt(std::move(runs), {start, end});
    for (StrandRun& run : runs)
        if (run.start >= start && run.start + run.length <= end && run.length > 0)
            change(run);
}

// [start, end) of the paragraphs that hold the range (the one at start for an empty range).
std::pair<int, int> ParagraphSpan(const std::u16string& text, int start, int end)
{
    const int size = static_cast<int>(text.size());
    int from = std::clamp(start, 0, size);
    while (from > 0 && text[static_cast<std::size_t>(from - 1)] != TextStories::kParagraphEnd)
        --from;
    int to = std::clamp(std::max(end, start + 1), 0, size + 1);
    while (to <= size && to > 0 && text[static_cast<std::size_t>(to - 1)] != TextStories::kParagraphEnd)
        ++to;
    return {from, std::min(to, size + 1)};
}
// What a change of the strand over the range reaches: whole paragraphs in the paragraph strand.
std::pair<int, int> Reach(const Document& doc, UID text, Strand strand, int start, int length)
{
    if (strand == Strand::Paragraph)
        return ParagraphSpan(TextStories::GetText(doc, text), start, start + length);
    return {start, start + length};
}

// The runs, which cover the text and its end character in order, as one run per paragraph with
// the format of the run that holds the paragraph's last character (its end). One sweep.
std::vector<StrandRun> OnePerParagraph(const std::u16string& content, std::vector<StrandRun> covered)
{
    const int length = static_cast<int>(content.size()) + 1;
    std::vector<StrandRun> paragraphs;
    std::size_t holder = 0;
    for (int paragraph = 0; paragraph < length;)
    {
        const int end = ParagraphSpan(content, paragraph, paragraph).second;
        while (holder + 1 < covered.size() && covered[holder].start + covered[holder].length <= end - 1)
            ++holder;
        StrandRun run{paragraph, end - paragraph, covered[holder].style, {}};
        // The holder may end further paragraphs: it is copied, and moved only when it is done.
        if (covered[holder].start + covered[holder].length <= end)
            run.attributes = std::move(covered[holder].attributes);
        else
            run.attributes = covered[holder].attributes;
        paragraphs.push_back(std::move(run));
        paragraph = end;
    }
    return paragraphs;
}
} // namespace

std::vector<StrandRun> TextStrands::GetRuns(const Document& doc, UID text, Strand strand)
{
    const auto node = doc.Find(text);
    if (!node.isValid() || doc.GetType(text) != ObjectType::Story)
        return {};
    return codec::DecodeRuns(node.getProperty(PropertyOf(strand)));
}

StrandRun TextStrands::GetRunAt(const Document& doc, UID text, Strand strand, int index)
{
    for (StrandRun& run : GetRuns(doc, text, strand))
        if (index >= run.start && index < run.start + run.length)
            return std::move(run);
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
    int length = 0;
    for (const StrandRun& run : runs)
        length += run.length;
    auto current = SplitAt(GetRuns(doc, text, strand), {start, start + length});
    std::vector<StrandRun> result;
    result.reserve(current.size() + runs.size());
    bool placed = false;
    for (StrandRun& run : current)
    {
        if (run.start >= start && run.start < start + length)
        {
            if (!placed)
                result.insert(result.end(), std::make_move_iterator(runs.begin()),
                              std::make_move_iterator(runs.end()));
            placed = true;
            continue;
        }
        result.push_back(std::move(run));
    }
    Write(doc, text, strand, std::move(result));
}

void TextStrands::Write(Document& doc, UID text, Strand strand, std::vector<StrandRun> runs)
{
    // The runs cover the text with its end character exactly, each paragraph in the paragraph
    // strand with the format of its last character (its paragraph end, as the layout host keeps
    // it: a copied paragraph brings its format along, a joined paragraph takes the second one's),
    // equal neighbours joined.
    const std::u16string content = TextStories::GetText(doc, text);
    const int length = static_cast<int>(content.size()) + 1;
    std::vector<StrandRun> covered;
    covered.reserve(runs.size() + 1);
    int at = 0;
    for (StrandRun& run : runs)
    {
        const int n = std::min(run.length, length - at);
        if (n <= 0)
            continue;
        run.start = at;
        run.length = n;
        at += n;
        covered.push_back(std::move(run));
    }
    if (at < length)
    {
        StrandRun last = covered.empty() ? StrandRun{} : covered.back();
        last.start = at;
        last.length = length - at;
        covered.push_back(std::move(last));
    }
    if (strand == Strand::Paragraph)
        covered = OnePerParagraph(content, std::move(covered));
    std::vector<StrandRun> merged;
    merged.reserve(covered.size());
    for (StrandRun& run : covered)
    {
        if (!merged.empty() && SameFormat(merged.back(), run))
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    doc.SetProperty(text, PropertyOf(strand), codec::EncodeRuns(merged));
}
} // namespace host
