/*
 * Runs two tests on the front document and then fills the caller's response; a failed test sets an
 * error and leaves the response untouched.
 */
#include "commonVrell/orders/KivraOGetInfoDoc.h"

#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "commonVrell/document/KivraDocument.h"
#include "soap/bindings/SoapBindings.h"

KivraOGetInfoDoc::KivraOGetInfoDoc(mkivra__GetInfoCurDoc_Response* response, bool signalWhenDone)
    : KivraOrden(kOrdenCheckoutDocStyles, signalWhenDone), response_(response)
{
}

KivraOGetInfoDoc::~KivraOGetInfoDoc() = default;

void KivraOGetInfoDoc::Ejecutar()
{
    KivraDocument document;
    if (!document.AttachToFrontDocument())
    {
        SetError(ERR_IMPORTDOC, TranslateText(L"There is no active document."));
        return;
    }
    // Id 0 passes as not yet on the server, and id 12 passes when read-only; id 12 in a writable
    // document is refused.
    if (document.GetDocId() != 0 && !document.IsReadOnly())
    {
        SetError(ERR_IMPORTDOC, TranslateText(L"This document is already in the system."));
        return;
    }
    response_->m_NombreDoc = document.GetName();
    response_->m_NumPaginas = document.GetPageCount();
}
