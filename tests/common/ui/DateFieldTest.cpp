// The date field: its text, one DateChanged per pick, none on Escape, no popup while
// disabled, and deletion while its popup is open.
#include "common/ui/NorlaJuceDateComponent.h"
#include "tests/common/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Recorder : NorlaJuceDateComponent::Listener
{
    void DateChanged(NorlaJuceDateComponent&) override { ++changes; }
    int changes = 0;
};

// A window holding the field, on the desktop.
class FieldWindow : public juce::Component
{
public:
    FieldWindow()
    {
        field = std::make_unique<NorlaJuceDateComponent>();
        addAndMakeVisible(*field);
        setBounds(100, 100, 200, 30);
        field->setBounds(getLocalBounds());
    }
    std::unique_ptr<NorlaJuceDateComponent> field;
};

class DateField : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!host::IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
        window_.addToDesktop(0);
        window_.setVisible(true);
        ASSERT_TRUE(PumpUntil([&] { return window_.isShowing(); }));
        window_.getPeer()->grabFocus();
        ASSERT_TRUE(PumpUntil(
            [&] { return window_.getPeer()->isFocused() && juce::Process::isForegroundProcess(); }));
        window_.field->AddListener(&recorder_);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        PumpUntil([] { return OpenMenuWindows() == 0; });
    }
    NorlaJuceDateComponent& Field() { return *window_.field; }
    // A popup menu closes at once while JUCE takes its program for one in the background. Without
    // a window manager nothing makes the test's program the active one, so the window takes the
    // focus through JUCE, which then counts the program as active; should the popup still close by
    // itself on a busy machine, it is opened again.
    bool Open()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            window_.getPeer()->grabFocus();
            PumpUntil([&] { return window_.getPeer()->isFocused() && juce::Process::isForegroundProcess(); },
                      std::chrono::seconds(1));
            ClickThroughPeer(Field(), {10, 10});
            if (PumpUntil([&] { return Field().GetCalendar().isShowing(); }, std::chrono::seconds(2)) &&
                !PumpUntil([&] { return !Field().IsPopupOpen(); }, std::chrono::milliseconds(100)))
                return true;
            Closed();
        }
        return false;
    }
    bool Closed()
    {
        return PumpUntil([&] { return !Field().IsPopupOpen() && OpenMenuWindows() == 0; });
    }
    // Clicks the day cell with that day of the displayed month.
    void Pick(int dayOfMonth)
    {
        CalendarComponent& calendar = Field().GetCalendar();
        for (int i = 0; i < 42; ++i)
        {
            ColouredTextComponent& cell = calendar.GetDayCell(i);
            if (cell.date.getMonth() == calendar.GetDisplayedMonth().getMonth() &&
                cell.date.getDayOfMonth() == dayOfMonth)
                return ClickThroughPeer(cell, cell.getLocalBounds().getCentre());
        }
        FAIL() << "no day " << dayOfMonth;
    }

    FieldWindow window_;
    Recorder recorder_;
};
} // namespace

TEST(DateFieldText, ShowsTodayAndAnEmptyTextForNoDate)
{
    NorlaJuceDateComponent field;
    EXPECT_EQ(field.getText(), juce::Time::getCurrentTime().formatted("%d/%m/%Y"));
    field.SetDate(0);
    EXPECT_EQ(field.getText(), "");
    EXPECT_EQ(field.GetDate(), 0);
    field.SetDate(CalendarDay(2024, 2, 5).toMilliseconds());
    EXPECT_EQ(field.getText(), "05/03/2024");
}

TEST_F(DateField, APickSetsNoonOfTheDayClosesThePopupAndTellsOnce)
{
    Field().SetDate(CalendarDay(2024, 2, 5).toMilliseconds());
    ASSERT_TRUE(Open());
    Pick(20);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Field().GetDate(), CalendarDay(2024, 2, 20).toMilliseconds());
    EXPECT_EQ(Field().getText(), "20/03/2024");
    EXPECT_EQ(recorder_.changes, 1);

    // The same day again is already the selected one: the popup stays until Escape, and there
    // is no change to tell.
    ASSERT_TRUE(Open());
    Pick(20);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(Field().IsPopupOpen());
    FocusWindowThroughX(*Field().GetCalendar().getTopLevelComponent());
    SendKeyThroughX(*Field().GetCalendar().getTopLevelComponent(), kXEscape);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(recorder_.changes, 1);
}

TEST_F(DateField, EscapeTellsNothingAndADisabledFieldDoesNotOpen)
{
    ASSERT_TRUE(Open());
    juce::Component* menu = Field().GetCalendar().getTopLevelComponent();
    FocusWindowThroughX(*menu);
    SendKeyThroughX(*menu, kXEscape);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(recorder_.changes, 0);

    window_.setEnabled(false);
    Field().mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, &Field(), &Field(), juce::Time(), {}, juce::Time(),
                                       1, false));
    EXPECT_FALSE(Field().IsPopupOpen());
    EXPECT_EQ(OpenMenuWindows(), 0);
}

TEST_F(DateField, SurvivesBeingDeletedWhileOpen)
{
    Field().SetDate(0);
    ASSERT_TRUE(Open());
    // Time 0 shows its month in local time with that day selected.
    EXPECT_EQ(Field().GetCalendar().GetSelectedDate(), CalendarDay(juce::Time(0)));
    window_.field.reset();
    EXPECT_TRUE(PumpUntil([] { return OpenMenuWindows() == 0; }));
    EXPECT_EQ(recorder_.changes, 0);
}
