#pragma once
// A strategy whose context menu comes from a menu action of one class: that action adds the
// entries for the selection, and a fresh one runs the chosen entry.

#include "ui/displays/TarvoItemDisplay.h"

template <class ActionT, class BaseT>
class TarvoActionMenuDisplay : public BaseT
{
public:
    void ShowContextMenu(const TarvoItemDisplay::Items& selectedItems) const override
    {
        this->ShowActionMenu(selectedItems);
    }
    TarvoMenuAction* CreateMenuAction() const override { return new ActionT(); }
    void PerformMenuItem(int menuId, const TarvoItemDisplay::Items& selectedItems,
                         const int* modifierFlags) const override
    {
        this->PerformWithAction(menuId, selectedItems, modifierFlags);
    }
};
