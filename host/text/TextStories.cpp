/*
 * Creates texts, edits their characters and keeps what hangs on them in step. A story lists its
 * frames in thread order and each frame points back to its story; the two sides are separate
 * properties that must change together. ReplaceText is the one path for edits after a text is
 * initialised: it moves or deletes anchored objects, stores the new characters, then passes the
 * same edit on to the strands, custom ranges and tracked changes. SetText, ReplaceAll, CopyRange
 * and inline objects build on it, and LinkFrames joins threads through CopyRange. Text in cells
 * and footnotes has an owner instead of frames, and GetMainStory climbs from it to the story on
 * the page.
 */
#include "host/text/TextStories.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/model/ObjectCopier.h"
#include "host/model/PageItems.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextCodec.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"
#include "host/text/TrackChanges.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

// The text is kept as its raw UTF-16 code units without a terminator, so the size of the block
// alone gives the length.
juce::var TextVar(const std::u16string& text)
{
    return juce::MemoryBlock(text.data(), text.size() * sizeof(char16_t));
}

// The view points into the var's block and holds only while that block lives unchanged. A property
// that is missing or not binary reads as empty text.
std::u16string_view VarText(const juce::var& value)
{
    const auto* block = value.getBinaryData();
    if (block == nullptr)
        return {};
    return {static_cast<const char16_t*>(block->getData()), block->getSize() / sizeof(char16_t)};
}

std::vector<UID> ParseUIDs(const juce::String& text)
{
    std::vector<UID> uids;
    // Empty tokens are dropped, so a missing or empty property gives no UIDs.
    for (const auto& token : juce::StringArray::fromTokens(text, " ", ""))
        if (token.isNotEmpty())
            uids.push_back(static_cast<UID>(token.getLargeIntValue()));
    return uids;
}

void ExpectText(const Document& doc, UID text)
{
    if (doc.GetType(text) != ObjectType::Story)
        throw HostError(fmt::format("UID {} is not a text", text));
}

// The child types that stand at a character of their parent text; GetOwnedItems skips other
// children.
bool IsAnchoredType(ObjectType t)
{
    return t == ObjectType::Frame || t == ObjectType::Group || t == ObjectType::Table ||
           t == ObjectType::Footnote;
}

// Deletes an anchored object with what its items own (stories, links).
void DeleteAnchored(Document& doc, UID object)
{
    // All items are gathered before the first deletion, so the tree is not changed while it is
    // walked.
    std::vector<UID> items;
    std::function<void(const juce::ValueTree&)> collect = [&](const juce::ValueTree& node)
    {
        const UID uid = doc.GetUID(node);
        // A frame or group is taken whole and not searched further. For a table or footnote the
        // walk goes on down through the cells and their texts to the frames and groups anchored
        // there.
        if (const auto t = doc.GetType(uid); t == ObjectType::Frame || t == ObjectType::Group)
        {
            items.push_back(uid);
            return;
        }
        for (const auto& child : node)
            collect(child);
    };
    collect(doc.Find(object));
    PageItems::DeleteItems(doc, items);
    // A frame or group was itself in the list above; a table or footnote was not and is deleted
    // here.
    if (doc.Contains(object))
        doc.DeleteObject(object);
}

// The runs of [start, start + length), moved to start at 0.
std::vector<StrandRun> Slice(const std::vector<StrandRun>& runs, int start, int length)
{
    std::vector<StrandRun> slice;
    for (const StrandRun& run : runs)
    {
        // Both ends are exclusive. A run over [5, 15) sliced from 10 for 20 characters gives from
        // 10, to 15, and so a run at 0 of length 5; runs that do not overlap the slice drop out.
        const int from = std::max(run.start, start), to = std::min(run.start + run.length, start + length);
        if (from < to)
            slice.push_back({from - start, to - from, run.style, run.attributes});
    }
    return slice;
}
} // namespace

// Gives a new text empty content and the document's basic paragraph and character styles. An empty
// text already has length 1 for GetLength.
void TextStories::InitialiseText(Document& doc, UID text)
{
    doc.SetProperty(text, L::text, TextVar({}));
    const UID paragraphStyle = TextStyles::EnsureDefaults(doc, StyleKind::Paragraph).basic;
    const UID characterStyle = TextStyles::EnsureDefaults(doc, StyleKind::Character).basic;
    TextStrands::Initialise(doc, text, paragraphStyle, characterStyle);
}

UID TextStories::CreateStory(Document& doc, UID frame)
{
    CommandSequence sequence(doc, "New Story");
    const UID story = doc.CreateObject(Database::kRootUID, L::type::story);
    InitialiseText(doc, story);
    // Both directions of the link are set: the story's frame list here, the frame's story property
    // next.
    SetFrames(doc, story, {frame});
    doc.SetProperty(frame, L::story, L::UIDVar(story));
    return story;
}

// Makes a text below an owner and gives it no frames; GetOwner recognises a table cell or a
// footnote as the owner.
UID TextStories::CreateTextThread(Document& doc, UID owner)
{
    CommandSequence sequence(doc, "New Text");
    const UID text = doc.CreateObject(owner, L::type::story);
    InitialiseText(doc, text);
    return text;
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

UID TextStories::CreateInlineFrame(Document& doc, UID text, int position, const Bounds& bounds,
                                   FrameContent content)
{
    ExpectText(doc, text);
    CommandSequence sequence(doc, "Anchor Frame");
    // The anchor character goes in before the frame exists. ReplaceText moves objects at or after
    // the position up by one, so a frame anchored earlier would end up one character past its own.
    ReplaceText(doc, text, position, 0, std::u16string(1, kAnchorCharacter));
    UID layer = kInvalidUID;
    // The frame goes on the layer of the first frame that shows the text, found through the main
    // story for text in cells and footnotes. When there is none, the document's first layer
    // serves.
    if (const auto frames = GetFrames(doc, GetMainStory(doc, text)); !frames.empty())
        layer = doc.GetItemLayer(frames.front());
    if (layer == kInvalidUID)
        layer = doc.GetLayers().at(0);
    const UID frame = doc.CreateFrame(text, layer, bounds, content);
    doc.SetProperty(frame, L::anchor, position);
    return frame;
}

UID TextStories::CreateInlineGroup(Document& doc, UID text, int position, const std::vector<Bounds>& frames,
                                   FrameContent content)
{
    ExpectText(doc, text);
    if (frames.empty())
        throw HostError("a group needs at least one item");
    CommandSequence sequence(doc, "Anchor Group");
    // Only the first frame is made through CreateInlineFrame, so the whole group takes up one
    // anchor character.
    const UID first = CreateInlineFrame(doc, text, position, frames.front(), content);
    std::vector<UID> items{first};
    for (std::size_t i = 1; i < frames.size(); ++i)
        items.push_back(doc.CreateFrame(text, doc.GetItemLayer(first), frames[i], content));
    const UID group = doc.CreateGroup(items);
    // The anchor passes from the first frame to the group, so that one object, not two, claims the
    // character.
    doc.SetProperty(group, L::anchor, position);
    doc.RemoveProperty(first, L::anchor);
    return group;
}

std::vector<UID> TextStories::GetStories(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::story);
}

UID TextStories::GetStory(const Document& doc, UID frame)
{
    const auto node = doc.Find(frame);
    if (!node.isValid() || doc.GetType(frame) != ObjectType::Frame)
        return kInvalidUID;
    const UID story = L::VarUID(node.getProperty(L::story, 0));
    // A UID that no longer leads to a story counts as no story, so callers need not test for stale
    // links.
    return doc.GetType(story) == ObjectType::Story ? story : kInvalidUID;
}

std::vector<UID> TextStories::GetFrames(const Document& doc, UID story)
{
    const auto node = doc.Find(story);
    return node.isValid() ? ParseUIDs(node.getProperty(L::frames).toString()) : std::vector<UID>{};
}

UID TextStories::GetOwner(const Document& doc, UID text)
{
    if (doc.GetType(text) != ObjectType::Story)
        return kInvalidUID;
    const UID parent = doc.GetParent(text);
    const auto t = doc.GetType(parent);
    return t == ObjectType::TableCell || t == ObjectType::Footnote ? parent : kInvalidUID;
}

// Climbs from a nested text to the story under the document root: from a cell's text to the cell,
// the table, then the text that holds the table, and so on. The result is kInvalidUID when the
// climb ends anywhere else.
UID TextStories::GetMainStory(const Document& doc, UID text)
{
    // Owners nest (a table in a cell), never deeper than the document.
    for (UID at = text; doc.GetType(at) == ObjectType::Story;)
    {
        UID owner = GetOwner(doc, at);
        if (owner == kInvalidUID)
            return doc.GetParent(at) == Database::kRootUID ? at : kInvalidUID;
        // A cell's parent is its table, while a footnote lies directly in its text, so only a cell
        // needs this extra step.
        if (doc.GetType(owner) == ObjectType::TableCell)
            owner = doc.GetParent(owner);
        at = doc.GetParent(owner);
    }
    return kInvalidUID;
}

UID TextStories::CreateAttachedText(Document& doc, UID item, const std::u16string& text)
{
    if (doc.GetType(item) != ObjectType::Frame || GetStory(doc, item) != kInvalidUID)
        throw HostError("only a frame without text of its own can carry text on its path");
    // An item that already carries path text keeps it: the existing story is returned and `text`
    // is not applied.
    if (const UID existing = GetAttachedStory(doc, item); existing != kInvalidUID)
        return existing;
    CommandSequence sequence(doc, "Type on a Path");
    const UID story = doc.CreateObject(Database::kRootUID, L::type::story);
    InitialiseText(doc, story);
    SetFrames(doc, story, {item});
    // Linked through a property of its own, not the one GetStory reads, so GetStory still finds no
    // story for this frame.
    doc.SetProperty(item, L::attachedStory, L::UIDVar(story));
    if (!text.empty())
        SetText(doc, story, text);
    return story;
}

UID TextStories::GetAttachedStory(const Document& doc, UID item)
{
    const auto node = doc.Find(item);
    const UID story = node.isValid() ? L::VarUID(node.getProperty(L::attachedStory, 0)) : kInvalidUID;
    return doc.GetType(story) == ObjectType::Story ? story : kInvalidUID;
}

// Writes only the story's side of the link, as UIDs in thread order such as "12 15 18". The caller
// sets the property on each frame.
void TextStories::SetFrames(Document& doc, UID story, const std::vector<UID>& frames)
{
    juce::StringArray tokens;
    for (UID frame : frames)
        tokens.add(juce::String(static_cast<juce::int64>(frame)));
    doc.SetProperty(story, L::frames, tokens.joinIntoString(" "));
}

std::u16string TextStories::GetText(const Document& doc, UID text)
{
    return std::u16string(GetTextView(doc, text));
}

// The view is good only until the text property changes; code that edits while it reads needs the
// copy from GetText.
std::u16string_view TextStories::GetTextView(const Document& doc, UID text)
{
    // The property as the tree holds it: a copy of the var would copy the text.
    return VarText(doc.Find(text).getProperty(L::text));
}

int TextStories::GetLength(const Document& doc, UID text)
{
    // The closing paragraph end is counted but not stored: "abc" has length 4 and an empty text 1.
    // Anything that is not a text has length 0.
    return doc.GetType(text) == ObjectType::Story ? static_cast<int>(GetTextView(doc, text).size()) + 1 : 0;
}

void TextStories::SetText(Document& doc, UID text, const std::u16string& content)
{
    // Leaves out the closing paragraph end, which is not stored and cannot be replaced. For a UID
    // that is not a text the length here is -1, but ReplaceText rejects the UID before it looks at
    // the range.
    ReplaceText(doc, text, 0, GetLength(doc, text) - 1, content);
}

void TextStories::ReplaceText(Document& doc, UID text, int start, int length, const std::u16string& content)
{
    ExpectText(doc, text);
    std::u16string current = GetText(doc, text);
    const int size = static_cast<int>(current.size());
    // `size` counts the stored characters, so a start equal to it with length 0 appends just
    // before the closing paragraph end.
    if (start < 0 || length < 0 || start + length > size)
        throw HostError(
            fmt::format("text range {}+{} is outside the text of length {}", start, length, size + 1));

    CommandSequence sequence(doc, "Edit Text");
    const int inserted = static_cast<int>(content.size());
    // Runs on the positions before the edit. Replacing 3 characters at 5 by 1 deletes an object at
    // 6 and moves one at 10 to 10 + 1 - 3 = 8. For a plain insertion nothing is deleted, and an
    // object at `start` itself moves behind the new text.
    for (UID object : GetOwnedItems(doc, text, 0, size))
    {
        const int at = GetAnchorPosition(doc, object);
        if (at >= start && at < start + length)
            DeleteAnchored(doc, object);
        else if (at >= start + length)
            doc.SetProperty(object, L::anchor, at + inserted - length);
    }
    current.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), content);
    doc.SetProperty(text, L::text, TextVar(current));
    // Strands and custom ranges hold positions too, so they get the same start and lengths as the
    // text; otherwise formatting would slide off its characters.
    TextStrands::Replace(doc, text, start, length, inserted);
    CustomTextAttributes::Replace(doc, text, start, length, inserted);
    TrackChanges::TextEdited(doc, text);
}

int TextStories::ReplaceAll(Document& doc, UID text, const std::u16string& find,
                            const std::u16string& replacement)
{
    // An empty string is found at every position, so the loop below would never end.
    if (find.empty())
        return 0;
    CommandSequence sequence(doc, "Change All");
    int count = 0;
    std::size_t from = 0;
    for (;;)
    {
        // Read again on each pass, because the replacement before it changed the text and the
        // positions after it.
        const std::u16string content = GetText(doc, text);
        const std::size_t at = content.find(find, from);
        if (at == std::u16string::npos)
            return count;
        ReplaceText(doc, text, static_cast<int>(at), static_cast<int>(find.size()), replacement);
        // The search resumes behind the inserted text, so a replacement that contains the search
        // string, such as "a" to "aa", is not matched again.
        from = at + replacement.size();
        ++count;
    }
}

// Copies characters, formatting, custom ranges and anchored objects over a range of another text,
// or of the same one. It first gathers everything from the source, with positions relative to the
// range, then replaces the characters in the target, and last lays formatting and objects over
// them with their UIDs mapped.
void TextStories::CopyRange(const Document& source, UID sourceText, int start, int length, Document& target,
                            UID targetText, int targetStart, int targetLength)
{
    ExpectText(source, sourceText);
    const std::u16string sourceContent = GetText(source, sourceText);
    if (start < 0 || length < 0 || start + length > static_cast<int>(sourceContent.size()))
        throw HostError("the text range to copy is outside its text");

    // Everything is taken before the target changes: source and target may be one text.
    const std::u16string content =
        sourceContent.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    const auto owned = GetOwnedItems(source, sourceText, start, start + length);
    juce::ValueTree scrap = ObjectCopier::Capture(source, owned);
    std::vector<int> anchors;
    // The anchors in target positions: an object at 12 in a range from 10, copied to 40, goes to
    // 42.
    for (UID object : owned)
        anchors.push_back(GetAnchorPosition(source, object) - start + targetStart);
    auto paragraphs = Slice(TextStrands::GetRuns(source, sourceText, Strand::Paragraph), start, length);
    auto characters = Slice(TextStrands::GetRuns(source, sourceText, Strand::Character), start, length);
    std::vector<CustomRange> ranges;
    for (CustomRange range : CustomTextAttributes::GetRanges(source, sourceText))
    {
        // Custom ranges are clipped to the copied part like the runs in Slice; those outside it
        // are left out.
        const int from = std::max(range.start, start);
        const int to = std::min(range.start + range.length, start + length);
        if (from < to)
            ranges.push_back({range.attributeClass, from - start, to - from, range.value});
    }
    std::vector<UID> references;
    // Returns each UID unchanged and notes it, which lets MapUIDs serve as a walk over all
    // references; the mapped values it returns are dropped.
    const codec::UIDMap record = [&](UID uid) { return references.emplace_back(uid); };
    for (const auto* runs : {&paragraphs, &characters})
        for (const StrandRun& run : *runs)
        {
            record(run.style);
            codec::MapUIDs(run.attributes, record);
        }
    for (const CustomRange& range : ranges)
        codec::MapUIDs(range.value, record);
    // Takes the styles and the UIDs held in attributes and ranges, gathered above, along with the
    // captured objects.
    ObjectCopier::AddReferences(source, scrap, references);

    CommandSequence sequence(target, "Copy Text");
    // Comes before the overlays, which need the characters in place, and after the capture, since
    // it deletes objects anchored in the replaced part, which may belong to the source text.
    ReplaceText(target, targetText, targetStart, targetLength, content);
    ObjectCopier::ReferenceMap referenceMap(target, scrap);
    // Within one document every UID stays as it is; between documents each one is mapped to its
    // counterpart in the target.
    const codec::UIDMap map = [&](UID uid) { return &source == &target ? uid : referenceMap.Map(uid); };
    const auto mapRuns = [&](std::vector<StrandRun>& runs, StyleKind kind)
    {
        for (StrandRun& run : runs)
        {
            run.style = map(run.style);
            // A run whose style has no counterpart falls back to the target's basic style of that
            // kind.
            if (run.style == kInvalidUID)
                run.style = TextStyles::EnsureDefaults(target, kind).basic;
            run.attributes = codec::MapUIDs(run.attributes, map);
        }
    };
    mapRuns(paragraphs, StyleKind::Paragraph);
    mapRuns(characters, StyleKind::Character);
    for (CustomRange& range : ranges)
        range.value = codec::MapUIDs(range.value, map);
    TextStrands::Overlay(target, targetText, Strand::Paragraph, targetStart, std::move(paragraphs));
    TextStrands::Overlay(target, targetText, Strand::Character, targetStart, std::move(characters));
    CustomTextAttributes::Overlay(target, targetText, targetStart, ranges);
    const auto pasted = ObjectCopier::Paste(target, scrap, targetText);
    // Pairs the pasted objects with the anchors by index, so it relies on both being in the order
    // of `owned`. The positions already fit the finished target text and are set after
    // ReplaceText, which would otherwise shift them.
    for (std::size_t i = 0; i < pasted.size(); ++i)
        target.SetProperty(pasted[i], L::anchor, anchors[i]);
}

std::vector<TextStories::Run> TextStories::GetStyleRuns(const Document& doc, UID text)
{
    std::vector<Run> runs;
    for (const StrandRun& run : TextStrands::GetRuns(doc, text, Strand::Paragraph))
    {
        // Neighbouring runs may share a style and differ only in attributes. They are joined here,
        // so 0+5 and 5+3 in one style become 0+8.
        if (!runs.empty() && runs.back().style == run.style)
            runs.back().length += run.length;
        else
            runs.push_back({run.start, run.length, run.style});
    }
    return runs;
}

UID TextStories::GetStyleAt(const Document& doc, UID text, int position)
{
    return TextStrands::GetRunAt(doc, text, Strand::Paragraph, position).style;
}

void TextStories::ApplyStyle(Document& doc, UID text, int start, int length, UID style)
{
    TextStrands::ApplyStyle(doc, text, Strand::Paragraph, start, length, style);
}

double TextStories::GetPointSize(const Document& doc, UID text)
{
    // A text without a stored size reads as 12 points.
    return static_cast<double>(doc.Find(text).getProperty(L::pointSize, 12.0));
}

void TextStories::SetPointSize(Document& doc, UID text, double size)
{
    doc.SetProperty(text, L::pointSize, size);
}

std::wstring TextStories::GetFontName(const Document& doc, UID text)
{
    // The pointer belongs to a temporary string; the returned wstring is copied from it before
    // that string is destroyed.
    return doc.Find(text).getProperty(L::font, "DejaVu Sans").toString().toWideCharPointer();
}

void TextStories::SetFontName(Document& doc, UID text, const std::wstring& family)
{
    doc.SetProperty(text, L::font, juce::String(family.c_str()));
}

// Joins the whole thread of `next` to the thread of `frame`: text with formatting and anchored
// objects, then the frames, then the emptied story is removed.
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
    // Appended before the closing paragraph end of the first story. No paragraph break is added
    // between the two texts.
    if (!appended.empty())
        CopyRange(doc, nextStory, 0, static_cast<int>(appended.size()), doc, story, GetLength(doc, story) - 1,
                  0);
    auto frames = GetFrames(doc, story);
    // The moved frames go directly behind `frame`, not at the end: with threads 1 2 3 and 7 8,
    // linking 1 to 7 gives 1 7 8 2 3.
    auto at = std::find(frames.begin(), frames.end(), frame) + 1;
    const auto moving = GetFrames(doc, nextStory);
    frames.insert(at, moving.begin(), moving.end());
    SetFrames(doc, story, frames);
    for (UID moved : moving)
        doc.SetProperty(moved, L::story, L::UIDVar(story));
    // Last, because the copy and the frame list were read from this story, and its frames must
    // point to the other one before it goes.
    doc.DeleteObject(nextStory);
}

// Takes one frame out of its thread. The text all stays with the old story and the frame starts on
// a new, empty one. Returns false and changes nothing when the frame has no story or is alone in
// its thread.
bool TextStories::UnlinkFrame(Document& doc, UID frame)
{
    const UID story = GetStory(doc, frame);
    auto frames = GetFrames(doc, story);
    if (story == kInvalidUID || frames.size() < 2)
        return false;
    CommandSequence sequence(doc, "Unthread Frame");
    std::erase(frames, frame);
    SetFrames(doc, story, frames);
    // Also overwrites the frame's link to its old story.
    CreateStory(doc, frame);
    return true;
}

std::vector<UID> TextStories::GetOwnedItems(const Document& doc, UID text, int start, int end)
{
    std::vector<std::pair<int, UID>> owned;
    for (const auto& child : doc.Find(text))
    {
        const UID uid = doc.GetUID(child);
        if (!IsAnchoredType(doc.GetType(uid)))
            continue;
        // A child without an anchor reads as -1 and so falls outside any range that starts at 0 or
        // later.
        const int at = static_cast<int>(child.getProperty(L::anchor, -1));
        if (at >= start && at < end)
            owned.emplace_back(at, uid);
    }
    // Pairs sort by position, then by UID, so the order is the same on each call even for objects
    // at one position.
    std::sort(owned.begin(), owned.end());
    std::vector<UID> items;
    for (const auto& [at, uid] : owned)
        items.push_back(uid);
    return items;
}

// Looks at the direct parent only and does not climb further.
UID TextStories::GetAnchorStory(const Document& doc, UID item)
{
    const UID parent = doc.GetParent(item);
    return doc.GetType(parent) == ObjectType::Story ? parent : kInvalidUID;
}

int TextStories::GetAnchorPosition(const Document& doc, UID item)
{
    return static_cast<int>(doc.Find(item).getProperty(L::anchor, -1));
}
UID TextStories::GetInlineAt(const Document& doc, UID text, int index)
{
    // The range of one index can also yield a table or footnote; those are passed over, as only
    // frames and groups count as inline items here.
    for (UID item : GetOwnedItems(doc, text, index, index + 1))
        if (const auto type = doc.GetType(item); type == ObjectType::Frame || type == ObjectType::Group)
            return item;
    return kInvalidUID;
}
} // namespace host
