#pragma once
// The library menu: check out (for writing or read-only), undo the check-out, check in (and
// drop the local copy, or keep working on it as a new version) and delete on the server.

#include "ui/displays/TarvoMenuAction.h"

#include <cstdint>

class TarvoMenuActionLibrary : public TarvoMenuAction
{
public:
    static constexpr int kCheckout = 1043;
    static constexpr int kCheckoutReadOnly = 1044;
    static constexpr int kCheckin = 1045;
    static constexpr int kCheckinVersion = 1046;
    static constexpr int kUndoCheckout = 1047;
    static constexpr int kDelete = 1048;

    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override;
    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override;

    static void Checkout(const std::vector<TarvoItem*>& selectedItems, bool readOnly);
    // One library per call, each with its own command.
    static void CheckinLibrary(const TarvoItem& item, bool asVersion);
    static void UndoCheckout(const std::vector<TarvoItem*>& selectedItems);
    // Asks first, then deletes library by library.
    static void DeleteSelected(const std::vector<TarvoItem*>& selectedItems);
    static void DeleteLibrary(int32_t id);

private:
    // Whether a selected library is open in the host as a checked-out copy (by its "ID").
    static bool AnyOpenForWriting(const std::vector<TarvoItem*>& selectedItems);
};
