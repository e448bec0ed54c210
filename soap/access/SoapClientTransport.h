#pragma once
// Transport set-up of a client SOAP context of the content server's service: chunked transfer,
// deflate-compressed requests, time-outs, attachment streams, bounds on what an answer may cost and
// TLS that verifies the server.

#include "soap/access/SoapAnswerLimits.h"

#include <string>

struct soap;
class KivraSSvrProxy;

struct SoapTransportSettings
{
    // A hung server must not block the caller for ever; large transfers must still pass.
    int connectTimeoutSeconds = 60;
    int sendTimeoutSeconds = 300;
    int receiveTimeoutSeconds = 300;
    // What one answer may cost as it is decoded (its error text or fault, its markup, the whole
    // message) before the call fails in words; the receive time-out bounds its envelope's reading.
    SoapAnswerBounds answerBounds;
    // PEM file of trusted certificate authorities; empty: the system's store.
    std::string caFile;
};

class SoapClientTransport
{
public:
    enum class ProbeResult
    {
        Reachable,           // the service answered over the endpoint probed
        CertificateRejected, // TLS spoke, but the server's certificate failed verification
        Unreachable,         // anything else: down, refused, or no TLS spoken there
    };

    static void Configure(struct soap* context, const SoapTransportSettings& settings);
    // Before each request of a configured context: the request goes out deflated again, also
    // after a plain answer (the runtime would otherwise switch the next request to gzip).
    static void PrepareRequest(struct soap* context);
    // A TLS client context that verifies the server's certificate and host name. False, logged
    // at ERROR, when it cannot be set up.
    static bool SetUpTls(struct soap* context, const SoapTransportSettings& settings);
    // Calls the service's connection probe at the proxy's endpoint and says how it went. A failed
    // HTTPS probe that is no certificate failure is logged at WARN: the caller falls back to HTTP.
    static ProbeResult Probe(KivraSSvrProxy& proxy);
};
