/*
 * Supplies the base strategy's defaults, runs context menus and defines how cell values compare. A
 * menu goes from ShowActionMenu through ShowMenuThen to PerformMenuChoice, which calls the virtual
 * PerformMenuItem; strategies may pass that on to PerformWithAction. The items are retained while
 * the menu is open, as it closes long after the call has returned. CompareDates and the
 * TarvoSortValue functions share one date check, so sorting by prepared values gives the same
 * order as comparing the texts.
 */
#include "ui/displays/TarvoItemDisplay.h"

#include "common/DateUtils.h"
#include "common/ui/TarvoColourId.h"
#include "soap/errors/TarvoErrorManager.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoSortValue.h"
#include "ui/items/TarvoItem.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

TarvoItemDisplay::~TarvoItemDisplay() = default;

juce::Font TarvoItemDisplay::GetFont(const TarvoItem* item, int column) const
{
    return juce::Font(14.0f);
}

juce::Colour TarvoItemDisplay::GetTextColour(const TarvoItem* item, int column) const
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour(TarvoColourId::DefaultText);
}

const juce::Path& TarvoItemDisplay::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(0);
}

void TarvoItemDisplay::PerformMenuChoice(int menuId, const Items& selectedItems) const
{
    if (menuId == 0)
        return;
    // The menu's result is only an id, so the keys are read here, at the moment of the choice. The
    // pointer passed on is valid just for the call.
    const int modifiers = juce::ModifierKeys::getCurrentModifiers().getRawFlags();
    PerformMenuItem(menuId, selectedItems, &modifiers);
}

void TarvoItemDisplay::ShowActionMenu(const Items& selectedItems) const
{
    juce::PopupMenu menu;
    {
        // This action only fills the menu and is destroyed before the menu opens; state it gathers
        // does not reach the action that performs the choice.
        std::unique_ptr<TarvoMenuAction> action(CreateMenuAction());
        if (action == nullptr)
            return;
        action->AddItems(selectedItems, menu);
    }
    // The strategy may be destroyed while the menu is open, for instance one set by a
    // ScopedOverride. The weak reference then turns null and the choice is dropped.
    ShowMenuThen(std::move(menu), selectedItems,
                 [self = juce::WeakReference<TarvoItemDisplay>(const_cast<TarvoItemDisplay*>(this))](
                     int chosen, const Items& items)
                 {
                     if (self != nullptr)
                         self->PerformMenuChoice(chosen, items);
                 });
}

void TarvoItemDisplay::ShowMenuThen(juce::PopupMenu menu, const Items& selectedItems,
                                    std::function<void(int chosen, const Items& items)> then) const
{
    if (!HasEntries(menu))
    {
        // Here `then` runs before this method returns, whereas with a real menu it runs later;
        // callers must cope with both.
        then(0, selectedItems);
        return;
    }
    // Paired with the ReleaseItems in the callback, which comes after `then` because that still
    // uses the items.
    TarvoItem::RetainItems(selectedItems);
    menu.showMenuAsync(juce::PopupMenu::Options(),
                       [then = std::move(then), held = selectedItems](int chosen)
                       {
                           TellingFailure("A list's menu", [&] { then(chosen, held); });
                           TarvoItem::ReleaseItems(held);
                       });
}

void TarvoItemDisplay::PerformWithAction(int menuId, const Items& selectedItems,
                                         const int* modifierFlags) const
{
    std::unique_ptr<TarvoMenuAction> action(CreateMenuAction());
    if (action == nullptr)
        return;
    // A null pointer counts as no modifier held.
    const int flags = modifierFlags != nullptr ? *modifierFlags : 0;
    action->SetShiftDown((flags & juce::ModifierKeys::shiftModifier) != 0);
    action->SetOptionDown((flags & juce::ModifierKeys::altModifier) != 0);
    action->SetCommandDown((flags & juce::ModifierKeys::commandModifier) != 0);
    action->Perform(menuId, selectedItems);
}

int32_t TarvoItemDisplay::CompareTexts(const juce::String& a, const juce::String& b)
{
    // Natural order reads digit runs as numbers, so "Page 2" comes before "page 10".
    return a.compareNatural(b, false);
}

int32_t TarvoItemDisplay::CompareNumbers(int32_t a, int32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int32_t TarvoItemDisplay::CompareTimes(int64_t a, int64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

namespace
{
// A server date-time "YYYY-MM-DD HH:MM[:SS]" with its fields in range, seconds added when
// missing; none otherwise. Such texts sort as their times do, without a clock conversion per
// comparison (a sort makes tens of thousands).
std::optional<std::array<char, 19>> PlainServerDateTime(const std::string& text)
{
    if (text.size() != 19 && text.size() != 16)
        return std::nullopt;
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    std::array<char, 19> plain{};
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        // A text of 16 characters gets ":00" from here: "2024-03-05 14:30" becomes "2024-03-05
        // 14:30:00".
        const char c = i < text.size() ? text[i] : (i == 16 ? ':' : '0');
        // A 'd' in the shape asks for a digit; other characters must match exactly. The cast is
        // needed because isdigit is undefined for negative char values.
        if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != kShape[i])
            return std::nullopt;
        plain[i] = c;
    }
    // Reads the two digits at a position; the year 2024 is 20 * 100 + 24.
    const auto field = [&plain](std::size_t at) { return (plain[at] - '0') * 10 + (plain[at + 1] - '0'); };
    const int year = field(0) * 100 + field(2);
    const int month = field(5);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup, which uses the month as an index.
    if (month < 1 || month > 12)
        return std::nullopt;
    // 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (field(8) < 1 || field(8) > days || field(11) > 23 || field(14) > 59 || field(17) > 59)
        return std::nullopt;
    return plain;
}
} // namespace

int32_t TarvoItemDisplay::CompareDates(const std::string& a, const std::string& b)
{
    const auto plainA = PlainServerDateTime(a);
    // The second text is checked only if the first passed. Unless both are plain, both go through
    // ParseDateTime, so that the two sides are on one scale.
    const auto plainB = plainA ? PlainServerDateTime(b) : std::nullopt;
    if (plainA && plainB)
    {
        const int r = std::memcmp(plainA->data(), plainB->data(), plainA->size());
        // Only the sign of memcmp's result is defined, so it is reduced to -1, 0 or 1.
        return (r > 0) - (r < 0);
    }
    return CompareTimes(ParseDateTime(a), ParseDateTime(b));
}

TarvoSortValue TarvoSortValue::Date(const std::string& value)
{
    TarvoSortValue date{Kind::Date, false, 0, {}};
    if (const auto plain = PlainServerDateTime(value))
    {
        // The digits in order, as one number, sort as the plain texts do.
        date.plainDate = true;
        // "2024-03-05 14:30" gives 20240305143000, with the added seconds included.
        for (const char c : *plain)
            if (std::isdigit(static_cast<unsigned char>(c)))
                date.number = date.number * 10 + (c - '0');
        // Kept so that Compare can still parse this date when the other one is not plain.
        date.text.assign(value.begin(), value.end());
    }
    else
        date.number = ParseDateTime(value);
    return date;
}

int32_t TarvoSortValue::Compare(const TarvoSortValue& a, const TarvoSortValue& b)
{
    // Values of different kinds have no order and count as equal.
    if (a.kind != b.kind || a.kind == Kind::None)
        return 0;
    if (a.kind == Kind::Text)
        return TarvoItemDisplay::CompareTexts(juce::String(a.text.c_str()), juce::String(b.text.c_str()));
    // A plain date's number is its digits, the other's is a parsed time. These scales do not mix,
    // so the plain one is parsed from its text first, matching CompareDates.
    if (a.kind == Kind::Date && a.plainDate != b.plainDate)
    {
        const auto time = [](const TarvoSortValue& d)
        { return d.plainDate ? ParseDateTime(std::string(d.text.begin(), d.text.end())) : d.number; };
        return TarvoItemDisplay::CompareTimes(time(a), time(b));
    }
    return TarvoItemDisplay::CompareTimes(a.number, b.number);
}

// Looks at the top level only; a submenu counts as an entry whatever it holds.
bool TarvoItemDisplay::HasEntries(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}
