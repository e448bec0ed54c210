#include "soap/access/SoapClientTransport.h"

#include "common/Logger.h"
#include "soap/access/SoapAttachmentStreams.h"
#include "soap/access/SoapFaultText.h"
#include "common/TextConversions.h"
#include "soapKivraSSvrProxy.h"

#include <cstring>

#include <openssl/x509.h>
#include <sys/socket.h>

namespace
{
// Set while a handshake on this thread met a certificate that failed verification.
thread_local bool certificateFailed = false;

int VerifyCallback(int ok, X509_STORE_CTX*)
{
    if (!ok)
        certificateFailed = true;
    return ok;
}

bool Mentions(const char* text, const char* part)
{
    return text != nullptr && std::strstr(text, part) != nullptr;
}
} // namespace

void SoapClientTransport::Configure(struct soap* context, const SoapTransportSettings& settings)
{
    soap_set_imode(context, SOAP_IO_CHUNK);
    soap_set_omode(context, SOAP_IO_CHUNK | SOAP_ENC_ZLIB);
    context->zlib_out = SOAP_ZLIB_DEFLATE;
    context->connect_timeout = settings.connectTimeoutSeconds;
    context->send_timeout = settings.sendTimeoutSeconds;
    context->recv_timeout = settings.receiveTimeoutSeconds;
    context->socket_flags = MSG_NOSIGNAL;
    // The kernel sizes the socket's buffers to the connection: gSOAP's fixed 64 KB would turn
    // the kernel's window tuning off and hold a large file's download to that window.
    context->sndbuf = 0;
    context->rcvbuf = 0;
    SoapAttachmentStreams::Install(context);
}

void SoapClientTransport::PrepareRequest(struct soap* context)
{
    context->zlib_out = SOAP_ZLIB_DEFLATE;
}

bool SoapClientTransport::SetUpTls(struct soap* context, const SoapTransportSettings& settings)
{
    const char* caFile = settings.caFile.empty() ? nullptr : settings.caFile.c_str();
    if (soap_ssl_client_context(context, SOAP_SSL_DEFAULT, nullptr, nullptr, caFile, nullptr, nullptr) !=
        SOAP_OK)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", WideToUtf8(FormatSoapFault(context, L"")));
        return false;
    }
    context->fsslverify = VerifyCallback;
    return true;
}

SoapClientTransport::ProbeResult SoapClientTransport::Probe(KivraSSvrProxy& proxy)
{
    certificateFailed = false;
    int value = 0;
    const int result = proxy.testConnection(nullptr, nullptr, value);
    if (result == SOAP_OK)
        return ProbeResult::Reachable;

    const char* detail = proxy.soap_fault_detail();
    const char* reason = proxy.soap_fault_string();
    const bool https = proxy.soap_endpoint != nullptr && std::strncmp(proxy.soap_endpoint, "https:", 6) == 0;
    if (certificateFailed || Mentions(reason, "certificate") || Mentions(detail, "certificate"))
        return ProbeResult::CertificateRejected;
    if (https)
        Logger::Instance().LogFormat(Logger::Warn, "HTTPS probe of {} failed, using plain HTTP: {}",
                                     proxy.soap_endpoint, WideToUtf8(FormatSoapFault(&proxy, L"")));
    return ProbeResult::Unreachable;
}
