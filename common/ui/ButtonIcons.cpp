/*
 * Builds the button icons as vector outlines, so they can be filled at whatever size and colour
 * the caller wants. Small helpers make strokes, triangles, plus signs and arrows; the icon
 * functions combine them, and a table pairs each icon with its margin. MakeButtonIcon looks an
 * icon up by its position in that table and draws its path anew on each call. Coordinates follow
 * JUCE, with y growing downwards, so smaller y values lie nearer the top.
 */
#include "common/ui/ButtonIcons.h"

#include <array>

// Every icon is drawn in a 24 x 24 unit box; lines are strokes turned into filled outlines.
namespace
{
constexpr float kLine = 2.0f;

// The stroke lies half on each side of the centre line: with the default thickness a line at x = 3
// covers 2 to 4. Centre lines therefore keep at least that distance from the edge they should not
// cross.
juce::Path Stroked(const juce::Path& centreLine, float thickness = kLine)
{
    juce::Path outline;
    juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, centreLine);
    return outline;
}

juce::Path Polyline(std::initializer_list<juce::Point<float>> points, bool closed = false)
{
    juce::Path line;
    bool first = true;
    for (const auto& p : points)
    {
        if (first)
            line.startNewSubPath(p);
        else
            line.lineTo(p);
        first = false;
    }
    if (closed)
        line.closeSubPath();
    return line;
}

void Add(juce::Path& to, const juce::Path& part, const juce::AffineTransform& where = {})
{
    to.addPath(part, where);
}

// A solid triangle pointing right (or left) in the box x..x+w, y..y+h.
juce::Path Triangle(float x, float y, float w, float h, bool right)
{
    juce::Path p;
    if (right)
        p.addTriangle(x, y, x + w, y + h / 2, x, y + h);
    else
        p.addTriangle(x + w, y, x, y + h / 2, x + w, y + h);
    return p;
}

// The two bars overlap in the middle. Both run the same way round, so the path's default non-zero
// winding fills the crossing instead of leaving a hole.
juce::Path PlusSign(float cx, float cy, float size, float thickness)
{
    juce::Path p;
    p.addRectangle(cx - size / 2, cy - thickness / 2, size, thickness);
    p.addRectangle(cx - thickness / 2, cy - size / 2, thickness, size);
    return p;
}

// A left-right double arrow across the box's lower part.
juce::Path DoubleArrow(float y)
{
    // The shaft ends one unit inside each head, whose bases are at 6 and 18, so its round ends are
    // hidden and no gap shows.
    juce::Path p = Stroked(Polyline({{5, y}, {19, y}}));
    p.addTriangle(1, y, 6, y - 4, 6, y + 4);
    p.addTriangle(23, y, 18, y - 4, 18, y + 4);
    return p;
}

// Two interlocked rounded links, slanted, in the box x..x+s, y..y+s.
juce::Path ChainLinks(float x, float y, float s)
{
    juce::Path links;
    juce::Path one;
    // The measures are fractions of s, so the links keep their proportions. For s = 24 a link is
    // 14.4 x 7.2 with a corner radius of 3.6, half its height, which makes the ends fully round.
    one.addRoundedRectangle(0.0f, 0.0f, 0.6f * s, 0.3f * s, 0.15f * s);
    // A negative angle turns anticlockwise on screen, raising the right ends. The turn is about
    // the origin, so it has to come before the shift into place.
    const auto slant = juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4);
    Add(links, Stroked(one, 0.09f * s), slant.translated(x + 0.05f * s, y + 0.62f * s));
    Add(links, Stroked(one, 0.09f * s), slant.translated(x + 0.37f * s, y + 0.80f * s));
    return links;
}

juce::Path Refresh()
{
    juce::Path p;
    juce::Path upper;
    // JUCE measures these angles in radians clockwise from the top. The lower arc is the upper one
    // moved on by half a turn (-1.2 + 3.14 = 1.94, 1.4 + 3.14 = 4.54), leaving two equal gaps for
    // the arrow heads.
    upper.addCentredArc(12, 12, 8, 8, 0.0f, -1.2f, 1.4f, true);
    juce::Path lower;
    lower.addCentredArc(12, 12, 8, 8, 0.0f, 1.94f, 4.54f, true);
    Add(p, Stroked(upper, 2.5f));
    Add(p, Stroked(lower, 2.5f));
    // Arrow heads at the ends the arcs run to.
    p.addTriangle(22, 12, 15, 11, 19.5f, 17);
    // The first head mirrored through the centre: each point (x, y) becomes (24 - x, 24 - y).
    // Change the two together.
    p.addTriangle(2, 12, 9, 13, 4.5f, 7);
    return p;
}

juce::Path Edit()
{
    // The frame is left open between (12, 4) and (20, 12) to make room for the pencil.
    juce::Path p = Stroked(Polyline({{12, 4}, {3, 4}, {3, 21}, {20, 21}, {20, 12}}));
    juce::Path pencil;
    // Drawn upright around the origin with its tip at (0, 8). The eighth turn and the shift bring
    // the tip to about (11.3, 12.7), pointing down and left into the frame.
    pencil.addRectangle(-2.0f, -10.0f, 4.0f, 14.0f);
    pencil.addTriangle(-2.0f, 4.0f, 2.0f, 4.0f, 0.0f, 8.0f);
    Add(p, pencil, juce::AffineTransform::rotation(juce::MathConstants<float>::pi / 4).translated(17, 7));
    return p;
}

juce::Path Plus()
{
    return PlusSign(12, 12, 24, 6);
}

juce::Path Minus()
{
    juce::Path p;
    p.addRectangle(0, 9, 24, 6);
    return p;
}

juce::Path BoxWithArrow(bool out)
{
    juce::Path p = Stroked(Polyline({{7, 11}, {3, 11}, {3, 22}, {21, 22}, {21, 11}, {17, 11}}));
    // Shaft and head overlap by one unit in both directions: outwards the shaft spans 6 to 17 and
    // the head 0 to 7, inwards 2 to 13 and 12 to 19.
    p.addRectangle(10.75f, out ? 6.0f : 2.0f, 2.5f, 11.0f);
    if (out)
        p.addTriangle(12, 0, 6, 7, 18, 7);
    else
        p.addTriangle(12, 19, 6, 12, 18, 12);
    return p;
}

juce::Path Chevron(bool right)
{
    return right ? Stroked(Polyline({{7, 2}, {17, 12}, {7, 22}}), 3.0f)
                 : Stroked(Polyline({{17, 2}, {7, 12}, {17, 22}}), 3.0f);
}

juce::Path TriangleAgainstBar(bool right)
{
    // The left version mirrors the right one about x = 12: triangle 2 to 18 and bar 19 to 23
    // become 6 to 22 and 1 to 5, with one unit between them.
    juce::Path p = Triangle(right ? 2.0f : 6.0f, 2, 16, 20, right);
    p.addRectangle(right ? 19.0f : 1.0f, 2.0f, 4.0f, 20.0f);
    return p;
}

juce::Path Duplicate()
{
    juce::Path back;
    back.addRoundedRectangle(1.0f, 1.0f, 14.0f, 14.0f, 3.0f);
    juce::Path front;
    front.addRoundedRectangle(9.0f, 9.0f, 14.0f, 14.0f, 3.0f);
    juce::Path p = Stroked(back);
    Add(p, Stroked(front));
    // Centred on the front square, which spans 9 to 23 both ways.
    Add(p, PlusSign(16, 16, 8, 2));
    return p;
}

juce::Path WasteBin()
{
    juce::Path p;
    p.addRectangle(2, 4, 20, 2.5f); // lid
    p.addRectangle(9, 1, 6, 2.5f);  // handle
    Add(p, Stroked(Polyline({{5, 8}, {6.5f, 23}, {17.5f, 23}, {19, 8}})));
    // Each bar is 1.5 wide and they stand 2.5 apart, which leaves gaps of one unit.
    for (float x : {9.5f, 12.0f, 14.5f})
        p.addRectangle(x - 0.75f, 10, 1.5f, 10);
    return p;
}

juce::Path LettersEIWithPlus()
{
    juce::Path p;
    p.addRectangle(1, 4, 3, 16); // E
    p.addRectangle(1, 4, 9, 3);
    p.addRectangle(1, 10.5f, 7, 3);
    p.addRectangle(1, 17, 9, 3);
    p.addRectangle(12, 4, 3, 16); // I
    Add(p, PlusSign(20, 12, 7, 2.5f));
    return p;
}

// The arrow heads start at y = 16, so the upper drawing should end above that.
juce::Path AboveDoubleArrow(const juce::Path& top)
{
    juce::Path p = top;
    Add(p, DoubleArrow(20));
    return p;
}

juce::Path LinesAboveDoubleArrow()
{
    juce::Path lines;
    for (float y : {1.0f, 6.0f, 11.0f})
        lines.addRectangle(3, y, 18, 2.5f);
    return AboveDoubleArrow(lines);
}

juce::Path MagnifierAboveDoubleArrow()
{
    juce::Path glass;
    glass.addEllipse(6, 0, 9, 9);
    juce::Path p = Stroked(glass);
    // The handle starts on the rim, which passes through about (13.7, 7.7) on the diagonal.
    Add(p, Stroked(Polyline({{14, 8}, {18, 12}}), 3.0f));
    return AboveDoubleArrow(p);
}

struct IconEntry
{
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    juce::Path (*outline)();
    uint8_t margin;
};

// The position in this list is the icon's number, so reordering changes which icon callers get. An
// entry left out at the end would compile, but leave a null function to be called.
const std::array<IconEntry, kButtonIconCount> kIcons = {{
    {&Refresh, 3},
    {&Edit, 3},
    {&Plus, 4},
    {&Minus, 6},
    {[] { return BoxWithArrow(true); }, 4},
    {[] { return Chevron(true); }, 4},
    {[] { return Chevron(false); }, 4},
    {[] { return Triangle(3, 2, 18, 20, true); }, 4},
    {[] { return TriangleAgainstBar(true); }, 4},
    {[] { return Triangle(3, 2, 18, 20, false); }, 4},
    {[] { return TriangleAgainstBar(false); }, 4},
    {[] { return ChainLinks(0, 0, 24); }, 4},
    {&Duplicate, 4},
    {&WasteBin, 4},
    {&LettersEIWithPlus, 4},
    {[] { return AboveDoubleArrow(ChainLinks(6, -1, 14)); }, 4},
    {&LinesAboveDoubleArrow, 4},
    {&MagnifierAboveDoubleArrow, 4},
    {[] { return BoxWithArrow(false); }, 4},
}};
} // namespace

ButtonIcon MakeButtonIcon(int iconType)
{
    // An unknown number gives an empty icon. The test comes before the cast, which would turn a
    // negative number into a huge index.
    if (iconType < 0 || iconType >= kButtonIconCount)
        return {};
    const IconEntry& entry = kIcons[static_cast<std::size_t>(iconType)];
    return {entry.outline(), entry.margin};
}
