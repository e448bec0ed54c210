/*
 * Keeps each item's adornments as a list of pairs in one document property. Every call reads and
 * unpacks that property afresh, as there is no other copy, and a change writes the whole list
 * back. Adding a known pair or removing an absent one writes nothing.
 */
#include "host/text/Adornments.h"

#include <algorithm>

namespace host
{
namespace
{
const juce::Identifier kAdornments{"adornments"};

using Entry = std::pair<ImplementationID, uint32_t>;

// The class takes the upper 32 bits and the draw order the lower: class 5 with order 2 gives
// 21474836482. Get splits the number the same way, so the two must change together.
juce::int64 Pack(const Entry& entry)
{
    return (static_cast<juce::int64>(entry.first) << 32) | entry.second;
}

// Kept as text ("packed,packed,..."): the document file stores plain values only.
void Store(Document& doc, UID item, const std::vector<Entry>& entries)
{
    juce::StringArray packed;
    for (const Entry& entry : entries)
        packed.add(juce::String(Pack(entry)));
    doc.SetProperty(item, kAdornments, packed.joinIntoString(","));
}
} // namespace

std::vector<Entry> Adornments::Get(const Document& doc, UID item)
{
    std::vector<Entry> entries;
    const juce::StringArray packed =
        juce::StringArray::fromTokens(doc.GetProperty(item, kAdornments).toString(), ",", "");
    for (const juce::String& value : packed)
    {
        if (value.isEmpty())
            continue;
        const juce::int64 bits = value.getLargeIntValue();
        entries.emplace_back(static_cast<ImplementationID>(bits >> 32), static_cast<uint32_t>(bits));
    }
    return entries;
}

bool Adornments::Has(const Document& doc, UID item, ImplementationID adornment, uint32_t drawOrderMask)
{
    const auto entries = Get(doc, item);
    // One shared bit is enough: order 6 matches mask 2 but not mask 1.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e)
                       { return e.first == adornment && (e.second & drawOrderMask) != 0; });
}

void Adornments::Add(Document& doc, UID item, ImplementationID adornment, uint32_t drawOrder)
{
    auto entries = Get(doc, item);
    const Entry entry{adornment, drawOrder};
    if (std::find(entries.begin(), entries.end(), entry) != entries.end())
        return;
    entries.push_back(entry);
    Store(doc, item, entries);
}

void Adornments::Remove(Document& doc, UID item, ImplementationID adornment, uint32_t drawOrder)
{
    auto entries = Get(doc, item);
    // Both halves must match, so the same class under another draw order stays.
    const auto removed = std::remove(entries.begin(), entries.end(), Entry{adornment, drawOrder});
    if (removed == entries.end())
        return;
    entries.erase(removed, entries.end());
    Store(doc, item, entries);
}
} // namespace host
