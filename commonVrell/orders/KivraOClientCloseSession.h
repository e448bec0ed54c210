#pragma once
// The companion application is closing: offers, once, to check in every open document that still
// has EIs checked out, and checks them in when the user agrees. It never sets an error code: the
// check-ins show their own errors.

#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraOrden.h"

#include <functional>

class KivraDocument;

class KivraOClientCloseSession : public KivraOrden
{
public:
    // How one document is checked in.
    using CheckIn = std::function<void(KivraDocument&, const KivraWholeCheckin&)>;

    // Documents are checked in with the plug-in's whole-document check-in unless told otherwise.
    explicit KivraOClientCloseSession(bool signalWhenDone, CheckIn checkIn = {});
    ~KivraOClientCloseSession() override;

    void Ejecutar() override;

private:
    CheckIn checkIn_;
};
