#pragma once
// Sends a document to the server as a new styles document, with its character styles, and
// closes it once the server has it.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"

class KivraOImportDocStyles : public KivraOrden
{
public:
    KivraOImportDocStyles(bool signalWhenDone, const KivraDocument& document);

    void Ejecutar() override;

private:
    KivraDocument document_;
};
