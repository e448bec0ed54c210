/*
 * Binds request types to the functions that carry them out and holds the steps those functions
 * share. A request reaches the executor registered for its type, which typically makes a response,
 * fills an order and gives both to RunOrder. Registration has to come before requests are served.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/service/MiniSoapConnections.h"

#include "host/kernel/Session.h"

#include <juce_events/juce_events.h>

void RegisterMiniRequests()
{
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__AreYouReady_Request, ExecuteAreYouReady);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__GetInfoCurDoc_Request, ExecuteGetInfoCurDoc);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__ClientCloseSession_Request, ExecuteClientCloseSession);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__RetirarPagina_Request, ExecuteRetirarPagina);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__DepositarPagina_Request, ExecuteDepositarPagina);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__CheckoutDocStyles_Request, ExecuteCheckoutDocStyles);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__ImportDocument_Request, ExecuteImportDocument);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__ShowDocumentVersion_Request, ExecuteShowDocumentVersion);
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__BookInDesign_Request, ExecuteBookInDesign);
}

// The callback is queued and this returns at once, so the calling thread does not wait for the
// window to be raised.
void BringHostToFront()
{
    juce::MessageManager::callAsync(
        []
        {
            // There may be no session when the callback runs; then nothing is raised.
            if (auto* session = host::GetExecutionContextSession())
                session->GetPlatform().BringToFront();
        });
}

// The error is copied after the wait, because the order may still change it while it runs.
void RunOrder(KivraOrden& order, mkivra__Command_Response& response)
{
    MiniSoapConnections::RunOrder(order);
    order.CopyErrorToResponse(response);
}

mkivra__Command_Response* AnswerNotAvailable(mkivra__Command_Response* response)
{
    // When the response could not be allocated there is nothing to write the error into, so null
    // is passed on.
    if (response == nullptr)
        return nullptr;
    SetReplyError(*response, ERR_ERROR_INTERNO, TranslateText(L"This request is not available."));
    return response;
}
