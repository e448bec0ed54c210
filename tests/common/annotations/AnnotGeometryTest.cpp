// Geometry of the shapes: curve control points and bounds, hit tests, handles, moves, the text
// layout and what each shape draws.

#include "tests/common/annotations/AnnotTestSupport.h"

#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotSelectShape.h"
#include "common/annotations/NorlaAnnotTextShape.h"

#include <gtest/gtest.h>

using annot_test::RecordingBackEnd;

namespace
{
// Checks the shapes' geometry on small figures whose results can be worked out by hand. Box
// carries the four numbers that a shape hands back through references; BoundsOf and InvalidOf fill
// one, so a whole box is compared in one expectation, exactly and without tolerance. The curve,
// note and rubber-band tests call the shapes directly. The drawing and layout tests hand them a
// context around RecordingBackEnd, whose list of calls and fixed character widths make drawing and
// wrapping predictable.
struct Box
{
    double x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
};

Box BoundsOf(NorlaAnnotShape& shape)
{
    Box b{};
    shape.GetBounds(b.x, b.y, b.w, b.h);
    return b;
}

// The invalid bounds are the bounds plus a margin: 3 on each side for the thin curve below, 4 for
// a note with a line width of 8, and none for the rubber band.
Box InvalidOf(NorlaAnnotShape& shape)
{
    Box b{};
    shape.GetInvalidBounds(b.x, b.y, b.w, b.h);
    return b;
}

// Lets a failed expectation print the four numbers instead of raw bytes. It has to stay in the
// namespace of Box, where gtest's lookup by argument type finds it.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}
} // namespace

TEST(annot_model_geometry, ARepeatedPointIsNotAddedAndThreePointsMakeTwoControls)
{
    NorlaAnnotBezier curve(5, 5);
    curve.AddPoint(5, 5);
    EXPECT_EQ(curve.GetPoints().size(), 1u);
    EXPECT_EQ(BoundsOf(curve), (Box{0, 0, 0, 0})) << "no bounds before the third point";
    // The neighbours of (10, 0) are (5, 5) and (20, 5), which give a level direction, so both
    // controls get y 0. In x they sit half way to each neighbour: 10 - 2.5 = 7.5 and 10 + 5 = 15.
    curve.AddPoint(10, 0);
    curve.AddPoint(20, 5);
    EXPECT_EQ(curve.GetPoints().size(), 3u);
    EXPECT_EQ(curve.GetControlPoints().size(), 2u);
    // The first control point is (7.5, 0), the second (15, 0): each quadratic segment reaches
    // its extreme at an end.
    EXPECT_EQ(curve.GetControlPoints()[0], NorlaAnnotPoint(7.5, 0));
    EXPECT_EQ(curve.GetControlPoints()[1], NorlaAnnotPoint(15, 0));
    EXPECT_EQ(BoundsOf(curve), (Box{5, 0, 15, 5}));
}

TEST(annot_model_geometry, ControlPointsFollowTheNeighbours)
{
    NorlaAnnotBezier line(0, 0);
    line.AddPoint(10, 0);
    line.AddPoint(20, 0);
    ASSERT_EQ(line.GetControlPoints().size(), 2u);
    EXPECT_EQ(line.GetControlPoints()[0], NorlaAnnotPoint(5, 0));
    EXPECT_EQ(line.GetControlPoints()[1], NorlaAnnotPoint(15, 0));
    EXPECT_EQ(BoundsOf(line), (Box{0, 0, 20, 0}));

    // Neighbours in one place give no direction: the controls sit on the point.
    NorlaAnnotBezier back(0, 0);
    back.AddPoint(10, 10);
    back.AddPoint(0, 0);
    EXPECT_EQ(back.GetControlPoints()[0], NorlaAnnotPoint(10, 10));
    EXPECT_EQ(back.GetControlPoints()[1], NorlaAnnotPoint(10, 10));
}

TEST(annot_model_geometry, TheCubicSegmentsExtremesWidenTheBounds)
{
    NorlaAnnotBezier wave(0, 0);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{10, 10}, {20, -10}, {30, 0}})
        wave.AddPoint(x, y);
    // The points alone span y from -10 to 10. In y only a range is checked, as the curve may bulge
    // past its points, by less than 2 at the larger end; in x the bounds stop exactly at the end
    // points.
    const Box b = BoundsOf(wave);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.x + b.w, 30);
    EXPECT_GE(b.y + b.h, 10.0);
    EXPECT_LE(b.y, -10.0);
    EXPECT_LT(b.y + b.h, 12.0);
}

TEST(annot_model_geometry, ACurveIsHitInsideItsGrownBounds)
{
    NorlaAnnotBezier curve(0, 0);
    curve.AddPoint(10, 0);
    curve.AddPoint(20, 0);
    struct Case
    {
        double lineWidth, x, y;
        bool hit;
    };
    // The bounds are 0, 0, 20, 0. A thin line is hit up to 3 away, so x 23 counts and 23.5 does
    // not; with a width of 10 half the width decides, so 25 counts and 25.1 does not.
    const Case cases[] = {
        {0, 10, 0, true},    {0, -3, -3, true}, {0, 23, 3, true},     {0, 23.5, 0, false},
        {0, 10, 3.1, false}, {10, 25, 5, true}, {10, 25.1, 0, false},
    };
    for (const Case& c : cases)
    {
        curve.SetLineWidth(c.lineWidth);
        int code = -1;
        EXPECT_EQ(curve.HitTest(code, c.x, c.y), c.hit) << c.lineWidth << " " << c.x << "," << c.y;
        // 9 is the code for the body. A miss must write 0 over the -1 set before the call.
        EXPECT_EQ(code, c.hit ? 9 : 0);
    }
    NorlaAnnotBezier dot(0, 0);
    int code = -1;
    EXPECT_FALSE(dot.HitTest(code, 0, 0)) << "a curve of fewer than three points is never hit";
}

TEST(annot_model_geometry, ACurveMovesWithAllItsPoints)
{
    NorlaAnnotBezier curve(0, 0);
    curve.AddPoint(10, 0);
    curve.AddPoint(20, 0);
    // MoveTo places the first point and shifts the others by the same step, here 5 and 7, so (20,
    // 0) becomes (25, 7).
    curve.MoveTo(5, 7);
    EXPECT_EQ(curve.GetX(), 5);
    EXPECT_EQ(curve.GetY(), 7);
    EXPECT_EQ(curve.GetPoints()[2], NorlaAnnotPoint(25, 7));
    EXPECT_EQ(BoundsOf(curve), (Box{5, 7, 20, 0}));
    EXPECT_EQ(InvalidOf(curve), (Box{2, 4, 26, 6}));
}

TEST(annot_model_geometry, ANotesHandlesAndBodyAreHit)
{
    NorlaAnnotTextShape note(0, 0, 100, 50);
    struct Case
    {
        double x, y;
        int code;
    };
    // Codes 1 to 3 run along the edge at y 0, 4 and 5 are the middles of the sides, 6 to 8 run
    // along the edge at y 50, and 9 is the body. A handle reaches 6 from its centre, limit
    // included: x 106 hits and 107 misses.
    const Case cases[] = {{106, 50, 8}, {50, -6, 2}, {50, 25, 9},  {107, 25, 0}, {-6, -6, 1},
                          {100, 0, 3},  {0, 25, 4},  {100, 25, 5}, {0, 50, 6},   {50, 56, 7}};
    for (const Case& c : cases)
    {
        int code = -1;
        EXPECT_EQ(note.HitTest(code, c.x, c.y), c.code != 0) << c.x << "," << c.y;
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
}

TEST(annot_model_geometry, HandlesResizeFromTheDragsStart)
{
    struct Case
    {
        int code;
        Box result;
    };
    // Each handle moves its own edges by the drag of 10 while the opposite edges stay. Handle 1
    // moves left and top, so 100 by 50 shrinks to 90 by 40 at 10, 10; handle 5 moves the right
    // edge alone, giving 110 by 50.
    const Case cases[] = {{1, {10, 10, 90, 40}}, {2, {0, 10, 100, 40}}, {3, {0, 10, 110, 40}},
                          {4, {10, 0, 90, 50}},  {5, {0, 0, 110, 50}},  {6, {10, 0, 90, 60}},
                          {7, {0, 0, 100, 60}},  {8, {0, 0, 110, 60}}};
    for (const Case& c : cases)
    {
        // A fresh note for each handle, so that no drag starts from the result of another.
        NorlaAnnotTextShape note(0, 0, 100, 50);
        note.DragHandle(c.code, NorlaAnnotPlaceData({0, 0, 100, 50}, {0, 0}), 10, 10);
        EXPECT_EQ((Box{note.GetX(), note.GetY(), note.GetWidth(), note.GetHeight()}), c.result) << c.code;
    }
}

TEST(annot_model_geometry, ANegativeBoxIsNormalisedForBoundsAndByNormalize)
{
    // The box runs back from 50, 40, so its low corner is 50 - 30 = 20 and 40 - 20 = 20.
    NorlaAnnotTextShape note(50, 40, -30, -20);
    EXPECT_EQ(BoundsOf(note), (Box{20, 20, 30, 20}));
    EXPECT_EQ(note.GetWidth(), -30) << "bounds leave the shape as it is";
    // Half of the line width is added on each side: 20 - 4 = 16, 30 + 8 = 38 and 20 + 8 = 28.
    note.SetLineWidth(8);
    EXPECT_EQ(InvalidOf(note), (Box{16, 16, 38, 28}));
    note.Normalize();
    EXPECT_EQ((Box{note.GetX(), note.GetY(), note.GetWidth(), note.GetHeight()}), (Box{20, 20, 30, 20}));
}

TEST(annot_model_geometry, TheRubberBandKeepsItsBoxAsDragged)
{
    NorlaAnnotSelectShape band(10, 10, -5, 20);
    EXPECT_EQ(BoundsOf(band), (Box{10, 10, -5, 20}));
    EXPECT_EQ(InvalidOf(band), (Box{10, 10, -5, 20}));
    int code = -1;
    // The band spans x 5 to 10 and y 10 to 30, so the point is inside it and the miss is not a
    // matter of position.
    EXPECT_FALSE(band.HitTest(code, 9, 15));
    std::vector<std::string> calls;
    NorlaDrawContext ctx(std::make_unique<RecordingBackEnd>(calls));
    band.Draw(ctx);
    // StrokeRect takes edges, not a size: right is 10 - 5 = 5 and bottom is 10 + 20 = 30.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetColor 0 0 0", "SetLineWidth 0", "StrokeRect 10 10 5 30"}));
}

TEST(annot_model_geometry, ACurveDrawsQuadraticEndsAndCubicMiddles)
{
    NorlaAnnotBezier curve(0, 0);
    for (double x : {10.0, 20.0, 30.0})
        curve.AddPoint(x, 0);
    curve.SetColor(1, 0, 0, 0.5);
    curve.SetLineWidth(2);
    std::vector<std::string> calls;
    NorlaDrawContext ctx(std::make_unique<RecordingBackEnd>(calls));
    curve.Draw(ctx);
    // The two inner points have two controls each: 5 and 15 around 10, 15 and 25 around 20. The
    // first and last segments touch one inner point and so have one control, which makes them
    // quadratic; the middle one uses 15 and 15.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetColor 1 0 0 0.5", "SetLineWidth 2", "NewPath",
                                               "MoveTo 0 0", "QuadTo 5 0 10 0", "CurveTo 15 0 15 0 20 0",
                                               "QuadTo 25 0 30 0", "Stroke"}));
}

TEST(annot_model_layout, ParagraphsWrapAtSpacesInsideTheBox)
{
    struct Case
    {
        std::wstring text;
        double width, height, lineWidth;
        std::vector<std::wstring> lines;
    };
    // Each character is 5 wide at size 10; a line is 12.5 high; the box loses lineWidth + 10.
    const Case cases[] = {
        {L"a\n\nb", 100, 100, 0, {L"a", L"", L"b"}},
        {L"uno dos tres", 100, 100, 0, {L"uno dos tres"}},
        {L"uno dos tres", 50, 100, 0, {L"uno dos", L"tres"}},
        {L"uno dos tres cuatro", 40, 100, 0, {L"uno", L"dos", L"tres", L"cuatro"}},
        {L"palabra", 20, 100, 1, {}},
        {L"uno dos tres", 50, 30, 0, {L"uno dos"}},
        {L"uno dos", 10, 100, 0, {}},
        {L"fin\n", 100, 100, 0, {L"fin", L""}},
        {L"", 100, 100, 0, {}},
    };
    // Width 50 leaves room for 40: "uno dos" takes 35 and the third word would make 60, so it
    // wraps, and the space at the break belongs to neither line. In width 40, "cuatro" fills the
    // 30 left exactly and still fits. A word wider than the room is not split and gives no line.
    // Height 30 leaves 20, enough for one line of 12.5 but not two.
    for (const Case& c : cases)
    {
        NorlaAnnotTextShape note(0, 0, c.width, c.height);
        note.SetFontSize(10);
        note.SetLineWidth(c.lineWidth);
        note.SetText(c.text);
        std::vector<std::string> calls;
        NorlaDrawContext ctx(std::make_unique<RecordingBackEnd>(calls));
        note.LayoutText(ctx);
        std::vector<std::wstring> lines;
        for (const AnnotationTextLine& line : note.GetLines())
            lines.push_back(c.text.substr(line.start, line.length));
        EXPECT_EQ(lines, c.lines) << std::string(c.text.begin(), c.text.end()) << " in " << c.width;
        // The layout counts as done even when no line fitted.
        EXPECT_FALSE(note.NeedsLayout());
    }
}

TEST(annot_model_layout, ANoteDrawsItsBoxFrameAndNonEmptyLines)
{
    NorlaAnnotTextShape note(10, 20, 100, 80);
    note.SetFontSize(10);
    note.SetLineWidth(2);
    note.SetText(L"a\n\nb");
    std::vector<std::string> calls;
    auto backEnd = std::make_unique<RecordingBackEnd>(calls);
    // The context takes the back end over, so a plain pointer is kept to read its counter. It is
    // valid as long as ctx lives.
    RecordingBackEnd* recorder = backEnd.get();
    NorlaDrawContext ctx(std::move(backEnd));
    note.Draw(ctx);
    // Text starts at 10 + 1 + 5 = 16, past half the line width and a margin of 5. The y given to
    // DrawText is the line's lower edge: 20 + 6 + 12.5 = 38.5, then 51.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"SetColor 1 1 1 1", "FillRect 10 20 100 80", "SetColor 0 0 0 1",
                                        "SetLineWidth 2", "StrokeRect 10 20 110 100", "SetColor 0 0 0 1",
                                        "DrawText a 10 16 38.5", "DrawText b 10 16 51"}))
        << "the empty middle line takes no height";
    const int measured = recorder->measures;
    calls.clear();
    note.Draw(ctx);
    EXPECT_EQ(recorder->measures, measured) << "the lines are laid out once until something changes";
    note.SetBackgroundColor(1, 0, 0, 1);
    note.Draw(ctx);
    EXPECT_EQ(recorder->measures, measured) << "a colour does not change the lines";
    // A new width forces a new layout, even though both lines would still fit.
    note.SetWidth(90);
    note.Draw(ctx);
    EXPECT_GT(recorder->measures, measured);
}

TEST(annot_model_layout, ANoteWithoutFontLaysOutNothing)
{
    NorlaAnnotTextShape note(0, 0, 100, 100);
    // At size 0 the back end measures text as 0 by 0, which would fit in this box, so the empty
    // result does not come from a lack of room.
    note.SetFontSize(0);
    note.SetText(L"texto");
    std::vector<std::string> calls;
    NorlaDrawContext ctx(std::make_unique<RecordingBackEnd>(calls));
    note.Draw(ctx);
    EXPECT_TRUE(note.GetLines().empty());
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("DrawText", 0), std::string::npos);
}

TEST(annot_model_layout, ASelectedNoteShowsItsFrameAndEightHandles)
{
    NorlaAnnotTextShape note(0, 0, 100, 50);
    std::vector<std::string> calls;
    NorlaDrawContext ctx(std::make_unique<RecordingBackEnd>(calls));
    note.DrawSelection(ctx);
    // Three calls draw the frame and five draw each handle. Offset 3 + 7 * 5 = 38 is the first
    // call of the last handle, at the corner 100, 50. Its square runs from 97 to 103, half as wide
    // as the area in which the handle is hit.
    ASSERT_EQ(calls.size(), 3u + 8u * 5u);
    EXPECT_EQ(calls[2], "StrokeRect 0 0 100 50");
    EXPECT_EQ(calls[3 + 7 * 5 + 2], "FillRect 97 47 6 6");
    EXPECT_EQ(calls[3 + 7 * 5 + 4], "StrokeRect 97 47 103 53");
}
