#include "KivraMiniRequests.h"

// Build a book: its order is not part of this build yet.
mkivra__Command_Response* ExecuteBookInDesign(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__BookInDesign_Response(request.soap, -1));
}
