#pragma once
// Reports the front document to the companion application: its name and page count when it can
// still be imported into the server (it is not a server document, or only a read-only copy of
// one), an error otherwise. The response belongs to the request and outlives the order.

#include "commonVrell/orders/KivraOrden.h"

class mkivra__GetInfoCurDoc_Response;

class KivraOGetInfoDoc : public KivraOrden
{
public:
    KivraOGetInfoDoc(mkivra__GetInfoCurDoc_Response* response, bool signalWhenDone);
    ~KivraOGetInfoDoc() override;

    void Ejecutar() override;

private:
    mkivra__GetInfoCurDoc_Response* response_;
};
