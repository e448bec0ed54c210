#pragma once
// The entity menu: "Rename", for one entity checked out into the front document.

#include "ui/displays/TarvoMenuAction.h"

class TarvoMenuActionEI : public TarvoMenuAction
{
public:
    static constexpr int kRename = 1053;

    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override;
    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override;

    // Every item is an entity whose record in the front document holds both check-out flags.
    static bool CanRename(const std::vector<TarvoItem*>& selectedItems);
    // Asks for the new name of the first item and sends it.
    static void Rename(const std::vector<TarvoItem*>& selectedItems);
};
