/*
 * Keeps the text of stories, its style runs, the thread of frames that shows it and the items
 * anchored in it. Changes to existing text go through ReplaceText, which shifts or deletes
 * anchored items, recuts the runs and stores the text before the runs. The runs cover the text
 * plus one end-of-story character, which is not stored but counts in GetLength. A frame names its
 * story and the story lists its frames in order, so threading has to update both sides.
 */
#include "TextStories.h"

#include "CommandSequence.h"
#include "HostError.h"
#include "LayoutIds.h"
#include "TextStyles.h"

#include <algorithm>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

juce::var TextVar(const std::u16string& text)
{
    return juce::MemoryBlock(text.data(), text.size() * sizeof(char16_t));
}

// A property that is missing or not binary reads as empty text; the division drops an odd last
// byte.
std::u16string VarText(const juce::var& value)
{
    const auto* block = value.getBinaryData();
    if (block == nullptr)
        return {};
    return std::u16string(static_cast<const char16_t*>(block->getData()),
                          block->getSize() / sizeof(char16_t));
}

std::vector<UID> ParseUIDs(const juce::String& text)
{
    std::vector<UID> uids;
    for (const auto& token : juce::StringArray::fromTokens(text, " ", ""))
        if (token.isNotEmpty())
            uids.push_back(static_cast<UID>(token.getLargeIntValue()));
    return uids;
}

void ExpectStory(const Document& doc, UID story)
{
    if (doc.GetType(story) != ObjectType::Story)
        throw HostError(fmt::format("UID {} is not a story", story));
}
} // namespace

// The text is set before the runs because WriteRuns measures it. An empty story still has one run
// of length 1, for its end character, in the basic style.
UID TextStories::CreateStory(Document& doc, UID frame)
{
    const auto defaults = TextStyles::EnsureDefaults(doc);
    const UID story = doc.CreateObject(Database::kRootUID, L::type::story);
    doc.SetProperty(story, L::text, TextVar({}));
    WriteRuns(doc, story, {{0, 1, defaults.basic}});
    SetFrames(doc, story, {frame});
    doc.SetProperty(frame, L::story, L::UIDVar(story));
    return story;
}

UID TextStories::CreateTextFrame(Document& doc, UID parent, UID layer, const Bounds& bounds,
                                 const std::u16string& text)
{
    CommandSequence sequence(doc, "New Text Frame");
    const UID frame = doc.CreateFrame(parent, layer, bounds, FrameContent::Text);
    const UID story = CreateStory(doc, frame);
    if (!text.empty())
        SetText(doc, story, text);
    return frame;
}

// The anchor character goes in before the frame exists. ReplaceText moves items anchored at or
// after position along by one, so a frame created earlier with this anchor would end up one place
// too far.
UID TextStories::CreateInlineFrame(Document& doc, UID story, int position, const Bounds& bounds,
                                   FrameContent content)
{
    ExpectStory(doc, story);
    CommandSequence sequence(doc, "Anchor Frame");
    ReplaceText(doc, story, position, 0, std::u16string(1, kAnchorCharacter));
    UID layer = kInvalidUID;
    if (const auto frames = GetFrames(doc, story); !frames.empty())
        layer = doc.GetItemLayer(frames.front());
    if (layer == kInvalidUID)
        layer = doc.GetLayers().at(0);
    const UID frame = doc.CreateFrame(story, layer, bounds, content);
    doc.SetProperty(frame, L::anchor, position);
    return frame;
}

std::vector<UID> TextStories::GetStories(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::story);
}

// Gives kInvalidUID for a missing object, for one that is not a frame and for a frame whose story
// property names no story, so callers need to test only the result.
UID TextStories::GetStory(const Document& doc, UID frame)
{
    const auto node = doc.Find(frame);
    if (!node.isValid() || doc.GetType(frame) != ObjectType::Frame)
        return kInvalidUID;
    const UID story = L::VarUID(node.getProperty(L::story, 0));
    return doc.GetType(story) == ObjectType::Story ? story : kInvalidUID;
}

std::vector<UID> TextStories::GetFrames(const Document& doc, UID story)
{
    const auto node = doc.Find(story);
    return node.isValid() ? ParseUIDs(node.getProperty(L::frames).toString()) : std::vector<UID>{};
}

void TextStories::SetFrames(Document& doc, UID story, const std::vector<UID>& frames)
{
    juce::StringArray tokens;
    for (UID frame : frames)
        tokens.add(juce::String(static_cast<juce::int64>(frame)));
    doc.SetProperty(story, L::frames, tokens.joinIntoString(" "));
}

std::u16string TextStories::GetText(const Document& doc, UID story)
{
    return VarText(doc.Find(story).getProperty(L::text));
}

// Counts the end-of-story character: "abc" has length 4, an empty story 1, anything that is not a
// story 0. The last place where text can be inserted is therefore GetLength - 1.
int TextStories::GetLength(const Document& doc, UID story)
{
    return doc.GetType(story) == ObjectType::Story ? static_cast<int>(GetText(doc, story).size()) + 1 : 0;
}

void TextStories::SetText(Document& doc, UID story, const std::u16string& text)
{
    ReplaceText(doc, story, 0, GetLength(doc, story) - 1, text);
}

void TextStories::ReplaceText(Document& doc, UID story, int start, int length, const std::u16string& text)
{
    ExpectStory(doc, story);
    std::u16string current = GetText(doc, story);
    const int size = static_cast<int>(current.size());
    if (start < 0 || length < 0 || start + length > size)
        throw HostError(
            fmt::format("text range {}+{} is outside the story of length {}", start, length, size + 1));

    CommandSequence sequence(doc, "Edit Text");
    const int inserted = static_cast<int>(text.size());
    // For range 3+4 and 2 new characters this is -2: an item anchored at 9 moves to 7, one at 5 is
    // deleted, one at 2 stays.
    const int delta = inserted - length;

    // Anchored items go with their anchor character; the ones after the range move along.
    for (UID item : GetOwnedItems(doc, story, 0, size))
    {
        const int at = GetAnchorPosition(doc, item);
        if (at >= start && at < start + length)
            doc.DeleteObject(item);
        else if (at >= start + length)
            doc.SetProperty(item, L::anchor, at + delta);
    }

    // The new text takes the style found at start. When text is appended, that is the style of the
    // run holding the end-of-story character.
    const UID style = GetStyleAt(doc, story, start);
    std::vector<Run> runs;
    for (const Run& run : ReadRuns(doc, story))
    {
        // Cut [start, start + length) out of the run, then insert the new text at start.
        const int runEnd = run.start + run.length;
        // Runs 5:A and 6:B with range 3+4 and 2 new characters: the first keeps 3 before, none
        // after, and gets 2 in style A; the second keeps none before and 11 - 7 = 4 after.
        // WriteRuns joins this to 5:A and 4:B.
        const int keepBefore = std::clamp(start - run.start, 0, run.length);
        const int keepAfter = std::clamp(runEnd - (start + length), 0, run.length);
        if (keepBefore > 0)
            runs.push_back({0, keepBefore, run.style});
        if (run.start <= start && start < runEnd && inserted > 0)
            runs.push_back({0, inserted, style});
        if (keepAfter > 0)
            runs.push_back({0, keepAfter, run.style});
    }
    current.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), text);
    // Has to come before WriteRuns, which takes the length from the stored text.
    doc.SetProperty(story, L::text, TextVar(current));
    WriteRuns(doc, story, std::move(runs));
}

int TextStories::ReplaceAll(Document& doc, UID story, const std::u16string& find,
                            const std::u16string& replacement)
{
    // An empty search text matches at each position, the end included, so the loop would not
    // finish.
    if (find.empty())
        return 0;
    CommandSequence sequence(doc, "Change All");
    int count = 0;
    std::size_t from = 0;
    for (;;)
    {
        const std::u16string text = GetText(doc, story);
        const std::size_t at = text.find(find, from);
        if (at == std::u16string::npos)
            return count;
        ReplaceText(doc, story, static_cast<int>(at), static_cast<int>(find.size()), replacement);
        // Continues behind the inserted text, so a replacement that contains the search text is
        // not found again: changing a to aa in "aba" gives "aabaa" with a count of 2.
        from = at + replacement.size();
        ++count;
    }
}

void TextStories::CopyRange(const Document& source, UID sourceStory, int start, int length, Document& target,
                            UID targetStory, int targetStart, int targetLength)
{
    ExpectStory(source, sourceStory);
    const std::u16string sourceText = GetText(source, sourceStory);
    if (start < 0 || length < 0 || start + length > static_cast<int>(sourceText.size()))
        throw HostError("the text range to copy is outside its story");
    // Anchored items stay where they are; their anchor characters are not copied.
    std::u16string text =
        sourceText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    // Collected before the target is edited, since source and target can be the same story.
    std::vector<std::pair<int, UID>> styles;
    for (const Run& run : GetStyleRuns(source, sourceStory))
    {
        const int from = std::max(run.start, start), to = std::min(run.start + run.length, start + length);
        if (from >= to)
            continue;
        UID style = run.style;
        // A UID is only valid in its own document, so another document is searched for a style of
        // the same name.
        if (&source != &target)
            style = TextStyles::FindStyle(target, TextStyles::GetName(source, run.style));
        styles.emplace_back(to - from, style);
    }
    CommandSequence sequence(target, "Copy Text");
    ReplaceText(target, targetStory, targetStart, targetLength, text);
    int at = targetStart;
    for (const auto& [count, style] : styles)
    {
        // Without such a style the piece keeps what ReplaceText gave it; at still advances, so the
        // later pieces meet their own characters.
        if (style != kInvalidUID)
            ApplyStyle(target, targetStory, at, count, style);
        at += count;
    }
}

// Only lengths are stored, and the starts come from adding them up: "5:12;3:14" puts style 12 on
// positions 0 to 4 and style 14 on 5 to 7.
std::vector<TextStories::Run> TextStories::ReadRuns(const Document& doc, UID story)
{
    std::vector<Run> runs;
    int at = 0;
    for (const auto& token :
         juce::StringArray::fromTokens(doc.Find(story).getProperty(L::runs).toString(), ";", ""))
    {
        if (token.isEmpty())
            continue;
        const int length = token.upToFirstOccurrenceOf(":", false, false).getIntValue();
        const auto style =
            static_cast<UID>(token.fromFirstOccurrenceOf(":", false, false).getLargeIntValue());
        runs.push_back({at, length, style});
        at += length;
    }
    return runs;
}

// Uses only the order, length and style of the runs, which is why callers can pass 0 as start.
void TextStories::WriteRuns(Document& doc, UID story, std::vector<Run> runs)
{
    // The end-of-story character always has a run; it takes the style of the text before it.
    const int length = static_cast<int>(GetText(doc, story).size()) + 1;
    int total = 0;
    for (const Run& run : runs)
        total += run.length;
    // With 4 characters of text and runs that add up to 4, one position is missing and is appended
    // in the last run's style.
    if (total < length)
        runs.push_back(
            {0, length - total, runs.empty() ? TextStyles::GetDefaults(doc).basic : runs.back().style});
    juce::StringArray tokens;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        if (runs[i].length <= 0)
            continue;
        int merged = runs[i].length;
        while (i + 1 < runs.size() && runs[i + 1].style == runs[i].style)
            merged += runs[++i].length;
        tokens.add(juce::String(merged) + ":" + juce::String(static_cast<juce::int64>(runs[i].style)));
    }
    doc.SetProperty(story, L::runs, tokens.joinIntoString(";"));
}

std::vector<TextStories::Run> TextStories::GetStyleRuns(const Document& doc, UID story)
{
    return doc.GetType(story) == ObjectType::Story ? ReadRuns(doc, story) : std::vector<Run>{};
}

UID TextStories::GetStyleAt(const Document& doc, UID story, int position)
{
    for (const Run& run : GetStyleRuns(doc, story))
        if (position >= run.start && position < run.start + run.length)
            return run.style;
    return kInvalidUID;
}

// Style S on 3+4 over runs 5:A and 4:B gives 3:A, 2:S, 2:S and 2:B, which WriteRuns joins to 3:A,
// 4:S and 2:B. The total length does not change, so text and anchors stay untouched.
void TextStories::ApplyStyle(Document& doc, UID story, int start, int length, UID style)
{
    ExpectStory(doc, story);
    const int end = start + length;
    std::vector<Run> runs;
    for (const Run& run : ReadRuns(doc, story))
    {
        const int runEnd = run.start + run.length;
        if (runEnd <= start || run.start >= end)
        {
            runs.push_back(run);
            continue;
        }
        if (run.start < start)
            runs.push_back({0, start - run.start, run.style});
        runs.push_back({0, std::min(runEnd, end) - std::max(run.start, start), style});
        if (runEnd > end)
            runs.push_back({0, runEnd - end, run.style});
    }
    WriteRuns(doc, story, std::move(runs));
}

double TextStories::GetPointSize(const Document& doc, UID story)
{
    return static_cast<double>(doc.Find(story).getProperty(L::pointSize, 12.0));
}

void TextStories::SetPointSize(Document& doc, UID story, double size)
{
    doc.SetProperty(story, L::pointSize, size);
}

std::wstring TextStories::GetFontName(const Document& doc, UID story)
{
    return doc.Find(story).getProperty(L::font, "DejaVu Sans").toString().toWideCharPointer();
}

void TextStories::SetFontName(Document& doc, UID story, const std::wstring& family)
{
    doc.SetProperty(story, L::font, juce::String(family.c_str()));
}

void TextStories::LinkFrames(Document& doc, UID frame, UID next)
{
    const UID story = GetStory(doc, frame);
    const UID nextStory = GetStory(doc, next);
    if (story == kInvalidUID || nextStory == kInvalidUID)
        throw HostError("only text frames can be threaded");
    if (story == nextStory)
        throw HostError("the frames are already in one thread");
    CommandSequence sequence(doc, "Thread Frames");
    const std::u16string appended = GetText(doc, nextStory);
    // The insertion point lies just before the end-of-story character, so the text follows that of
    // the whole thread, even when frame is not its last frame.
    if (!appended.empty())
        CopyRange(doc, nextStory, 0, static_cast<int>(appended.size()), doc, story, GetLength(doc, story) - 1,
                  0);
    auto frames = GetFrames(doc, story);
    // The moved frames go directly behind frame: thread 1 2 3 joined at 1 with 7 8 becomes 1 7 8 2
    // 3. This needs frame to be in its story's list.
    auto at = std::find(frames.begin(), frames.end(), frame) + 1;
    const auto moving = GetFrames(doc, nextStory);
    frames.insert(at, moving.begin(), moving.end());
    SetFrames(doc, story, frames);
    for (UID moved : moving)
        doc.SetProperty(moved, L::story, L::UIDVar(story));
    doc.DeleteObject(nextStory);
}

// The frame leaves with a new, empty story, while the text stays with the remaining frames in
// their old order. A frame alone in its story has no thread to leave, so nothing changes.
bool TextStories::UnlinkFrame(Document& doc, UID frame)
{
    const UID story = GetStory(doc, frame);
    auto frames = GetFrames(doc, story);
    if (story == kInvalidUID || frames.size() < 2)
        return false;
    CommandSequence sequence(doc, "Unthread Frame");
    std::erase(frames, frame);
    SetFrames(doc, story, frames);
    CreateStory(doc, frame);
    return true;
}

// Sorted by position and, at equal positions, by UID. A child without an anchor reads as -1 and
// falls out when start is 0 or more. The result is a separate list, so ReplaceText can delete
// objects while going through it.
std::vector<UID> TextStories::GetOwnedItems(const Document& doc, UID story, int start, int end)
{
    std::vector<std::pair<int, UID>> owned;
    for (const auto& child : doc.Find(story))
    {
        const UID uid = doc.GetUID(child);
        const auto t = doc.GetType(uid);
        if (t != ObjectType::Frame && t != ObjectType::Group)
            continue;
        const int at = static_cast<int>(child.getProperty(L::anchor, -1));
        if (at >= start && at < end)
            owned.emplace_back(at, uid);
    }
    std::sort(owned.begin(), owned.end());
    std::vector<UID> items;
    for (const auto& [at, uid] : owned)
        items.push_back(uid);
    return items;
}

UID TextStories::GetAnchorStory(const Document& doc, UID item)
{
    const UID parent = doc.GetParent(item);
    return doc.GetType(parent) == ObjectType::Story ? parent : kInvalidUID;
}

int TextStories::GetAnchorPosition(const Document& doc, UID item)
{
    return static_cast<int>(doc.Find(item).getProperty(L::anchor, -1));
}
} // namespace host
