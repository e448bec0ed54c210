#include "commonVrell/service/KivraMiniSSvrOperations.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "soap/session/TarvoLoginData.h"
#include "common/TextConversions.h"

#include <poll.h>

namespace
{
size_t (*runtimeRecv)(struct soap*, char*, size_t) = nullptr;

// Whether the fault can still reach the client: its socket takes writes. A client that only
// stopped sending (its half of the connection shut) still reads the answer.
int ClientTakesWrites(struct soap* context)
{
    pollfd writable{context->socket, POLLOUT, 0};
    if (::poll(&writable, 1, 0) <= 0)
        return SOAP_EOF;
    return (writable.revents & POLLOUT) != 0 && (writable.revents & (POLLERR | POLLHUP)) == 0 ? SOAP_OK
                                                                                              : SOAP_EOF;
}

// The runtime answers a request that ends or stalls before its envelope does by closing the
// connection, when time-outs are set, or when the client no longer sends. With the time-outs
// cleared at that moment, and the client asked only whether it still reads, it sends its fault.
void AnswerCutRequestWithFault(struct soap* context)
{
    context->recv_timeout = 0;
    context->send_timeout = 0;
    context->fpoll = ClientTakesWrites;
}

size_t RecvOrFault(struct soap* context, char* buffer, size_t length)
{
    const size_t received = runtimeRecv(context, buffer, length);
    if (received == 0)
        AnswerCutRequestWithFault(context);
    return received;
}

mkivra__Command_Response* ErrorReply(struct soap* context, const std::wstring& text)
{
    auto* response = soap_new_mkivra__Command_Response(context, -1);
    if (response != nullptr)
        SetReplyError(*response, ERR_ERROR_INTERNO, text);
    return response;
}
} // namespace

KivraMiniSSvrOperations::KivraMiniSSvrOperations() = default;

KivraMiniSSvrOperations::KivraMiniSSvrOperations(const struct soap& accepted) : KivraMiniSSvrService(accepted)
{
}

KivraMiniSSvrOperations::~KivraMiniSSvrOperations() = default;

KivraMiniSSvrService* KivraMiniSSvrOperations::copy()
{
    auto* dup = new KivraMiniSSvrOperations(*static_cast<struct soap*>(this));
    // The listening context keeps the listening socket; the copy owns the accepted one.
    dup->master = SOAP_INVALID_SOCKET;
    socket = SOAP_INVALID_SOCKET;
    if (runtimeRecv == nullptr)
        runtimeRecv = dup->frecv;
    dup->frecv = RecvOrFault;
    return dup;
}

int KivraMiniSSvrOperations::serve()
{
    keep_alive = max_keep_alive + 1;
    do
    {
        if (keep_alive > 0 && max_keep_alive > 0)
            keep_alive--;
        if (BeginRequest() != SOAP_OK)
        {
            if (error >= SOAP_STOP)
                continue;
            return error;
        }
        // A body shorter than its envelope ends at its announced length, without another read.
        if (dispatch() != SOAP_OK && error == SOAP_EOF)
            AnswerCutRequestWithFault(this);
        if (error != SOAP_OK && error < SOAP_STOP)
            return soap_send_fault(this);
    } while (keep_alive);
    return SOAP_OK;
}

int KivraMiniSSvrOperations::BeginRequest()
{
    soap_begin(this);
    if (soap_begin_recv(this) == SOAP_OK && soap_envelope_begin_in(this) == SOAP_OK &&
        soap_recv_header(this) == SOAP_OK && soap_body_begin_in(this) == SOAP_OK)
        return SOAP_OK;
    // An envelope whose start tag was cut leaves the request's method as the error.
    if (error == SOAP_POST)
        error = SOAP_EOF;
    if (error == SOAP_EOF)
        AnswerCutRequestWithFault(this);
    if (error < SOAP_STOP)
        return soap_send_fault(this);
    return soap_closesock(this);
}

int KivraMiniSSvrOperations::Command(mkivra__Command_Request* command, mkivra__Response& reply)
{
    if (command == nullptr)
        return soap_senderfault("The command carries no request.", nullptr);
    try
    {
        reply._response = command->Execute();
        if (reply._response == nullptr)
            reply._response = ErrorReply(this, TranslateText(L"This request is not known."));
    }
    catch (const std::exception& e)
    {
        // The client gets an answer whatever went wrong on its way to the order.
        Logger::Instance().LogFormat(Logger::Error, "Request of type {} failed: {}", command->soap_type(),
                                     DescribeException(e));
        reply._response = ErrorReply(this, Utf8ToWide(e.what()));
    }
    return SOAP_OK;
}

int KivraMiniSSvrOperations::InicioCliente(mkivra__dummy&)
{
    return SOAP_OK;
}

int KivraMiniSSvrOperations::LoginInDesignUserID(mkivra__LoginInDesignUserID_Response& reply)
{
    reply.mUserID = TarvoLoginData::Instance().GetUserId();
    return SOAP_OK;
}
