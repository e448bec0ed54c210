#include "host/text/TextAdornments.h"

#include "host/kernel/Session.h"
#include "host/text/PinnedFont.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <cmath>

namespace host
{
namespace
{
bool DrawnAsNothing(char16_t c)
{
    return c == TextStories::kParagraphEnd || c == TextStories::kForcedLineBreak ||
           c == TextStories::kTableCharacter;
}

bool InLayer(uint32_t priority, TextAdornmentRegistry::Layer layer)
{
    const bool behind = priority >= TextAdornmentRegistry::kBackgroundPriority;
    return behind == (layer == TextAdornmentRegistry::Layer::BehindText);
}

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

TextAttributeStrand::TextAttributeStrand(const Document& doc, UID text)
    : runs_(TextStrands::GetRuns(doc, text, Strand::Character)),
      ranges_(CustomTextAttributes::GetRanges(doc, text)),
      length_(runs_.empty() ? 0 : static_cast<int>(TextStories::GetText(doc, text).size()))
{
}

StrandRun TextAttributeStrand::LocalAttributesAt(int index) const
{
    const auto it = std::find_if(runs_.begin(), runs_.end(), [index](const StrandRun& run)
                                 { return index >= run.start && index < run.start + run.length; });
    if (it == runs_.end())
        return {index, 0, kInvalidUID, {}};
    StrandRun run = *it;
    int from = run.start, to = run.start + run.length;
    for (const CustomRange& range : ranges_)
    {
        const int end = range.start + range.length;
        if (range.start <= index && index < end)
            run.attributes[range.attributeClass] = range.value;
        if (range.start <= index)
            from = std::max(from, range.start);
        else
            to = std::min(to, range.start);
        if (end <= index)
            from = std::max(from, end);
        else
            to = std::min(to, end);
    }
    run.start = from;
    run.length = to - from;
    return run;
}

std::vector<TextRunLayout> TextRuns::OfLine(const Document& doc, const DrawOp& line, const TextAttributeStrand& strand)
{
    std::vector<TextRunLayout> runs;
    const std::u16string content = TextStories::GetText(doc, line.text);
    const int end = std::min(line.textStart + line.textLength, static_cast<int>(content.size()));
    const juce::Font font = PinnedFont::Get(line.pointSize);
    const double top = line.baseline - font.getAscent(), bottom = line.baseline + font.getDescent();
    double x = line.rect.getX();
    for (int p = line.textStart; p < end;)
    {
        const StrandRun attributes = strand.LocalAttributesAt(p);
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
                DrawnAsNothing(c) ? 0.0 : PinnedFont::Advance(static_cast<juce::juce_wchar>(c), line.pointSize);
            run.glyphs.ids.push_back(DrawnAsNothing(c) ? -1 : static_cast<int32_t>(c));
            run.glyphs.fixedWidths.push_back(static_cast<int32_t>(std::lround(advance * 65536.0)));
            run.glyphs.widthFromFirst += advance;
        }
        x += run.glyphs.widthFromFirst;
        runs.push_back(std::move(run));
    }
    return runs;
}

void TextAdornmentRegistry::Add(uint32_t attributeClass, ITextAdornment* adornment)
{
    if (adornment == nullptr)
        return;
    const uint32_t priority = adornment->GetDrawPriority();
    const auto at = std::find_if(adornments_.begin(), adornments_.end(), [priority](const Bound& b)
                                 { return b.adornment->GetDrawPriority() < priority; });
    adornments_.insert(at, {attributeClass, adornment});
}

void TextAdornmentRegistry::AddGlobal(IGlobalTextAdornment* adornment)
{
    if (adornment == nullptr)
        return;
    const uint32_t priority = adornment->GetDrawPriority();
    const auto at = std::find_if(globals_.begin(), globals_.end(), [priority](IGlobalTextAdornment* g)
                                 { return g->GetDrawPriority() < priority; });
    globals_.insert(at, adornment);
}

void TextAdornmentRegistry::Remove(const IPMUnknown* adornment)
{
    std::erase_if(adornments_, [adornment](const Bound& b) { return b.adornment == adornment; });
    std::erase_if(globals_, [adornment](IGlobalTextAdornment* g) { return g == adornment; });
}

void TextAdornmentRegistry::DrawLine(const TextDrawArgs& args, const Document& doc, const DrawOp& line,
                                     Layer layer) const
{
    if (line.kind != DrawOp::Kind::Text || line.text == kInvalidUID || IsEmpty())
        return;
    std::vector<IGlobalTextAdornment*> globals;
    for (IGlobalTextAdornment* global : globals_)
        if (InLayer(global->GetDrawPriority(), layer))
            Guarded([&] {
                if (global->AppliesTo({const_cast<Document*>(&doc), line.text}))
                    globals.push_back(global);
            });
    std::vector<const Bound*> bound;
    for (const Bound& b : adornments_)
        if (InLayer(b.adornment->GetDrawPriority(), layer))
            bound.push_back(&b);
    if (globals.empty() && bound.empty())
        return;

    const TextAttributeStrand strand(doc, line.text);
    const WaxLineBounds wax{line.baseline - PinnedFont::Ascent(line.pointSize),
                            line.baseline - PinnedFont::Ascent(line.pointSize) + line.pointSize * 1.2};
    for (const TextRunLayout& layout : TextRuns::OfLine(doc, line, strand))
    {
        const TextRunDrawData run{&doc,           line.text,          layout.firstIndex, layout.characterCount,
                                  layout.originX, line.baseline,      &wax,              &layout.glyphs,
                                  line.inTable,   &strand};
        for (IGlobalTextAdornment* global : globals)
            Guarded([&] { global->Draw(args, &run); });
        if (bound.empty())
            continue;
        const AttributeList attributes = strand.LocalAttributesAt(layout.firstIndex).attributes;
        for (const Bound* b : bound)
            if (attributes.count(b->attributeClass) != 0)
                Guarded([&] { b->adornment->Draw(args, &run); });
    }
}
} // namespace host
