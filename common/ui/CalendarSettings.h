#pragma once
// Texts and day colours of a month calendar: the weekday of the first column, colours per
// weekday, special days and periods (a date in year 1000 stands for that day of every year),
// and the weekday and month names.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <vector>

// Every date of the calendar is its day at 12:00 local time; month 0 is January.
juce::Time CalendarDay(int year, int month, int dayOfMonth);
juce::Time CalendarDay(juce::Time time);

struct CalendarSettings
{
    struct Colours
    {
        juce::Colour text{0xff000000};
        juce::Colour background{0x00ffffff};
    };
    struct SpecialDay
    {
        juce::String description;
        Colours colours;
    };
    struct Period
    {
        juce::Time start;
        juce::Time end;
        juce::String description;
        Colours colours;
    };
    // What a day shows: its colours and its description (empty for a plain day).
    struct DayStyle
    {
        Colours colours;
        juce::String description;
    };

    int firstDayOfWeek = 0; // 0 Sunday
    std::array<Colours, 7> weekdayColours{};
    std::map<juce::int64, SpecialDay> specialDays; // by the day's milliseconds
    std::vector<Period> periods;
    std::array<juce::String, 7> dayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<juce::String, 12> monthNames{"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    juce::String fallbackName;

    // The record every calendar of the program uses.
    static const CalendarSettings& Default();

    const juce::String& DayName(int dayOfWeek) const;
    const juce::String& MonthName(int month) const;
    DayStyle StyleOf(juce::Time day) const;
};
