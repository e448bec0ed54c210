#include "KivraMiniRequests.h"

// Check pages in: its order is not part of this build yet.
mkivra__Command_Response* ExecuteDepositarPagina(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__DepositarPagina_Response(request.soap, -1));
}
