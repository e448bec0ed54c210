/*
 * Answers the service's operations and makes the copies that serve connections. The listener calls
 * copy(), which moves the accepted socket into a new object; that object's serve() then runs on
 * the connection's thread and dispatches to the operations. Command does the real work by letting
 * the request execute itself, and turns a missing answer or an exception into an ordinary reply
 * that carries an error.
 */
#include "commonVrell/service/KivraMiniSSvrOperations.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/access/SoapInboundLimits.h"
#include "soap/session/TarvoLoginData.h"

namespace
{
// The reply is allocated in the context's managed memory (-1 asks for a single object), so the
// context frees it. Null when that allocation fails.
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
    // The cast selects the protected constructor that takes a context; passing *this as it stands
    // would pick the deleted copy constructor.
    auto* dup = new KivraMiniSSvrOperations(*static_cast<struct soap*>(this));
    // The listening context keeps the listening socket; the copy owns the accepted one.
    dup->master = SOAP_INVALID_SOCKET;
    // One owner per socket: left set here, the listener could close the connection while the copy
    // serves it.
    socket = SOAP_INVALID_SOCKET;
    return dup;
}

int KivraMiniSSvrOperations::serve()
{
    return ServeWithinLimits(*this);
}

int KivraMiniSSvrOperations::Command(mkivra__Command_Request* command, mkivra__Response& reply)
{
    // Checked before the try block, since the handler below also reads the request to log its
    // type.
    if (command == nullptr)
        return soap_senderfault("The command carries no request.", nullptr);
    try
    {
        reply._response = command->Execute();
        // A null result of Execute is taken as an unknown request, so the client does not receive
        // an empty reply.
        if (reply._response == nullptr)
            reply._response = ErrorReply(this, TranslateText(L"This request is not known."));
    }
    catch (const std::exception& e)
    {
        // The client gets an answer whatever went wrong on its way to the order.
        Logger::Instance().LogFormat(Logger::Error, "Request of type {} failed: {}", command->soap_type(),
                                     DescribeException(e));
        // The client gets the exception's own message; the log gets the fuller description
        // together with the request's type.
        reply._response = ErrorReply(this, Utf8ToWide(e.what()));
    }
    // Errors from above also end here: they travel inside a normal reply, not as a SOAP fault.
    return SOAP_OK;
}

int KivraMiniSSvrOperations::InicioCliente(mkivra__dummy&)
{
    // Nothing to do or fill in: the successful reply is the whole answer.
    return SOAP_OK;
}

int KivraMiniSSvrOperations::LoginInDesignUserID(mkivra__LoginInDesignUserID_Response& reply)
{
    reply.mUserID = TarvoLoginData::Instance().GetUserId();
    return SOAP_OK;
}
