#include "KivraMiniRequests.h"

// Import the front document: its order is not part of this build yet.
mkivra__Command_Response* ExecuteImportDocument(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__ImportDocument_Response(request.soap, -1));
}
