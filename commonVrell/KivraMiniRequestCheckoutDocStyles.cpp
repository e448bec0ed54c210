#include "KivraMiniRequests.h"

// Check styles documents out: its order is not part of this build yet.
mkivra__Command_Response* ExecuteCheckoutDocStyles(mkivra__Command_Request& request)
{
    return AnswerNotAvailable(soap_new_mkivra__CheckoutDocStyles_Response(request.soap, -1));
}
