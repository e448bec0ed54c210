/*
 * Supplies the icon and the two columns of the users table; each row of Columns joins a title, a
 * cell text and the comparison used for sorting.
 */
#include "ui/displays/TarvoItemDisplayUser.h"

#include "ui/displays/JuceIcons.h"

using namespace display_cells;

const juce::Path& TarvoItemDisplayUser::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindUser);
}

std::span<const TarvoItemDisplayUser::Column> TarvoItemDisplayUser::Columns() const
{
    using U = TarvoItemUser;
    // Built on the first call and kept, since the returned span doesn't own it.
    static const Column columns[] = {
        {L"Name", 0, [](const U& u) { return Text(u.GetName()); },
         [](const U& a, const U& b) { return CompareTexts(Text(a.GetName()), Text(b.GetName())); }},
        {L"ID", 0, [](const U& u) { return Number(u.GetId()); },
         [](const U& a, const U& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
    };
    return columns;
}
