/*
 * Builds the document check-out entries and carries out the chosen one. Both entries end in
 * Checkout and differ only in the read-only flag: it asks the server for the pages of the selected
 * documents, hands their ids to one KivraORetirarPagina order and runs it. A failed server call
 * ends the run at once, while an empty answer or an error of the order is shown in a message.
 */
#include "ui/displays/TarvoMenuActionDocument.h"

#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/orders/KivraORetirarPagina.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/TarvoObjectKind.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/TarvoDisplayText.h"
#include "ui/items/TarvoItem.h"

namespace
{
constexpr int32_t kCheckoutPrivilege = 10;
constexpr int32_t kCheckoutReadOnlyPrivilege = 13;
} // namespace

using display_cells::Translated;

void TarvoMenuActionDocument::AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu)
{
    const TarvoPrivileges& privileges = TarvoPrivileges::Instance();
    // Without the privilege the entry stays in the menu but is disabled.
    menu.addItem(kCheckout, Translated(L"Check out"), privileges.HasPrivilege(kCheckoutPrivilege, 0, 0));
    menu.addItem(kCheckoutReadOnly, Translated(L"Check out read only"),
                 privileges.HasPrivilege(kCheckoutReadOnlyPrivilege, 0, 0));
}

void TarvoMenuActionDocument::Perform(int menuId, const std::vector<TarvoItem*>& selectedItems)
{
    if (menuId == kCheckout || menuId == kCheckoutReadOnly)
        Checkout(selectedItems, menuId == kCheckoutReadOnly);
}

void TarvoMenuActionDocument::Checkout(const std::vector<TarvoItem*>& selectedItems, bool readOnly)
{
    KivraORetirarPagina order;
    order.SetReadOnly(readOnly);
    order.SetCheckoutLayout(true);
    order.SetCheckoutContent(true);
    order.SetAllEis(true);
    {
        // The block ends the life of the call and its command before the order runs; only the page
        // ids pass on to it.
        TarvoServerCall call;
        SCGetPagesToCheckout command;
        for (const TarvoItem* item : selectedItems)
        {
            // A mixed selection checks out its documents alone.
            if (item->GetType() != kObjectKindDocument)
                continue;
            SDObject object;
            object.Set(SDObject::ObjectId, item->GetId());
            object.Set(SDObject::ObjectKind, kObjectKindDocument);
            command.AddObject(object);
        }
        if (!call.Perform(command, nullptr, true))
            return;
        const int count = command.Count(SCGetPagesToCheckout::Pages);
        if (count == 0)
        {
            ShowMessage(2, "Tarvo", Translated(L"The documents has no pages"));
            return;
        }
        // An element GetElement returns false for is left out, and the others still reach the
        // order.
        for (int i = 0; i < count; ++i)
            if (SDPagesToCheckout page; command.GetElement(SCGetPagesToCheckout::Pages, i, page))
                order.AddPage(page.Get(SDPagesToCheckout::PageId));
    }
    order.Ejecutar();
    if (order.HasError())
        ShowMessage(2, "Tarvo", juce::String(order.GetMessage().c_str()));
}
