// The layout view's entry point for drawing a spread's annotations, called as the view's
// draw-event handler will call it: on an image's graphics, in the spread's coordinates.

#include "tests/plugin/PluginFixture.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Application.h"

namespace
{
// Counts the pixels that aren't white. It says whether anything was drawn only on an image first
// cleared to white, as the draw lambda below does.
int NonWhite(const juce::Image& image)
{
    int count = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            count += image.getPixelAt(x, y) != juce::Colours::white ? 1 : 0;
    return count;
}

class AnnotationSeam : public PluginFixture
{
};
} // namespace

TEST_F(AnnotationSeam, TheDrawingEntryPointDrawsTheSpreadsListWhileTheDisplayIsOn)
{
    LoadPluginLoggedIn();
    host::Document& doc = session_->GetApplication().NewDocument(L"seam", 2);
    auto* note = new NorlaAnnotTextShape(10, 10, 80, 40);
    note->SetText(L"nota");
    note->SetBackgroundColor(1, 0.9, 0.5, 1);
    SpreadAnnotations(doc, doc.GetSpreads()[1])->Add(note);

    // Returns a fresh image per call, so no drawing carries over between checks. The scale goes on
    // the graphics before the seam is called, standing in for the view's own zoom.
    const auto draw = [&](int spread, double scale)
    {
        juce::Image image(juce::Image::RGB, 200, 120, true);
        image.clear(image.getBounds(), juce::Colours::white);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        Seams().drawAnnotations(g, doc, spread);
        return image;
    };
    // The note is already in the list of spread 1, so a count of zero here comes from the flag and
    // not from an empty list.
    EXPECT_EQ(NonWhite(draw(1, 1)), 0) << "the display flag starts off";
    tarvo_->DisplaySettings().SetShowsAnnotations(true);
    EXPECT_EQ(NonWhite(draw(0, 1)), 0) << "the other spread has nothing";
    EXPECT_EQ(NonWhite(draw(5, 1)), 0) << "no such spread";
    const juce::Image once = draw(1, 1);
    EXPECT_EQ(once.getPixelAt(80, 40), juce::Colour::fromFloatRGBA(1, 0.9f, 0.5f, 1));
    const juce::Image twice = draw(1, 2);
    // At scale 2 the pixel (160, 80) is the spread point (80, 40), inside the note, which spans 10
    // to 90 across and 10 to 50 down.
    EXPECT_EQ(twice.getPixelAt(160, 80), juce::Colour::fromFloatRGBA(1, 0.9f, 0.5f, 1))
        << "the view's transform maps the spread's points";
    // Maps back to (97.5, 55), beyond the note's right and bottom edges.
    EXPECT_EQ(twice.getPixelAt(195, 110), juce::Colours::white);
}
