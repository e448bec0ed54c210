/*
 * Passes the requested document ids and the read-only choice to a checkout order for styles, and
 * answers with that order's error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOCheckoutDocStyles.h"

mkivra__Command_Response* ExecuteCheckoutDocStyles(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto& checkout = static_cast<mkivra__CheckoutDocStyles_Request&>(request);
    auto* response = soap_new_mkivra__CheckoutDocStyles_Response(request.soap, -1);
    // Without a response there is nowhere to put the order's error, so the order is not run.
    if (response == nullptr)
        return nullptr;
    KivraOCheckoutDocStyles order(true);
    order.SetReadOnly(checkout.m_SoloLectura);
    for (int i = 0; i < checkout.__sizeDocuments; ++i)
        order.AddDocumentId(checkout.m_Documents[i]);
    RunOrder(order, *response);
    return response;
}
