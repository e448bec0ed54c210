#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOImportDoc.h"

// The order reads the request while it runs; the request lives until this returns.
mkivra__Command_Response* ExecuteImportDocument(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto* response = soap_new_mkivra__ImportDocument_Response(request.soap, -1);
    if (response == nullptr)
        return nullptr;
    KivraOImportDoc order(&static_cast<mkivra__ImportDocument_Request&>(request), true);
    RunOrder(order, *response);
    return response;
}
