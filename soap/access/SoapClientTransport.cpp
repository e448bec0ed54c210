#include "soap/access/SoapClientTransport.h"

#include "common/DisplayTextLimit.h"
#include "common/Logger.h"
#include "common/TextConversions.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAttachmentStreams.h"
#include "soap/access/SoapFaultText.h"
#include "soapKivraSSvrProxy.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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

// The folder of the system's authorities hashed by subject, as OpenSSL's default paths name it
// (SSL_CERT_DIR first); empty when a certificate file is named in the environment or the folder
// is missing, and OpenSSL's default paths are used.
std::string SystemAuthorityFolder()
{
    if (std::getenv(X509_get_default_cert_file_env()) != nullptr)
        return {};
    const char* named = std::getenv(X509_get_default_cert_dir_env());
    const std::string folder = named != nullptr ? named : X509_get_default_cert_dir();
    std::error_code error;
    return !folder.empty() && folder.find(':') == std::string::npos &&
                   std::filesystem::is_directory(folder, error)
               ? folder
               : std::string();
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
    if (!InstallSoapAnswerLimits(context, settings.answerBounds))
        Logger::Instance().LogFormat(Logger::Error, "the bounds on a server's answer could not be set");
}

void SoapClientTransport::PrepareRequest(struct soap* context)
{
    context->zlib_out = SOAP_ZLIB_DEFLATE;
}

bool SoapClientTransport::SetUpTls(struct soap* context, const SoapTransportSettings& settings)
{
    const char* caFile = settings.caFile.empty() ? nullptr : settings.caFile.c_str();
    // The system's authorities are looked up by subject in its hashed folder when a chain needs
    // them, rather than its whole bundle (well over a hundred certificates) being read for every
    // connection. A certificate file named in the environment keeps OpenSSL's default paths.
    const std::string folder = SystemAuthorityFolder();
    const unsigned short flags = SOAP_SSL_DEFAULT | (folder.empty() ? 0 : SOAP_SSL_NO_DEFAULT_CA_PATH);
    if (soap_ssl_client_context(context, flags, nullptr, nullptr, caFile,
                                folder.empty() ? nullptr : folder.c_str(), nullptr) != SOAP_OK)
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
                                     proxy.soap_endpoint, LoggedText(FormatSoapFault(&proxy, L"")));
    return ProbeResult::Unreachable;
}
