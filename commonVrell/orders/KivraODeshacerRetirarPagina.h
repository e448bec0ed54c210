#pragma once
// Gives the EIs of an open working copy back to the server without checking anything in: the
// undo command for the EIs, then the document's annotation side file goes and the document is
// closed without saving.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <set>

class KivraODeshacerRetirarPagina : public KivraOrden
{
public:
    explicit KivraODeshacerRetirarPagina(bool signalWhenDone);
    ~KivraODeshacerRetirarPagina() override;

    void AddEi(int32_t eiId) { eiIds_.insert(eiId); }

    void Ejecutar() override;

private:
    std::set<int32_t> eiIds_;
    int32_t documentKind_ = kKivraDocLayout;
    KivraDocument document_;
};
