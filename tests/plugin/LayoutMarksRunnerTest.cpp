// The layout's marks in tarvo-host as a user sees them: the companion application checks a page
// out of the stand-in server; the host window then shows the checked-out page with its red band,
// the tag marks and the insertion-point pin of its story, the untagged text in the user's colour,
// the clicked box selected and the "Text Info" palette; with the marks switched off in the Tarvo
// menu no red is left.
#include "tests/plugin/CompanionRunnerFixture.h"

namespace
{
bool IsRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80;
}

int CountRed(const juce::Image& image, juce::Rectangle<int> area)
{
    int red = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            red += IsRed(image.getPixelAt(x, y)) ? 1 : 0;
    return red;
}

int CountColour(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}
} // namespace

TEST_F(CompanionWithRunner, TheCheckedOutPageShowsItsMarksInTheHostWindow)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Login]\nGlobalTextColour=0xFFE08A\n[Display]\nUntaggedHighlight=1\n");
    const auto marks = home_ / "marks.png", plain = home_ / "plain.png";
    auto host = StartHost("waitfor document 60\n"
                          "palette show TextInfo\n"
                          "ui click layoutview 244 80\n"
                          "snapshot " +
                          marks.string() +
                          "\n"
                          "menu Tarvo:View:Page Frames\n"
                          "snapshot " +
                          (home_ / "noframes.png").string() +
                          "\n"
                          "menu Tarvo:Tags:Tag Marks\n"
                          "snapshot " +
                          (home_ / "pinonly.png").string() +
                          "\n"
                          "menu Tarvo:View:Insertion Points\n"
                          "snapshot " +
                          plain.string() +
                          "\n"
                          "quit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;

    const juce::Image shown = juce::ImageFileFormat::loadFrom(juce::File(marks.string()));
    const juce::Image noFrames =
        juce::ImageFileFormat::loadFrom(juce::File((home_ / "noframes.png").string()));
    const juce::Image none = juce::ImageFileFormat::loadFrom(juce::File(plain.string()));
    ASSERT_TRUE(shown.isValid() && noFrames.isValid() && none.isValid()) << end.out;
    // The page's left edge: the band on screen, gone with the page frames.
    const juce::Rectangle<int> leftEdge(18, 150, 8, 400);
    EXPECT_GT(CountRed(shown, leftEdge), 400) << "the red band of the checked-out page";
    EXPECT_EQ(CountRed(noFrames, leftEdge), 0);
    EXPECT_GT(CountRed(noFrames, noFrames.getBounds()), 20) << "the tag marks and the pin";
    EXPECT_EQ(CountRed(none, none.getBounds()), 0) << "no red with every mark off";
    // The story's insertion point survives the check-out (its entity's boxes are on the page):
    // with the tag marks off its pin is the one red left.
    const juce::Image pinOnly = juce::ImageFileFormat::loadFrom(juce::File((home_ / "pinonly.png").string()));
    EXPECT_GT(CountRed(pinOnly, pinOnly.getBounds()), 4) << "the insertion point's pin";
    EXPECT_GT(CountColour(shown, juce::Colour(0xFF, 0xE0, 0x8A)), 500)
        << "untagged text in the user's colour";
    EXPECT_GT(CountColour(shown, juce::Colour(0xFF1E6FD9)), 20) << "the selected box";
    EXPECT_GT(shown.getWidth(), 900) << "the Text Info palette beside the window";
}
