#pragma once
// Checks styles documents out: downloads each one into the repository's DocStyles folder of its
// id and opens it as a styles document (kind 9) bound to its server id.

#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <vector>

class KivraOCheckoutDocStyles : public KivraOrden
{
public:
    explicit KivraOCheckoutDocStyles(bool signalWhenDone);

    // Carried from the companion application's request; the run does not use it.
    void SetReadOnly(bool value) { readOnly_ = value; }
    void AddDocumentId(int32_t id) { documentIds_.push_back(id); }

    void Ejecutar() override;

private:
    bool readOnly_ = false;
    std::vector<int32_t> documentIds_;
};
