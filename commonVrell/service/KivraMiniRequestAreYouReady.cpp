#include "commonVrell/service/KivraMiniRequests.h"

// Answered on the connection thread: it never waits for the main thread, so it answers while
// the host is busy.
mkivra__Command_Response* ExecuteAreYouReady(mkivra__Command_Request& request)
{
    auto* response = soap_new_mkivra__AreYouReady_Response(request.soap, -1);
    if (response != nullptr)
        response->m_bReady = true;
    return response;
}
