/*
 * Turns a request for a book into an order with the book's name and pages, runs it and answers
 * with its error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOBookIndesign.h"

mkivra__Command_Response* ExecuteBookInDesign(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto& book = static_cast<mkivra__BookInDesign_Request&>(request);
    auto* response = soap_new_mkivra__BookInDesign_Response(request.soap, -1);
    if (response == nullptr)
        return nullptr;
    KivraOBookIndesign order(true);
    order.SetBookName(book.m_filename);
    // Null documents are skipped. Pages keep the request's order: document 5 with pages 1 and 2
    // adds (5, 1), then (5, 2).
    for (int i = 0; i < book.__sizeInfoBookInDesign; ++i)
        if (const mkivra__InfoBookInDesign* document = book.m_InfoBookInDesign[i])
            for (int k = 0; k < document->__sizePages; ++k)
                order.AddPage(document->m_DocumentId, document->m_Pages[k]);
    RunOrder(order, *response);
    return response;
}
