#pragma once
// The document menu: check the documents' pages out, for writing or read-only.

#include "ui/displays/TarvoMenuAction.h"

class TarvoMenuActionDocument : public TarvoMenuAction
{
public:
    static constexpr int kCheckout = 1049;
    static constexpr int kCheckoutReadOnly = 1050;

    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override;
    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override;

    // Asks the server for the documents' pages and runs their check-out at once.
    static void Checkout(const std::vector<TarvoItem*>& selectedItems, bool readOnly);
};
