// Icon buttons: every built-in icon inside its margin, unknown types without icon, the
// disabled icon at half alpha, and the modifiers of the last click.
#include "common/ui/ButtonIcons.h"
#include "common/ui/TarvoButtonIcon.h"
#include "tests/common/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::uint32 kIconColour = 0xffff0000;

// A 20 x 20 button whose background draws nothing but its outline and whose icon is red.
std::unique_ptr<TarvoButtonIcon> RedIconButton(int type)
{
    auto button = std::make_unique<TarvoButtonIcon>(type, "icon");
    button->setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    button->setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    button->setColour(juce::TextButton::textColourOffId, juce::Colour(kIconColour));
    button->setSize(20, 20);
    return button;
}

// The box of the pixels that carry some of the icon colour; empty when none do.
juce::Rectangle<int> PaintedArea(const juce::Image& image)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
    return area;
}
} // namespace

TEST(TarvoButtonIcon, EveryIconLiesInsideItsMarginInsetArea)
{
    for (int type = 0; type < kButtonIconCount; ++type)
    {
        SCOPED_TRACE(type);
        auto button = RedIconButton(type);
        EXPECT_FALSE(button->GetIcon().isEmpty());
        const int margin = button->GetMargin();
        EXPECT_EQ(margin, type == 0 || type == 1 ? 3 : type == 3 ? 6 : 4);
        const juce::Rectangle<int> area(margin, margin, 20 - 2 * margin, 20 - 2 * margin);
        EXPECT_EQ(button->GetIconArea(), area);
        const juce::Rectangle<int> painted = PaintedArea(Render(*button));
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_TRUE(area.contains(painted)) << painted.toString();
    }
    // The minus sign: 6 px free on each side leaves 8 x 8.
    EXPECT_EQ(RedIconButton(3)->GetIconArea(), juce::Rectangle<int>(6, 6, 8, 8));
}

TEST(TarvoButtonIcon, UnknownTypesAndTinyButtonsPaintOnlyTheBackground)
{
    for (int type : {19, -1})
    {
        auto button = RedIconButton(type);
        EXPECT_TRUE(button->GetIcon().isEmpty());
        EXPECT_EQ(button->GetMargin(), 0);
        EXPECT_TRUE(PaintedArea(Render(*button)).isEmpty());
    }
    auto tiny = RedIconButton(2);
    tiny->setSize(8, 8); // less than twice the margin of 4
    EXPECT_TRUE(PaintedArea(Render(*tiny)).isEmpty());
}

TEST(TarvoButtonIcon, ADisabledButtonDrawsItsIconAtHalfAlpha)
{
    auto button = RedIconButton(2); // the plus covers the centre
    const juce::uint8 enabled = Render(*button).getPixelAt(10, 10).getAlpha();
    button->setEnabled(false);
    const juce::uint8 disabled = Render(*button).getPixelAt(10, 10).getAlpha();
    EXPECT_EQ(enabled, 255);
    EXPECT_NEAR(disabled, 128, 2);
}

TEST(TarvoButtonIcon, ListenersReadTheModifiersOfTheClick)
{
    TarvoButtonIcon button(0, "Refresh");
    struct Listener : juce::Button::Listener
    {
        void buttonClicked(juce::Button* b) override
        {
            shift = static_cast<TarvoButtonIcon*>(b)->GetLastClickModifiers().isShiftDown();
            ++clicks;
        }
        bool shift = false;
        int clicks = 0;
    } listener;
    button.addListener(&listener);
    const juce::ModifierKeys before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    button.triggerClick();
    EXPECT_TRUE(PumpUntil([&] { return listener.clicks == 1; }));
    EXPECT_TRUE(listener.shift);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    button.triggerClick();
    EXPECT_TRUE(PumpUntil([&] { return listener.clicks == 2; }));
    EXPECT_FALSE(listener.shift);
    juce::ModifierKeys::currentModifiers = before;
}
