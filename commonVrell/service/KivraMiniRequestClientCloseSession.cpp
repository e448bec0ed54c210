/*
 * Runs the order that closes the client's session; the request carries no options into it, and the
 * response takes the order's error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOClientCloseSession.h"

mkivra__Command_Response* ExecuteClientCloseSession(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto* response = soap_new_mkivra__ClientCloseSession_Response(request.soap, -1);
    if (response == nullptr)
        return nullptr;
    KivraOClientCloseSession order(true);
    RunOrder(order, *response);
    return response;
}
