#pragma once
// What each request of the companion application does (its Execute), by request type. Every
// request type has one entry, a function in its own source file (KivraMiniRequest<Type>.cpp);
// RegisterMiniRequests hands them all to the service's bindings. An entry makes the request's
// response in the request's SOAP context, builds its order and runs it through RunOrder.

#include "soap/bindings/SoapBindings.h"

class KivraOrden;

// Idempotent; the service calls it before it listens.
void RegisterMiniRequests();

mkivra__Command_Response* ExecuteAreYouReady(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteGetInfoCurDoc(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteClientCloseSession(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteRetirarPagina(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteDepositarPagina(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteCheckoutDocStyles(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteImportDocument(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteShowDocumentVersion(mkivra__Command_Request& request);
mkivra__Command_Response* ExecuteBookInDesign(mkivra__Command_Request& request);

// Helpers of the entries.

// Raises the host's window; posted to the main thread, which owns it.
void BringHostToFront();
// Queues the order, waits until the main thread has run it (or the service's end answered it
// unrun) and copies its error into the response. The order must have been built to signal when
// done.
void RunOrder(KivraOrden& order, mkivra__Command_Response& response);
// The answer of a request whose order this build does not have: error 36 with
// "This request is not available.".
mkivra__Command_Response* AnswerNotAvailable(mkivra__Command_Response* response);
