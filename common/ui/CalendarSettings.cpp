/*
 * Supplies the calendar's dates, names and day styles. StyleOf looks a day up twice, as itself and
 * as its year 1000 counterpart, and merges what it finds among special days, periods and weekday
 * colours.
 */
#include "common/ui/CalendarSettings.h"

namespace
{
// Constructed during static initialisation, so static objects in other source files must not rely
// on it in their constructors.
const CalendarSettings defaultSettings;

// The same day and month in year 1000, which stands for every year.
juce::Time EveryYear(juce::Time day)
{
    return CalendarDay(1000, day.getMonth(), day.getDayOfMonth());
}

// The colour drawn over another.
juce::Colour Over(juce::Colour below, juce::Colour above)
{
    return below.overlaidWith(above);
}
} // namespace

juce::Time CalendarDay(int year, int month, int dayOfMonth)
{
    // Noon stays on the same date when the clocks shift by an hour.
    return juce::Time(year, month, dayOfMonth, 12, 0, 0, 0, true);
}

juce::Time CalendarDay(juce::Time time)
{
    return CalendarDay(time.getYear(), time.getMonth(), time.getDayOfMonth());
}

const CalendarSettings& CalendarSettings::Default()
{
    return defaultSettings;
}

const juce::String& CalendarSettings::DayName(int dayOfWeek) const
{
    return dayOfWeek >= 0 && dayOfWeek < 7 ? dayNames[static_cast<std::size_t>(dayOfWeek)] : fallbackName;
}

const juce::String& CalendarSettings::MonthName(int month) const
{
    return month >= 0 && month < 12 ? monthNames[static_cast<std::size_t>(month)] : fallbackName;
}

CalendarSettings::DayStyle CalendarSettings::StyleOf(juce::Time day) const
{
    const juce::Time yearly = EveryYear(day);
    const SpecialDay* special = nullptr;
    // The exact date is tried first and wins over the yearly entry. Keys must be CalendarDay
    // milliseconds, or they are never found.
    for (juce::Time key : {day, yearly})
        if (auto it = specialDays.find(key.toMilliseconds()); special == nullptr && it != specialDays.end())
            special = &it->second;

    DayStyle style;
    const Period* period = nullptr;
    for (const Period& p : periods)
    {
        // Both ends count. A yearly period has to lie within year 1000.
        auto within = [&](juce::Time t) { return p.start <= t && t <= p.end; };
        if (!within(day) && !within(yearly))
            continue;
        // The first matching period gives the description, though the last gives the colours.
        if (period == nullptr && special == nullptr)
            style.description = p.description;
        period = &p; // the last match gives the colours
    }
    if (special != nullptr)
        style.description = special->description;

    // A special day's translucent colours let the period's show through.
    if (special != nullptr && period != nullptr)
        style.colours = {Over(period->colours.text, special->colours.text),
                         Over(period->colours.background, special->colours.background)};
    else if (special != nullptr)
        style.colours = special->colours;
    else if (period != nullptr)
        style.colours = period->colours;
    else
        style.colours = weekdayColours[static_cast<std::size_t>(day.getDayOfWeek())];
    return style;
}
