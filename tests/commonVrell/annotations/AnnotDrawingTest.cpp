// The drawing back end on a juce::Graphics, checked by the pixels it leaves in an image, and a
// spread's annotations drawn as the layout view's draw-event handler draws them.

#include "tests/commonVrell/annotations/AnnotationsFixture.h"

#include "commonVrell/annotations/NorlaAnnotSpreadDrawing.h"
#include "commonVrell/annotations/NorlaDrawContextInDesignImpl.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
// JUCE takes the strongest channel as brightness, so pure red or blue is not dark. The limit
// leaves room for smoothed edges.
bool Dark(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getBrightness() < 0.35f;
}

bool White(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y) == juce::Colours::white;
}

juce::Image WhiteImage(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::white);
    return image;
}

class AnnotDrawing : public AnnotationsFixture
{
};
} // namespace

TEST_F(AnnotDrawing, TheOriginShiftsRectanglesAndPaths)
{
    juce::Image image = WhiteImage(40, 40);
    {
        // The inner block ends the Graphics before the pixels are read.
        juce::Graphics g(image);
        NorlaDrawContextInDesignImpl port;
        port.SetPort(&g);
        port.SetOrigin(10, 20);
        port.SetColor(0, 0, 0);
        port.SetLineWidth(2);
        port.StrokeRect(0, 0, 5, 5);
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 22}, {14, 22}, {12, 20}, {12, 24}})
        EXPECT_TRUE(Dark(image, x, y)) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {7, 22}, {12, 17}, {18, 22}, {12, 28}})
        EXPECT_TRUE(White(image, x, y)) << x << "," << y;
}

TEST_F(AnnotDrawing, AnOpaqueColourAfterATranslucentOneDrawsOpaque)
{
    juce::Image image = WhiteImage(20, 20);
    {
        juce::Graphics g(image);
        NorlaDrawContextInDesignImpl port;
        port.SetPort(&g);
        port.SetColor(1, 0, 0, 0.5);
        port.FillRect(0, 0, 10, 20);
        // No alpha is given here, so the colour has to go back to full opacity and not keep the
        // 0.5 of the red before it.
        port.SetColor(0, 0, 1);
        port.FillRect(10, 0, 10, 20);
    }
    const juce::Colour half = image.getPixelAt(5, 5);
    EXPECT_NEAR(half.getRed(), 255, 2);
    // White lets 255 x 0.5 = 127.5 of its green through, while red stays at 255 in both colours.
    EXPECT_NEAR(half.getGreen(), 128, 2) << "half of the red over white";
    EXPECT_EQ(image.getPixelAt(15, 5), juce::Colour(0, 0, 255));
}

TEST_F(AnnotDrawing, TextIsMeasuredByTheFontsLineHeight)
{
    NorlaDrawContextInDesignImpl port;
    double w = -1, h = -1;
    port.MeasureText(L"Hola", w, h, 0);
    // Size 0 still writes both results, replacing the -1 they start with.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    port.MeasureText(L"Hola", w, h, 12);
    EXPECT_GT(w, 10);
    EXPECT_LT(w, 40);
    EXPECT_GT(h, 12) << "ascent and descent at 12 points";
    double empty = -1, emptyHeight = -1;
    port.MeasureText(L"", empty, emptyHeight, 12);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(emptyHeight, h) << "the height does not depend on the text";
    EXPECT_TRUE(NorlaDrawContextInDesignImpl::FaceName() == "Arial" ||
                NorlaDrawContextInDesignImpl::FaceName() == "DejaVu Sans");
}

TEST_F(AnnotDrawing, WithoutAPortNothingIsDrawnAndNothingBreaks)
{
    // No SetPort call follows, so each drawing call below has to cope with a missing port. The
    // context owns the back end.
    NorlaDrawContext ctx(std::make_unique<NorlaDrawContextInDesignImpl>());
    ctx.SetColor(1, 0, 0, 0.5);
    ctx.SetLineWidth(0);
    ctx.StrokeRect(0, 0, 5, 5);
    ctx.FillRect(0, 0, 5, 5);
    ctx.NewPath();
    ctx.MoveTo(0, 0);
    ctx.QuadTo(1, 1, 2, 0);
    ctx.CurveTo(1, 1, 2, 2, 3, 0);
    ctx.Stroke();
    ctx.DrawText(L"x", 12, 0, 10);
    NorlaAnnotTextShape note(0, 0, 100, 40);
    note.SetText(L"nota");
    note.Draw(ctx);
    // Drawing the note also breaks its text into lines, which takes measuring. The line has to be
    // there although nothing could be painted.
    EXPECT_EQ(note.GetLines().size(), 1u) << "measuring needs no port";
}

TEST_F(AnnotDrawing, ASpreadDrawsItsNoteCurveAndSelectionWhileTheDisplayIsOn)
{
    host::Document& doc = NewDocument(L"draw", 2);
    NorlaAnnotTextShape* note = AddNote(doc, 0, L"Hola mundo");
    note->SetBackgroundColor(1, 1, 0.6, 1);
    note->SetLineWidth(2);
    AddCurve(doc, 0);
    AddNote(doc, 1, L"other spread");
    auto* display = session_.GetWorkspace().Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
    ASSERT_NE(display, nullptr);

    // Each call starts from a fresh white image, so nothing from an earlier drawing can make a
    // later check pass.
    const auto draw = [&]
    {
        juce::Image image = WhiteImage(200, 120);
        juce::Graphics g(image);
        DrawSpreadAnnotations(g, doc, 0);
        return image;
    };
    display->SetShowsAnnotations(false);
    const juce::Image off = draw();
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 120; y += 7)
            ASSERT_TRUE(White(off, x, y)) << "display off draws nothing " << x << "," << y;

    display->SetShowsAnnotations(true);
    const juce::Image on = draw();
    // This point is inside the note but away from its text and frame, so the plain background
    // colour shows.
    EXPECT_EQ(on.getPixelAt(130, 80), juce::Colour::fromFloatRGBA(1, 1, 0.6f, 1)) << "the note's background";
    EXPECT_TRUE(Dark(on, 20, 60)) << "the note's frame";
    int textPixels = 0;
    // Dark pixels are counted over an area because the shape of the letters depends on the font
    // found on the machine.
    for (int x = 26; x < 120; ++x)
        for (int y = 36; y < 52; ++y)
            textPixels += Dark(on, x, y) ? 1 : 0;
    EXPECT_GT(textPixels, 20) << "the note's text on its first line";
    int red = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 120; ++y)
        {
            // The loose limits also count the paler, smoothed pixels at the edge of the curve.
            const juce::Colour c = on.getPixelAt(x, y);
            red += c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80 ? 1 : 0;
        }
    EXPECT_GT(red, 50) << "the red curve";

    ListOf(doc, 0).Select(note);
    const juce::Image selected = draw();
    // The note's corner is at (140, 90), where its dark frame would run. White there shows that
    // the handle is filled and drawn over the note. The handle is centred on the corner, so its
    // blue border lies 3 pixels to the left, at 137.
    EXPECT_EQ(selected.getPixelAt(140, 90), juce::Colours::white) << "a handle's inside at the corner";
    EXPECT_GT(selected.getPixelAt(137, 90).getBlue(), 200);
    EXPECT_LT(selected.getPixelAt(137, 90).getRed(), 200) << "the handle's blue frame";
}
