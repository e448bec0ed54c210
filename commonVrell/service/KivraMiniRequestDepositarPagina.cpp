/*
 * Builds a check-in order from the request's options and page ids, runs it and answers with its
 * error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

mkivra__Command_Response* ExecuteDepositarPagina(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto* response = soap_new_mkivra__DepositarPagina_Response(request.soap, -1);
    auto* pages = dynamic_cast<mkivra__DepositarPagina_Request*>(&request);
    if (response == nullptr || pages == nullptr)
        return response;
    KivraODepositarPagina order(true, pages->m_Revision, pages->m_CheckoutLayout, pages->m_CheckoutContent);
    // -1 stands for no single page. A single page and a list may both be given; the single one is
    // added first.
    if (pages->m_IDPag != -1)
        order.AddPage(pages->m_IDPag);
    if (pages->m_Paginas != nullptr)
        for (int i = 0; i < pages->__sizePaginas; ++i)
            order.AddPage(pages->m_Paginas[i]);
    RunOrder(order, *response);
    return response;
}
