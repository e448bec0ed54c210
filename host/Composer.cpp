/*
 * Breaks a story into lines and places them in its frames, using a fixed leading and the advances
 * of one pinned font. Compose walks the text once and fills lines greedily; when a line no longer
 * fits in height it moves on to the next frame, and text left after the last frame is overset. The
 * other methods run Compose afresh and pick from its result, so each call on a story costs a whole
 * composition.
 */
#include "Composer.h"

#include "PinnedFont.h"
#include "TextStories.h"

namespace host
{
namespace
{
constexpr double kLeadingFactor = 1.2;

bool IsBreak(char16_t c)
{
    return c == TextStories::kParagraphEnd || c == TextStories::kForcedLineBreak;
}

// Advance of the code point starting at text[i]; n receives its code units.
double Advance(const Document& doc, UID story, const std::u16string& text, std::size_t i, int& n, double size)
{
    char32_t c = text[i];
    n = 1;
    // A surrogate pair is joined into one code point, and n tells the caller to step over both
    // units: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired half counts as
    // one unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
    {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        n = 2;
    }
    if (IsBreak(static_cast<char16_t>(c)))
        return 0.0;
    if (c == TextStories::kAnchorCharacter)
    {
        // The return inside the loop means that the first item owned at this position gives the
        // width; an anchor without one takes no room.
        for (UID item : TextStories::GetOwnedItems(doc, story, static_cast<int>(i), static_cast<int>(i) + 1))
            return doc.GetBounds(item).getWidth();
        return 0.0;
    }
    return PinnedFont::Advance(static_cast<juce::juce_wchar>(c), size);
}
} // namespace

ComposedStory Composer::Compose(const Document& doc, UID story)
{
    ComposedStory result;
    const std::u16string text = TextStories::GetText(doc, story);
    const double size = TextStories::GetPointSize(doc, story);
    const double leading = size * kLeadingFactor;
    const double ascent = PinnedFont::Ascent(size);
    const auto frames = TextStories::GetFrames(doc, story);

    std::size_t pos = 0;
    std::size_t frameIndex = 0;
    double y = 0.0;
    bool frameStarted = false;
    while (pos < text.size())
    {
        if (frameIndex >= frames.size())
            break;
        const Bounds box = doc.GetBounds(frames[frameIndex]);
        if (!frameStarted)
        {
            y = box.getY();
            frameStarted = true;
        }
        // A line needs its full leading in height: 12 for 10 point text. The 1e-9 absorbs
        // rounding. Skipping a frame leaves pos alone, so the same text is tried in the next one.
        if (y + leading > box.getBottom() + 1e-9 || box.getWidth() <= 0.0)
        {
            ++frameIndex;
            frameStarted = false;
            continue;
        }

        // Greedy fill: remember the last space to break after.
        ComposedLine line;
        line.start = static_cast<int>(pos);
        line.frame = frames[frameIndex];
        line.left = box.getX();
        line.baseline = y + ascent;
        double width = 0.0;
        std::size_t i = pos, lastSpaceEnd = 0;
        double widthAtSpace = 0.0;
        std::size_t end = text.size();
        line.breakKind = LineBreak::EndOfStory;
        while (i < text.size())
        {
            if (IsBreak(text[i]))
            {
                // The break character belongs to the line it ends but adds nothing to its width.
                end = i + 1;
                line.breakKind = text[i] == TextStories::kParagraphEnd ? LineBreak::ParagraphEnd
                                                                       : LineBreak::ForcedLineBreak;
                break;
            }
            int n = 1;
            const double advance = Advance(doc, story, text, i, n, size);
            // Spaces never force a wrap and may hang past the edge. With a box 50 wide and 10 per
            // character, abc defg overflows at e, goes back to the space and yields a line of 4
            // characters, width 40.
            if (text[i] != u' ' && width + advance > box.getWidth() + 1e-9)
            {
                line.breakKind = LineBreak::Wrapped;
                if (lastSpaceEnd > pos)
                {
                    end = lastSpaceEnd;
                    width = widthAtSpace;
                }
                else
                {
                    // A word longer than the line: break inside it, but place at least one character.
                    end = i > pos ? i : i + static_cast<std::size_t>(n);
                    // Not even one character fits, but it is placed anyway: a line of length zero
                    // would leave pos unchanged and fill the frames with empty lines.
                    if (i == pos)
                        width = advance;
                    line.hyphenated = end < text.size() && !IsBreak(text[end]) && text[end] != u' ';
                }
                break;
            }
            width += advance;
            i += static_cast<std::size_t>(n);
            if (text[i - 1] == u' ')
            {
                lastSpaceEnd = i;
                widthAtSpace = width;
            }
        }
        if (i >= text.size() && line.breakKind == LineBreak::EndOfStory)
            end = text.size();
        line.length = static_cast<int>(end - pos);
        line.width = width;
        result.lines.push_back(line);
        pos = end;
        y += leading;
    }
    result.composedEnd = static_cast<int>(pos);
    // Text remains only when the frames ran out first. An empty story gives no lines and is not
    // overset, even without frames.
    result.overset = pos < text.size();
    return result;
}

bool Composer::IsOverset(const Document& doc, UID story)
{
    return Compose(doc, story).overset;
}

std::vector<ComposedLine> Composer::LinesInFrame(const Document& doc, UID frame)
{
    std::vector<ComposedLine> lines;
    const UID story = TextStories::GetStory(doc, frame);
    if (story == kInvalidUID)
        return lines;
    for (const auto& line : Compose(doc, story).lines)
        if (line.frame == frame)
            lines.push_back(line);
    return lines;
}

UID Composer::FrameOfPosition(const Document& doc, UID story, int position)
{
    // A line covers a half-open range: one that starts at 0 with length 4 holds positions 0 to 3.
    // A position that no line covers falls to the story's first frame.
    for (const auto& line : Compose(doc, story).lines)
        if (position >= line.start && position < line.start + line.length)
            return line.frame;
    const auto frames = TextStories::GetFrames(doc, story);
    return frames.empty() ? kInvalidUID : frames.front();
}
} // namespace host
