/*
 * Lists instance groups in six columns. Each wanted date is parsed in two ways, into calendar
 * fields for the cell text and into a time for the comparison, so rows follow the calendar and not
 * the displayed text.
 */
#include "ui/displays/TarvoItemDisplayInstGroup.h"

#include "common/DateUtils.h"
#include "ui/displays/JuceIcons.h"

using namespace display_cells;

namespace
{
using G = TarvoItemInstanceGroup;

juce::String DayMonthYear(const std::string& date)
{
    return Text(FormatDateDmy(ParseDateToTm(date)));
}

// Comparing the shown text would put 05/02/2024 before 10/01/2024, though it is the later day;
// comparing parsed times avoids that.
int32_t CompareIsoDates(const std::string& a, const std::string& b)
{
    return TarvoItemDisplay::CompareTimes(ParseDateToTime(a, true), ParseDateToTime(b, true));
}
} // namespace

const juce::Path& TarvoItemDisplayInstGroup::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindInstanceGroup);
}

std::span<const TarvoItemDisplayInstGroup::Column> TarvoItemDisplayInstGroup::Columns() const
{
    // Stage shows and compares the bare id, with no name lookup. Template shows a translated word
    // but compares the flag, so the language does not affect its order.
    static const Column columns[] = {
        {L"Name", 0, [](const G& g) { return Text(g.GetName()); },
         [](const G& a, const G& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"Date Init", 0, [](const G& g) { return DayMonthYear(g.GetWantedInitialDate()); },
         [](const G& a, const G& b)
         { return CompareIsoDates(a.GetWantedInitialDate(), b.GetWantedInitialDate()); }},
        {L"Date End", 0, [](const G& g) { return DayMonthYear(g.GetWantedFinalDate()); },
         [](const G& a, const G& b)
         { return CompareIsoDates(a.GetWantedFinalDate(), b.GetWantedFinalDate()); }},
        {L"Stage", 0, [](const G& g) { return Number(g.GetStageId()); },
         [](const G& a, const G& b) { return CompareNumbers(a.GetStageId(), b.GetStageId()); }},
        {L"Template", 0, [](const G& g) { return Translated(g.IsTemplate() ? L"True" : L"false"); },
         [](const G& a, const G& b) { return CompareNumbers(a.IsTemplate(), b.IsTemplate()); }},
        {L"ID", 0, [](const G& g) { return Number(g.GetId()); },
         [](const G& a, const G& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
    };
    return columns;
}
