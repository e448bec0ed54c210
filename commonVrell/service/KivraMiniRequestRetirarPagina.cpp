/*
 * Copies a checkout request's options and ids into an order and runs it, so the response carries
 * the order's outcome.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraORetirarPagina.h"

// Check pages out: the order takes the request's options, pages and EIs in their order.
mkivra__Command_Response* ExecuteRetirarPagina(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto* response = soap_new_mkivra__RetirarPagina_Response(request.soap, -1);
    const auto* checkout = dynamic_cast<const mkivra__RetirarPagina_Request*>(&request);
    // The cast gives null for a request of another type. The helper covers both cases: a null
    // response stays null, an existing one gets the error.
    if (response == nullptr || checkout == nullptr)
        return AnswerNotAvailable(response);
    KivraORetirarPagina order;
    order.SetReadOnly(checkout->m_SoloLectura);
    order.SetCheckoutLayout(checkout->m_CheckoutLayout);
    order.SetCheckoutContent(checkout->m_CheckoutContent);
    order.SetAllEis(checkout->m_AllEis);
    order.SetStageId(checkout->m_StageId);
    // A null array counts as empty, whatever its size field says.
    for (int i = 0; checkout->m_Paginas != nullptr && i < checkout->__sizePaginas; ++i)
        order.AddPage(checkout->m_Paginas[i]);
    for (int i = 0; checkout->m_Eis != nullptr && i < checkout->__sizeEis; ++i)
        order.AddEi(checkout->m_Eis[i]);
    RunOrder(order, *response);
    return response;
}
