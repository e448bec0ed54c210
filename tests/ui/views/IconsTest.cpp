// The item icons: which kind shows which path, and a sheet of them all to look at.
#include "tests/ui/views/ViewsFixture.h"

#include "ui/displays/JuceIcons.h"

namespace
{
using icons = ViewsFixture;

// The eleven drawings: the kinds' own, the alternative object function and no image.
std::vector<const juce::Path*> AllIcons()
{
    const JuceIcons& set = JuceIcons::Instance();
    std::vector<const juce::Path*> paths;
    // Kind 5 stands for the page drawing. Kinds that fall back to it are left out, because the
    // same path twice would fail the test that no two drawings are alike.
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 12, 13, 16})
        paths.push_back(&set.GetIconForType(kind));
    paths.push_back(&set.GetObjFuncAlternateIcon());
    paths.push_back(&set.GetNoImageIcon());
    return paths;
}
} // namespace

TEST_F(icons, KindsWithoutAnIconOfTheirOwnShowThePage)
{
    const JuceIcons& set = JuceIcons::Instance();
    // One shared set, which the address comparisons here and in the list above depend on.
    EXPECT_EQ(&set, &JuceIcons::Instance());
    const juce::Path* page = &set.GetIconForType(5);
    // Kinds outside the table, such as -1 and 18, fall back to the page like the known kinds
    // without a drawing, so a caller always gets a path.
    for (int32_t kind : {0, 17, 18, -1, 7, 8, 9, 10, 11, 14, 15})
        EXPECT_EQ(&set.GetIconForType(kind), page) << "kind " << kind;
    for (int32_t kind : {1, 2, 3, 4, 6, 12, 13, 16})
        EXPECT_NE(&set.GetIconForType(kind), page) << "kind " << kind;
    // The base strategy answers the same page and must do so without an item.
    EXPECT_EQ(&TarvoItemDisplay::ForType(0)->GetIcon(nullptr), page);
}

TEST_F(icons, EveryIconHasADrawingOfItsOwn)
{
    const std::vector<const juce::Path*> paths = AllIcons();
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        EXPECT_FALSE(paths[i]->isEmpty()) << "icon " << i;
        // With non-zero winding, overlapping parts drawn in the same direction fill together
        // instead of cutting holes into each other.
        EXPECT_TRUE(paths[i]->isUsingNonZeroWinding()) << "icon " << i;
        // Compares each pair once. Two drawings count as the same only when both bounds and length
        // agree, so sharing one of them is allowed.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(paths[i]->getBounds() == paths[j]->getBounds() &&
                         paths[i]->getLength() == paths[j]->getLength())
                << "icons " << i << " and " << j;
    }
}

TEST_F(icons, TheSheetOfAllIcons)
{
    const std::vector<const juce::Path*> paths = AllIcons();
    const int cell = 64;
    // The extra 20 pixels hold the small copies: they start at 66 and are 16 high, ending at 82 of
    // 84.
    juce::Image sheet(juce::Image::ARGB, cell * static_cast<int>(paths.size()), cell + 20, true);
    {
        // The block ends the drawing before the pixels are read.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colours::white);
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            const juce::Rectangle<float> box(float(i) * cell + 8.0f, 8.0f, cell - 16.0f, cell - 16.0f);
            g.setColour(juce::Colours::black);
            g.fillPath(*paths[i], paths[i]->getTransformToScaleToFit(box, true));
            // The same drawing small, as a list row shows it.
            g.fillPath(*paths[i], paths[i]->getTransformToScaleToFit(float(i) * cell + 24.0f, cell + 2.0f,
                                                                     16.0f, 16.0f, true));
        }
    }
    // Every cell has ink in it.
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        // Counts only the upper 64 rows, so the small copy below cannot make up for a large one
        // that came out empty.
        int dark = 0;
        for (int x = static_cast<int>(i) * cell; x < static_cast<int>(i + 1) * cell; ++x)
            for (int y = 0; y < cell; ++y)
                dark += sheet.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        EXPECT_GT(dark, 200) << "icon " << i;
    }
    EXPECT_GT(std::filesystem::file_size(WriteToGallery(sheet, "item-icons")), 500u);
}
