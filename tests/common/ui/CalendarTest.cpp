// The calendar: the first cells by the week's first day, the year's wrap and the typed year,
// month steps and vetoes, day styles and the neighbouring months' faded colours.
#include "common/ui/CalendarComponent.h"
#include "common/ui/TarvoColourId.h"
#include "tests/common/ui/UiTestSupport.h"
#include "tests/support/ScopedTarvoLookAndFeel.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
struct Recorder : CalendarComponentListener
{
    bool calendarMonthChanging(CalendarComponent&, juce::Time) override { return allowMonth; }
    void calendarMonthChanged(CalendarComponent&) override { events.push_back("month"); }
    void calendarYearChanged(CalendarComponent&) override { events.push_back("year"); }
    void calendarDateSelected(CalendarComponent&) override { events.push_back("selected"); }
    bool allowMonth = true;
    std::vector<std::string> events;
};

juce::Time Day(int year, int month, int day)
{
    return CalendarDay(year, month, day);
}

// A mouse event on the cell, as the cell would pass it on.
juce::MouseEvent EventOn(juce::Component& cell)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &cell, &cell, juce::Time(), {}, juce::Time(), 1, false);
}

// A calendar of the ideal size showing the month of the date.
struct ShownCalendar
{
    explicit ShownCalendar(const CalendarSettings& settings = CalendarSettings::Default())
        : calendar("c", settings)
    {
        calendar.setSize(200, 150);
    }
    CalendarComponent calendar;
};
} // namespace

TEST(Calendar, TheFirstCellFollowsTheFirstDayOfTheWeek)
{
    // September 2024 begins on a Sunday.
    CalendarSettings sunday;
    ShownCalendar a(sunday);
    a.calendar.ShowDate(Day(2024, 8, 15), false);
    EXPECT_EQ(a.calendar.GetDayCell(0).date, Day(2024, 8, 1));
    EXPECT_EQ(a.calendar.GetDayCell(0).text, "1");

    CalendarSettings monday;
    monday.firstDayOfWeek = 1;
    ShownCalendar b(monday);
    b.calendar.ShowDate(Day(2024, 8, 15), false);
    EXPECT_EQ(b.calendar.GetDayCell(6).date, Day(2024, 8, 1));
    EXPECT_EQ(b.calendar.GetDayCell(0).date, Day(2024, 7, 26));
    // The neighbouring month's days at a fifth of their alpha; the selected day framed.
    EXPECT_EQ(b.calendar.GetDayCell(0).textColour.getAlpha(),
              juce::Colour(0xff000000).withMultipliedAlpha(0.2f).getAlpha());
    EXPECT_EQ(b.calendar.GetDayCell(6).textColour, juce::Colour(0xff000000));
    EXPECT_TRUE(b.calendar.GetDayCell(6 + 14).framed); // the 15th
    EXPECT_FALSE(b.calendar.GetDayCell(6).framed);
}

TEST(Calendar, YearsWrapBetween1600And3000AndTypedYearsAreChecked)
{
    ShownCalendar shown;
    CalendarComponent& c = shown.calendar;
    c.ShowDate(Day(1600, 4, 3), false);
    c.buttonClicked(&c.GetYearBackButton());
    EXPECT_EQ(c.GetDisplayedMonth().getYear(), 3000);
    EXPECT_EQ(c.GetYearLabel().text, "3000");

    struct Typed
    {
        const char* text;
        int year;
    };
    const Typed typed[] = {{"99999", 1600},      {"123456789012345678901234567890", 1600},
                           {"", 3000},           {"2024", 2024},
                           {"2147483647", 1600}, {"2147483648", 1600}};
    for (const Typed& t : typed)
    {
        c.SetYear(2000);
        c.GetYearEditor().setText(t.text, false);
        c.GetYearEditor().setVisible(true);
        c.textEditorReturnKeyPressed(c.GetYearEditor());
        EXPECT_EQ(c.GetDisplayedMonth().getYear(), t.year) << t.text;
        EXPECT_FALSE(c.GetYearEditor().isVisible());
    }
    EXPECT_EQ(CalendarComponent::ReadYearText("99999999999999999999"), INT_MAX);
}

TEST(Calendar, MonthStepsCycleWithinTheYearAndAVetoKeepsTheMonth)
{
    ShownCalendar shown;
    CalendarComponent& c = shown.calendar;
    c.ShowDate(Day(2023, 11, 24), false);
    Recorder recorder;
    c.AddListener(&recorder);
    c.buttonClicked(&c.GetMonthForwardButton());
    EXPECT_EQ(c.GetDisplayedMonth(), Day(2023, 0, 1)); // January of the same year
    EXPECT_EQ(c.GetMonthLabel().text, "January");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"month"}));

    c.SetYear(2024); // January 2024 begins on a Monday
    recorder.allowMonth = false;
    recorder.events.clear();
    c.SetMonth(5);
    EXPECT_EQ(c.GetDisplayedMonth().getMonth(), 0);
    // A day of the previous month asks to change the month: vetoed, nothing is selected.
    const juce::Time before = c.GetSelectedDate();
    ColouredTextComponent& previousMonthDay = c.GetDayCell(0); // 31 December 2023
    ASSERT_EQ(previousMonthDay.date.getMonth(), 11);
    c.colouredTextClicked(previousMonthDay, EventOn(previousMonthDay));
    EXPECT_EQ(c.GetSelectedDate(), before);
    EXPECT_TRUE(recorder.events.empty());

    // A day of the displayed month is selected and framed.
    recorder.allowMonth = true;
    ColouredTextComponent& tenth = c.GetDayCell(10); // 10 January 2024
    c.colouredTextClicked(tenth, EventOn(tenth));
    EXPECT_EQ(c.GetSelectedDate(), Day(2024, 0, 10));
    EXPECT_TRUE(tenth.framed);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"selected"}));
}

TEST(Calendar, DayStylesComeFromSpecialDaysAndPeriods)
{
    CalendarSettings settings;
    const juce::Colour red(0xffff0000), blue(0x800000ff), green(0xff00ff00);
    settings.specialDays[Day(1000, 11, 25).toMilliseconds()] = {"Christmas", {red, red}};
    settings.periods.push_back({Day(2024, 6, 1), Day(2024, 7, 31), "Summer", {blue, blue}});
    settings.periods.push_back({Day(2024, 7, 1), Day(2024, 7, 10), "Late summer", {green, green}});
    EXPECT_EQ(settings.StyleOf(Day(2031, 11, 25)).description, "Christmas");
    EXPECT_EQ(settings.StyleOf(Day(2031, 11, 25)).colours.text, red);
    const CalendarSettings::DayStyle both = settings.StyleOf(Day(2024, 7, 5));
    EXPECT_EQ(both.description, "Summer");     // the first period names it
    EXPECT_EQ(both.colours.background, green); // the last one colours it
    EXPECT_EQ(settings.StyleOf(Day(2024, 8, 5)).description, "");
    EXPECT_EQ(settings.StyleOf(Day(2024, 8, 5)).colours.background, juce::Colour(0x00ffffff));
}

TEST(Calendar, HoveringShowsTheDescriptionAndADefaultDayHasNone)
{
    ShownCalendar shown;
    CalendarComponent& c = shown.calendar;
    ColouredTextComponent& cell = c.GetDayCell(10);
    const juce::MouseEvent event = EventOn(cell);
    cell.description = "Deadline";
    c.colouredTextEntered(cell, event);
    EXPECT_EQ(c.GetDescriptionLabel().text, "Deadline");
    EXPECT_TRUE(cell.framed);
    c.colouredTextExited(cell, event);
    EXPECT_EQ(c.GetDescriptionLabel().text, "");
    EXPECT_EQ(cell.framed, cell.date == c.GetSelectedDate());
    c.Update();
    EXPECT_EQ(c.GetDayCell(10).description, "");
}

// A framed cell draws its frame in its own frame colour (black at 0.4 until told otherwise); the
// calendar gives its cells the frame colour of the look-and-feel.
TEST(Calendar, CellsAreFramedInTheirFrameColour)
{
    ScopedTarvoLookAndFeel lookAndFeel;
    ShownCalendar shown;
    EXPECT_EQ(shown.calendar.GetDayCell(3).frameColour,
              lookAndFeel.Get().findColour(TarvoColourId::CalendarCellFrame));

    ColouredTextComponent cell("cell");
    EXPECT_EQ(cell.frameColour, juce::Colours::black.withAlpha(0.4f));
    cell.setSize(40, 20);
    cell.framed = true;
    cell.frameColour = juce::Colours::blue;
    const juce::Colour edge = cell.createComponentSnapshot(cell.getLocalBounds()).getPixelAt(20, 0);
    EXPECT_GT(edge.getAlpha(), 200);
    EXPECT_GT(edge.getBlue(), 200);
    EXPECT_LT(edge.getRed(), 50);
    cell.framed = false;
    EXPECT_EQ(cell.createComponentSnapshot(cell.getLocalBounds()).getPixelAt(20, 0).getAlpha(), 0);
}
