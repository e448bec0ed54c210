/*
 * Splits a composed text line into runs of constant attributes and hands them to the registered
 * drawing hooks. DrawLine picks the hooks of the asked layer, gets the text's strand from the
 * cache, lets OfLine cut the line where the strand's attributes change, and then calls the hooks
 * run by run. The strand answers from vectors that it refills when asked past what it has read, so
 * even its const calls can change it, and the text must stay unchanged while it is in use.
 */
#include "host/text/TextAdornments.h"

#include "host/kernel/Session.h"
#include "host/text/PinnedFont.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host
{
namespace
{
// What a strand reads first: more than a frame's lines usually hold.
constexpr int kFirstRead = 1 << 14;

// OfLine gives these characters id -1 and no width, but still an entry, so that glyph positions
// keep step with text indices.
bool DrawnAsNothing(char16_t c)
{
    return c == TextStories::kParagraphEnd || c == TextStories::kForcedLineBreak ||
           c == TextStories::kTableCharacter;
}

// A priority falls in exactly one layer: 0xC0000000 and above is behind the text, 0xBFFFFFFF and
// below is over it.
bool InLayer(uint32_t priority, TextAdornmentRegistry::Layer layer)
{
    const bool behind = priority >= TextAdornmentRegistry::kBackgroundPriority;
    return behind == (layer == TextAdornmentRegistry::Layer::BehindText);
}

// Runs one hook call so that a std::exception from it ends that call alone and the caller's loop
// goes on to the next hook. The message is logged if the execution context has a session and is
// dropped otherwise.
template <class Call>
void Guarded(Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        if (Session* session = GetExecutionContextSession())
            session->Log(std::string("a text adornment failed: ") + e.what());
    }
}
} // namespace

TextAttributeStrand::TextAttributeStrand(const Document& doc, UID text) : doc_(doc), text_(text)
{
    // This comes first because the length depends on it: a text that yields no runs counts as
    // having length 0.
    ReadBefore(kFirstRead);
    length_ = runs_.empty() ? 0 : static_cast<int>(TextStories::GetTextView(doc, text).size());
}

void TextAttributeStrand::ReadBefore(int end) const
{
    // The runs cover the text and its end character: reading that far reads them all.
    if (end > static_cast<int>(TextStories::GetTextView(doc_, text_).size()))
        end = std::numeric_limits<int>::max();
    // Runs and ranges are fetched anew from the start of the text, not appended. Both must use the
    // same end, and the index below, which holds positions in ranges_, must be rebuilt with them.
    runs_ = TextStrands::GetRunsBefore(doc_, text_, Strand::Character, end);
    ranges_ = CustomTextAttributes::GetRangesBefore(doc_, text_, end);
    read_ = end;
    // A drawing asks for the attributes at every run of every line: index the ranges once.
    classes_.clear();
    boundaries_.clear();
    boundaries_.reserve(ranges_.size() * 2);
    for (std::size_t i = 0; i < ranges_.size(); ++i)
    {
        const CustomRange& range = ranges_[i];
        boundaries_.push_back(range.start);
        boundaries_.push_back(range.start + range.length);
        auto group =
            std::find_if(classes_.begin(), classes_.end(),
                         [&range](const ClassRanges& c) { return c.attributeClass == range.attributeClass; });
        if (group == classes_.end())
            group = classes_.insert(classes_.end(), ClassRanges{range.attributeClass, {}, true});
        group->byStart.push_back(i);
    }
    std::sort(boundaries_.begin(), boundaries_.end());
    for (ClassRanges& group : classes_)
    {
        // Stable, so that ranges starting together keep their stored order.
        std::stable_sort(group.byStart.begin(), group.byStart.end(),
                         [this](std::size_t a, std::size_t b)
                         { return ranges_[a].start < ranges_[b].start; });
        // Comparing neighbours in start order is enough: while none overlap, the ends rise too.
        // Ranges that merely touch, such as [0, 5) and [5, 8), count as disjoint since 5 <= 5. The
        // first overlap ends the loop and leaves the whole class to the linear search.
        for (std::size_t k = 1; k < group.byStart.size() && group.disjoint; ++k)
        {
            const CustomRange& before = ranges_[group.byStart[k - 1]];
            group.disjoint = before.start + before.length <= ranges_[group.byStart[k]].start;
        }
    }
}

// Writes over what the list already has, so a range replaces the run's own value of the same
// class. Classes with no range at the index leave the list as it is.
void TextAttributeStrand::AddCustomAttributesAt(int index, AttributeList& attributes) const
{
    for (const ClassRanges& group : classes_)
    {
        if (group.disjoint)
        {
            // The last range starting at or before the index is the only one that can hold it.
            const auto after =
                std::upper_bound(group.byStart.begin(), group.byStart.end(), index,
                                 [this](int at, std::size_t i) { return at < ranges_[i].start; });
            if (after == group.byStart.begin())
                continue;
            const CustomRange& range = ranges_[*(after - 1)];
            if (index < range.start + range.length)
                attributes[range.attributeClass] = range.value;
            continue;
        }
        // Overlapping ranges of one class: the last one stored that holds the index wins.
        const CustomRange* holder = nullptr;
        std::size_t holderAt = 0;
        // byStart goes by start, but the winner is decided by stored position, hence the
        // comparison of i. With range 0 at [4, 10) and range 1 at [0, 8), index 5 meets range 1
        // first and keeps it, because 0 > 1 fails.
        for (const std::size_t i : group.byStart)
            if (ranges_[i].start <= index && index < ranges_[i].start + ranges_[i].length &&
                (!holder || i > holderAt))
            {
                holder = &ranges_[i];
                holderAt = i;
            }
        if (holder != nullptr)
            attributes[holder->attributeClass] = holder->value;
    }
}

StrandRun TextAttributeStrand::LocalAttributesAt(int index) const
{
    // Doubling keeps rereads few when a drawing walks forward through a long text: index 16384
    // raises the limit from 16384 to 32768, while a jump to index 50000 raises it to 50001. The
    // halving test keeps 2 * read_ from overflowing. Once the whole text is read, read_ is the
    // largest int and no index in the text gets here.
    if (index >= read_)
        ReadBefore(std::max(index + 1, read_ <= std::numeric_limits<int>::max() / 2
                                           ? 2 * read_
                                           : std::numeric_limits<int>::max()));
    const auto it = std::find_if(runs_.begin(), runs_.end(),
                                 [index](const StrandRun& run)
                                 { return index >= run.start && index < run.start + run.length; });
    if (it == runs_.end())
        return {index, 0, kInvalidUID, {}};
    // A copy, since the custom attributes and the narrower bounds below belong to this answer and
    // must not reach runs_.
    StrandRun run = *it;
    AddCustomAttributesAt(index, run.attributes);
    // The run reaches from the nearest range boundary at or before the index to the nearest after it.
    int from = run.start, to = run.start + run.length;
    // With a run [0, 20) and one range [5, 9), index 2 gives [0, 5), index 7 gives [5, 9) and
    // index 9 gives [9, 20). A boundary equal to the index counts as the start, so the returned
    // run holds the index.
    const auto next = std::upper_bound(boundaries_.begin(), boundaries_.end(), index);
    if (next != boundaries_.begin())
        from = std::max(from, *(next - 1));
    if (next != boundaries_.end())
        to = std::min(to, *next);
    run.start = from;
    run.length = to - from;
    return run;
}

std::vector<TextRunLayout> TextRuns::OfLine(const Document& doc, const DrawOp& line,
                                            const TextAttributeStrand& strand)
{
    std::vector<TextRunLayout> runs;
    const std::u16string_view content = TextStories::GetTextView(doc, line.text);
    // A line reaching past the text is cut at the text's end; the indexing below relies on it.
    const int end = std::min(line.textStart + line.textLength, static_cast<int>(content.size()));
    const juce::Font font = PinnedFont::Get(line.pointSize);
    const double top = line.baseline - font.getAscent(), bottom = line.baseline + font.getDescent();
    double x = line.rect.getX();
    for (int p = line.textStart; p < end;)
    {
        const StrandRun attributes = strand.LocalAttributesAt(p);
        // An empty run from the strand would not move p on, so the rest of the line becomes one
        // run instead.
        const int runEnd = attributes.length > 0 ? std::min(end, attributes.start + attributes.length) : end;
        TextRunLayout run;
        run.firstIndex = p;
        run.characterCount = runEnd - p;
        run.originX = x;
        run.glyphs.top = top;
        run.glyphs.bottom = bottom;
        for (; p < runEnd; ++p)
        {
            const char16_t c = content[static_cast<std::size_t>(p)];
            const double advance =
                DrawnAsNothing(c) ? 0.0
                                  : PinnedFont::Advance(static_cast<juce::juce_wchar>(c), line.pointSize);
            run.glyphs.ids.push_back(DrawnAsNothing(c) ? -1 : static_cast<int32_t>(c));
            // An advance of 6.5 points is stored as 425984. The run's width is summed from the
            // unrounded advances, so rounding does not pile up in x.
            run.glyphs.fixedWidths.push_back(static_cast<int32_t>(std::lround(advance * 65536.0)));
            run.glyphs.widthFromFirst += advance;
        }
        x += run.glyphs.widthFromFirst;
        runs.push_back(std::move(run));
    }
    return runs;
}

// Keeps the list by falling priority. The new entry goes before the first strictly lower one, so
// equal priorities draw in the order they were added. The priority read here fixes the position;
// DrawLine asks for it again to choose the layer.
void TextAdornmentRegistry::Add(uint32_t attributeClass, ITextAdornment* adornment)
{
    if (adornment == nullptr)
        return;
    const uint32_t priority = adornment->GetDrawPriority();
    const auto at =
        std::find_if(adornments_.begin(), adornments_.end(),
                     [priority](const Bound& b) { return b.adornment->GetDrawPriority() < priority; });
    adornments_.insert(at, {attributeClass, adornment});
}

void TextAdornmentRegistry::AddGlobal(IGlobalTextAdornment* adornment)
{
    if (adornment == nullptr)
        return;
    const uint32_t priority = adornment->GetDrawPriority();
    const auto at =
        std::find_if(globals_.begin(), globals_.end(),
                     [priority](IGlobalTextAdornment* g) { return g->GetDrawPriority() < priority; });
    globals_.insert(at, adornment);
}

// An adornment added for several classes has an entry for each, and all of them go.
void TextAdornmentRegistry::Remove(const IPMUnknown* adornment)
{
    std::erase_if(adornments_, [adornment](const Bound& b) { return b.adornment == adornment; });
    std::erase_if(globals_, [adornment](IGlobalTextAdornment* g) { return g == adornment; });
}

// The strands are held by pointer, so a returned reference stays good while the map grows. The key
// is the text's UID without the document, so one cache must serve one document.
const TextAttributeStrand& TextStrandCache::Get(const Document& doc, UID text)
{
    std::unique_ptr<TextAttributeStrand>& strand = strands_[text];
    if (strand == nullptr)
        strand = std::make_unique<TextAttributeStrand>(doc, text);
    return *strand;
}

void TextAdornmentRegistry::DrawLine(const TextDrawArgs& args, const Document& doc, const DrawOp& line,
                                     Layer layer) const
{
    // This cache ends with the call, so another line of the same text reads its strand again.
    TextStrandCache strands;
    DrawLine(args, doc, line, layer, strands);
}

void TextAdornmentRegistry::DrawLine(const TextDrawArgs& args, const Document& doc, const DrawOp& line,
                                     Layer layer, TextStrandCache& strands) const
{
    if (line.kind != DrawOp::Kind::Text || line.text == kInvalidUID || IsEmpty())
        return;
    // AppliesTo is asked at each call for the globals of this layer; one whose answer throws is
    // left out for this line.
    std::vector<IGlobalTextAdornment*> globals;
    for (IGlobalTextAdornment* global : globals_)
        if (InLayer(global->GetDrawPriority(), layer))
            Guarded(
                [&]
                {
                    if (global->AppliesTo({const_cast<Document*>(&doc), line.text}))
                        globals.push_back(global);
                });
    // These pointers lead into adornments_, so the registry must not change while a line is drawn.
    std::vector<const Bound*> bound;
    for (const Bound& b : adornments_)
        if (InLayer(b.adornment->GetDrawPriority(), layer))
            bound.push_back(&b);
    if (globals.empty() && bound.empty())
        return;

    const TextAttributeStrand& strand = strands.Get(doc, line.text);
    // The line's box starts at the ascent and is 1.2 times the point size high: 12 points for
    // 10-point text.
    const WaxLineBounds wax{line.baseline - PinnedFont::Ascent(line.pointSize),
                            line.baseline - PinnedFont::Ascent(line.pointSize) + line.pointSize * 1.2};
    for (const TextRunLayout& layout : TextRuns::OfLine(doc, line, strand))
    {
        // Holds pointers to locals of this call, such as wax and the layout's glyphs, so a hook
        // may use them during Draw but must not keep them.
        const TextRunDrawData run{
            &doc,          line.text, layout.firstIndex, layout.characterCount, layout.originX,
            line.baseline, &wax,      &layout.glyphs,    line.inTable,          &strand};
        for (IGlobalTextAdornment* global : globals)
            Guarded([&] { global->Draw(args, &run); });
        if (bound.empty())
            continue;
        // The attributes at the first index stand for the whole run, since OfLine cut it where
        // they change.
        const AttributeList attributes = strand.LocalAttributesAt(layout.firstIndex).attributes;
        for (const Bound* b : bound)
            if (attributes.count(b->attributeClass) != 0)
                Guarded([&] { b->adornment->Draw(args, &run); });
    }
}
} // namespace host
