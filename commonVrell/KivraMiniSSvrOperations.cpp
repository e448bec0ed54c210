#include "KivraMiniSSvrOperations.h"

#include "Logger.h"
#include "MessageCatalog.h"
#include "NorlaException.h"
#include "SCErrorTypes.h"
#include "TarvoLoginData.h"
#include "TextConversions.h"

namespace
{
size_t (*runtimeRecv)(struct soap*, char*, size_t) = nullptr;

// The runtime answers a request that ends or stalls before its envelope does by closing the
// connection, when time-outs are set; with them cleared at that moment it sends its fault.
size_t RecvOrFault(struct soap* context, char* buffer, size_t length)
{
    const size_t received = runtimeRecv(context, buffer, length);
    if (received == 0)
    {
        context->recv_timeout = 0;
        context->send_timeout = 0;
    }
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
