#pragma once
// A long story for the composition's tests and benchmark, made at run time: words of five to nine
// letters, a paragraph end after every fortieth, formatted as an imported article is (its
// paragraphs in two styles by turns, and in each a word set apart by a local attribute: a run of
// each strand per paragraph or more).

#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace longstory
{
// Any local character attribute.
inline constexpr uint32_t kEmphasisClass = 0xB04;

inline std::u16string Article(std::size_t characters)
{
    std::u16string text;
    text.reserve(characters + 16);
    for (int i = 0; text.size() < characters; ++i)
    {
        text.append(u"palabras", static_cast<std::size_t>(4 + i % 5));
        text += static_cast<char16_t>(u'a' + i % 26);
        text += i % 40 == 39 ? host::TextStories::kParagraphEnd : u' ';
    }
    text.resize(characters);
    return text;
}

// Formats the story's text as an article's.
inline void Format(host::Document& doc, host::UID story)
{
    const std::u16string_view text = host::TextStories::GetTextView(doc, story);
    const host::UID group = host::TextStyles::GetRootGroup(doc);
    const std::vector<host::StrandRun> paragraphStyles{
        {0, 0, host::TextStyles::CreateStyle(doc, group, L"Texto"), {}},
        {0, 0, host::TextStyles::CreateStyle(doc, group, L"Entradilla"), {}}};
    const host::UID characterStyle = host::TextStyles::EnsureDefaults(doc, host::StyleKind::Character).basic;
    const std::vector<host::StrandRun> characterFormats{
        {0, 0, characterStyle, {}},
        {0, 0, characterStyle, {{kEmphasisClass, host::AttributeValue::Bool(true)}}}};
    std::vector<host::FormatRun> paragraphs, characters;
    const int length = static_cast<int>(text.size()) + 1; // with the story's end
    for (int start = 0; start < length;)
    {
        const auto end = text.find(host::TextStories::kParagraphEnd, static_cast<std::size_t>(start));
        const int next = end == std::u16string_view::npos ? length : static_cast<int>(end) + 1;
        paragraphs.push_back({next - start, static_cast<int>(paragraphs.size() % 2)});
        // The paragraph's second word stands out.
        const int word = std::min(next - start, 10);
        const int emphasis = std::min(next - start - word, 8);
        characters.push_back({word, 0});
        if (emphasis > 0)
            characters.push_back({emphasis, 1});
        if (next - start - word - emphasis > 0)
            characters.push_back({next - start - word - emphasis, 0});
        start = next;
    }
    host::TextStrands::Overlay(doc, story, host::Strand::Paragraph, 0, paragraphStyles, paragraphs);
    host::TextStrands::Overlay(doc, story, host::Strand::Character, 0, characterFormats, characters);
}
} // namespace longstory
