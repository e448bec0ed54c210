#include "ui/displays/TarvoItemDisplay.h"

#include "common/DateUtils.h"
#include "common/ui/TarvoColourId.h"
#include "ui/displays/JuceIcons.h"

#include <memory>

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
    const int modifiers = juce::ModifierKeys::getCurrentModifiers().getRawFlags();
    PerformMenuItem(menuId, selectedItems, &modifiers);
}

void TarvoItemDisplay::ShowActionMenu(const Items& selectedItems) const
{
    int chosen = 0;
    {
        std::unique_ptr<TarvoMenuAction> action(CreateMenuAction());
        if (action == nullptr)
            return;
        juce::PopupMenu menu;
        action->AddItems(selectedItems, menu);
        if (HasEntries(menu))
            chosen = menu.show();
    }
    PerformMenuChoice(chosen, selectedItems);
}

void TarvoItemDisplay::PerformWithAction(int menuId, const Items& selectedItems, const int* modifierFlags) const
{
    std::unique_ptr<TarvoMenuAction> action(CreateMenuAction());
    if (action == nullptr)
        return;
    const int flags = modifierFlags != nullptr ? *modifierFlags : 0;
    action->SetShiftDown((flags & juce::ModifierKeys::shiftModifier) != 0);
    action->SetOptionDown((flags & juce::ModifierKeys::altModifier) != 0);
    action->SetCommandDown((flags & juce::ModifierKeys::commandModifier) != 0);
    action->Perform(menuId, selectedItems);
}

int32_t TarvoItemDisplay::CompareTexts(const juce::String& a, const juce::String& b)
{
    return a.compareNatural(b, false);
}

int32_t TarvoItemDisplay::CompareNumbers(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t TarvoItemDisplay::CompareDates(const std::string& a, const std::string& b)
{
    return static_cast<int32_t>(static_cast<int64_t>(ParseDateTime(a)) - static_cast<int64_t>(ParseDateTime(b)));
}

bool TarvoItemDisplay::HasEntries(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}
