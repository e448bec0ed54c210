/*
 * Keeps attribute ranges on a story's text, stored encoded in a single property of the story. Each
 * edit decodes the full list, changes it in memory and hands it to Write, which merges, orders and
 * stores it again. Apply and Overlay first cut away what the same class holds in the target range,
 * so a new value replaces the old one instead of overlapping it. Replace shifts the ranges when
 * text is deleted or inserted.
 */
#include "host/text/CustomTextAttributes.h"

#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/text/TextCodec.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

// Removes [start, end) of the class (every class for 0) from the ranges.
void Cut(std::vector<CustomRange>& ranges, int start, int end, uint32_t attributeClass)
{
    // A range that reaches past both ends of the cut leaves two pieces with the same value:
    // cutting [4, 6) out of [2, 10) leaves [2, 4) and [6, 10).
    std::vector<CustomRange> kept;
    for (const CustomRange& range : ranges)
    {
        const int rangeEnd = range.start + range.length;
        if ((attributeClass != 0 && range.attributeClass != attributeClass) || rangeEnd <= start ||
            range.start >= end)
        {
            kept.push_back(range);
            continue;
        }
        if (range.start < start)
            kept.push_back({range.attributeClass, range.start, start - range.start, range.value});
        if (rangeEnd > end)
            kept.push_back({range.attributeClass, end, rangeEnd - end, range.value});
    }
    ranges = std::move(kept);
}

// Throws before anything is written, so a rejected call leaves the stored ranges as they were. A
// range ending exactly at the text's length is accepted.
void CheckRange(const Document& doc, UID text, int start, int length)
{
    if (doc.GetType(text) != ObjectType::Story)
        throw HostError(fmt::format("UID {} is not a text", text));
    const int size = TextStories::GetLength(doc, text);
    if (start < 0 || length < 0 || start + length > size)
        throw HostError(
            fmt::format("text range {}+{} is outside the text of length {}", start, length, size));
}
} // namespace

void CustomTextAttributes::Apply(Document& doc, UID text, int start, int length, uint32_t attributeClass,
                                 const AttributeValue& value)
{
    CheckRange(doc, text, start, length);
    if (length == 0)
        return;
    auto ranges = GetRanges(doc, text);
    Cut(ranges, start, start + length, attributeClass);
    ranges.push_back({attributeClass, start, length, value});
    Write(doc, text, std::move(ranges));
}

void CustomTextAttributes::Clear(Document& doc, UID text, int start, int length, uint32_t attributeClass)
{
    CheckRange(doc, text, start, length);
    // A zero length is harmless here: Cut may split a range at `start`, but the two pieces touch
    // and have equal values, so Write joins them again.
    auto ranges = GetRanges(doc, text);
    Cut(ranges, start, start + length, attributeClass);
    Write(doc, text, std::move(ranges));
}

std::vector<CustomRange> CustomTextAttributes::GetRanges(const Document& doc, UID text)
{
    return GetRangesBefore(doc, text, std::numeric_limits<int>::max());
}

std::vector<CustomRange> CustomTextAttributes::GetRangesBefore(const Document& doc, UID text, int end)
{
    const auto node = doc.Find(text);
    // Reading from something that is not a text gives no ranges, whereas Apply and Clear throw.
    if (!node.isValid() || doc.GetType(text) != ObjectType::Story)
        return {};
    return codec::DecodeRangesBefore(node.getProperty(L::customRanges), end);
}

std::vector<CustomRange> CustomTextAttributes::GetAt(const Document& doc, UID text, int index)
{
    std::vector<CustomRange> found;
    for (CustomRange& range : GetRanges(doc, text))
        if (range.start <= index && index < range.start + range.length)
            found.push_back(std::move(range));
    return found;
}

void CustomTextAttributes::Replace(Document& doc, UID text, int start, int removed, int inserted)
{
    const auto before = GetRanges(doc, text);
    if (before.empty())
        return;
    // Maps a position to where it lies once the removed characters are gone; positions inside the
    // deleted stretch collapse to `start`.
    auto afterDeletion = [&](int p) { return p <= start ? p : std::max(start, p - removed); };
    std::vector<CustomRange> ranges;
    for (CustomRange range : before)
    {
        int from = afterDeletion(range.start), to = afterDeletion(range.start + range.length);
        // All characters of the range were deleted. It is dropped before the insertion is counted,
        // so replacement text does not inherit it.
        if (to <= from)
            continue;
        // The comparisons differ on purpose: a start at the insertion point moves, an end there
        // stays. With 3 characters inserted, [2, 5) becomes [5, 8) for an insertion at 2, [2, 8)
        // at 3, and stays [2, 5) at 5.
        if (from >= start)
            from += inserted;
        if (to > start)
            to += inserted;
        range.start = from;
        range.length = to - from;
        ranges.push_back(std::move(range));
    }
    Write(doc, text, std::move(ranges));
}

void CustomTextAttributes::Overlay(Document& doc, UID text, int offset,
                                   const std::vector<CustomRange>& copied)
{
    if (copied.empty())
        return;
    auto ranges = GetRanges(doc, text);
    for (CustomRange range : copied)
    {
        range.start += offset;
        // Cutting per range lets a later copied range win over an earlier one of its class where
        // they overlap.
        Cut(ranges, range.start, range.start + range.length, range.attributeClass);
        ranges.push_back(std::move(range));
    }
    Write(doc, text, std::move(ranges));
}

void CustomTextAttributes::Write(Document& doc, UID text, std::vector<CustomRange> ranges)
{
    // Sorting by class first puts ranges of one class next to each other, so comparing with the
    // last joined range is enough to find neighbours.
    std::sort(ranges.begin(), ranges.end(),
              [](const CustomRange& a, const CustomRange& b)
              { return std::tie(a.attributeClass, a.start) < std::tie(b.attributeClass, b.start); });
    // Neighbours of one class with equal values are one range.
    std::vector<CustomRange> joined;
    for (CustomRange& range : ranges)
    {
        if (range.length <= 0)
            continue;
        if (!joined.empty())
        {
            CustomRange& last = joined.back();
            if (last.attributeClass == range.attributeClass && last.value == range.value &&
                last.start + last.length >= range.start)
            {
                // The larger end is kept because the next range may lie wholly inside the last
                // one.
                last.length = std::max(last.start + last.length, range.start + range.length) - last.start;
                continue;
            }
        }
        joined.push_back(std::move(range));
    }
    // Back to text order, which GetRanges promises and a reader that stops at a given start relies
    // on.
    std::sort(joined.begin(), joined.end(),
              [](const CustomRange& a, const CustomRange& b)
              { return std::tie(a.start, a.attributeClass) < std::tie(b.start, b.attributeClass); });
    if (joined.empty())
        doc.RemoveProperty(text, L::customRanges);
    else
        doc.SetProperty(text, L::customRanges, codec::EncodeRanges(joined));
}
} // namespace host
