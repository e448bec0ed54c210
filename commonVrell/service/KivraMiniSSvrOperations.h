#pragma once
// The three operations of the plug-in's own service for the companion application. Every
// accepted connection is served by a copy of the listening service that is one of these, so
// each copy answers every operation.

#include "soap/bindings/SoapBindings.h"
#include "soapKivraMiniSSvrService.h"

class KivraMiniSSvrOperations : public KivraMiniSSvrService
{
public:
    KivraMiniSSvrOperations();
    ~KivraMiniSSvrOperations() override;
    KivraMiniSSvrOperations(const KivraMiniSSvrOperations&) = delete;
    KivraMiniSSvrOperations& operator=(const KivraMiniSSvrOperations&) = delete;

    // A service for the connection just accepted by this one: same settings, same socket. The
    // caller owns it; this context then forgets the socket.
    KivraMiniSSvrService* copy() override;

    // Serves the connection's requests as the generated service does, except that a request cut
    // in the middle is answered with a fault where the client can still read one.
    int serve() override;

    // Runs the request's Execute. A request the service does not know, and one that fails, are
    // answered with an error; a command without request is a fault.
    int Command(mkivra__Command_Request* command, mkivra__Response& reply) override;
    int InicioCliente(mkivra__dummy& reply) override;
    int LoginInDesignUserID(mkivra__LoginInDesignUserID_Response& reply) override;

protected:
    explicit KivraMiniSSvrOperations(const struct soap& accepted);

private:
    // Reads the request up to its body; on failure answers with a fault or closes.
    int BeginRequest();
};
