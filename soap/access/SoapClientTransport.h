#pragma once
// Transport set-up of a client SOAP context of the content server's service: chunked transfer,
// deflate-compressed requests, time-outs, attachment streams, a bound on the text of an HTTP error
// answer or a SOAP fault and TLS that verifies the server.

#include <cstddef>
#include <string>

struct soap;
class KivraSSvrProxy;

struct SoapTransportSettings
{
    // A hung server must not block the caller for ever; large transfers must still pass.
    int connectTimeoutSeconds = 60;
    int sendTimeoutSeconds = 300;
    int receiveTimeoutSeconds = 300;
    // The longest text of an HTTP error answer read (the error's detail), or of a SOAP fault, as it
    // is decoded; one that announces more, or goes on past it, fails the call in words.
    std::size_t maxErrorAnswerBytes = std::size_t{1} << 20;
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
