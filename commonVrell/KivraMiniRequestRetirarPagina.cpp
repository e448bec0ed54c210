#include "KivraMiniRequests.h"

// Check pages out: its order is not part of this build yet.
mkivra__Command_Response* ExecuteRetirarPagina(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__RetirarPagina_Response(request.soap, -1));
}
