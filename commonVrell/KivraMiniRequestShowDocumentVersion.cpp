#include "KivraMiniRequests.h"

// Open stored versions: its order is not part of this build yet.
mkivra__Command_Response* ExecuteShowDocumentVersion(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__ShowDocumentVersion_Response(request.soap, -1));
}
