/*
 * Hands the response itself to the order, which runs without raising the host; RunOrder then adds
 * the order's error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOGetInfoDoc.h"

mkivra__Command_Response* ExecuteGetInfoCurDoc(mkivra__Command_Request& request)
{
    auto* response = soap_new_mkivra__GetInfoCurDoc_Response(request.soap, -1);
    if (response == nullptr)
        return nullptr;
    KivraOGetInfoDoc order(response, true);
    RunOrder(order, *response);
    return response;
}
