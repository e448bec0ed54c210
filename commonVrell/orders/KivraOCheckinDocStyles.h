#pragma once
// Checks an open styles document back in, sending its file and its character styles, or undoes
// its check-out. A final check-in closes the document and prunes its older local versions; a
// revision keeps it checked out and open.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>

class KivraOCheckinDocStyles : public KivraOrden
{
public:
    explicit KivraOCheckinDocStyles(bool signalWhenDone);

    void SetDocumentId(int32_t id) { documentId_ = id; }
    void SetUndo(bool value) { undo_ = value; }
    void SetRevision(bool value) { revision_ = value; }

    void Ejecutar() override;

private:
    void UndoCheckout(int32_t documentId);
    void Checkin(int32_t documentId);

    int32_t documentId_ = 0;
    bool undo_ = false;
    bool revision_ = false;
    KivraDocument document_;
};
