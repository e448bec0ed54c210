#include "host/text/TextScanner.h"

#include "host/text/AttributeDefaults.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <algorithm>

namespace host
{
TextScanner::TextScanner(const Document& doc, UID text)
    : doc_(doc), text_(text), length_(TextStories::GetLength(doc, text)),
      content_(TextStories::GetText(doc, text)),
      paragraphRuns_(TextStrands::GetRuns(doc, text, Strand::Paragraph)),
      characterRuns_(TextStrands::GetRuns(doc, text, Strand::Character))
{
}

const StrandRun* TextScanner::RunAt(const std::vector<StrandRun>& runs, int index) const
{
    if (index < 0 || index >= length_)
        return nullptr;
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](int i, const StrandRun& run) { return i < run.start; });
    if (it == runs.begin())
        return nullptr;
    --it;
    return index < it->start + it->length ? &*it : nullptr;
}

int TextScanner::GetRunStart(int index) const
{
    const StrandRun* run = RunAt(characterRuns_, index);
    return run != nullptr ? run->start : index;
}

int TextScanner::GetRunLength(int index) const
{
    const StrandRun* run = RunAt(characterRuns_, index);
    if (run == nullptr)
        return 0;
    // A new paragraph ends the run as far as formatting goes, even where the paragraph strand joins
    // two paragraphs of one format into one run.
    const StrandRun* paragraph = RunAt(paragraphRuns_, index);
    int end = run->start + run->length;
    if (paragraph != nullptr)
        end = std::min(end, paragraph->start + paragraph->length);
    const auto paragraphEnd = content_.find(TextStories::kParagraphEnd, static_cast<std::size_t>(index));
    if (paragraphEnd != std::u16string::npos)
        end = std::min(end, static_cast<int>(paragraphEnd) + 1);
    return end - index;
}

UID TextScanner::GetParagraphStyle(int index) const
{
    const StrandRun* run = RunAt(paragraphRuns_, index);
    return run != nullptr ? run->style : kInvalidUID;
}

UID TextScanner::GetCharacterStyle(int index) const
{
    const StrandRun* run = RunAt(characterRuns_, index);
    return run != nullptr ? run->style : kInvalidUID;
}

const AttributeList& TextScanner::StyleAttributes(UID style) const
{
    auto it = styleCache_.find(style);
    if (it == styleCache_.end())
        it = styleCache_.emplace(style, TextStyles::GetEffectiveAttributes(doc_, style)).first;
    return it->second;
}

std::optional<AttributeValue> TextScanner::GetValueAt(uint32_t attributeClass, int index) const
{
    if (index < 0 || index >= length_)
        return std::nullopt;
    // The character run's own values, then its style's, then the paragraph's in the same order:
    // the first that sets the class wins, as if the four were merged in the opposite order.
    // Writers ask many classes at each index: the two runs found last serve while they hold it.
    const auto holds = [index](const StrandRun* run)
    { return run != nullptr && index >= run->start && index < run->start + run->length; };
    if (!holds(cachedCharacter_) || !holds(cachedParagraph_))
    {
        cachedCharacter_ = RunAt(characterRuns_, index);
        cachedParagraph_ = RunAt(paragraphRuns_, index);
    }
    for (const StrandRun* run : {cachedCharacter_, cachedParagraph_})
    {
        if (run == nullptr)
            continue;
        if (auto it = run->attributes.find(attributeClass); it != run->attributes.end())
            return it->second;
        if (run->style == kInvalidUID)
            continue;
        const AttributeList& style = StyleAttributes(run->style);
        if (auto it = style.find(attributeClass); it != style.end())
            return it->second;
    }
    return AttributeDefaults::GetText(attributeClass);
}

std::optional<AttributeValue> TextScanner::GetValueOver(uint32_t attributeClass, int start, int end) const
{
    if (start >= end)
        return std::nullopt;
    auto value = GetValueAt(attributeClass, start);
    for (int index = start + GetRunLength(start); value && index < end;
         index += std::max(1, GetRunLength(index)))
        if (GetValueAt(attributeClass, index) != value)
            return std::nullopt;
    return value;
}
} // namespace host
