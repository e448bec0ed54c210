/*
 * Collects the requested document versions into one order, runs it and answers with its error.
 */
#include "commonVrell/service/KivraMiniRequests.h"

#include "commonVrell/orders/KivraOShowVersionDoc.h"

mkivra__Command_Response* ExecuteShowDocumentVersion(mkivra__Command_Request& request)
{
    BringHostToFront();
    auto& show = static_cast<mkivra__ShowDocumentVersion_Request&>(request);
    auto* response = soap_new_mkivra__ShowDocumentVersion_Response(request.soap, -1);
    if (response == nullptr)
        return nullptr;
    KivraOShowVersionDoc order(true);
    // Null entries are skipped and the others keep their order. They all go into the same order,
    // which is run once after the loop, even when nothing was added.
    for (int i = 0; i < show.__sizeInfoShowVersionDoc; ++i)
        if (const mkivra__InfoShowVersionDoc* version = show.m_InfoShowVersionDoc[i])
            order.AddVersion(version->m_IdDocumento, version->m_VersionDocumento, version->m_LocalDocumento,
                             version->m_filename);
    RunOrder(order, *response);
    return response;
}
