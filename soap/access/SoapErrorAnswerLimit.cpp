#include "soap/access/SoapErrorAnswerLimit.h"

#include "soap/access/SoapPlugin.h"

#include <string>

#include <fmt/format.h>

namespace
{
const char* const kPluginId = "tarvo-error-answer-limit";

struct Limit
{
    std::size_t maxBytes = 0;
    // The runtime's own reader of the HTTP header, called under ours.
    int (*parse)(struct soap*) = nullptr;
};

int ParseHeader(struct soap* context)
{
    const Limit* limit = SoapPlugin<Limit>::Of(context, kPluginId);
    const int result = limit->parse(context);
    // When reading the header ends in an error while the answer's status is one of HTTP's, the
    // runtime reads the answer's text next, whole, as the error's detail. A SOAP fault comes with
    // no error here and is read as any other answer is, element by element.
    const int status = context->status;
    const bool textFollows = result != SOAP_OK && result < SOAP_STOP && status >= 200 && status < 600;
    if (!textFollows || context->length <= limit->maxBytes)
        return result;
    // Refused, the answer is taken for no HTTP answer (its status is in the words): the runtime
    // reads none of its text, and the connection, with the rest of it unread, is closed.
    context->status = 0;
    context->keep_alive = 0;
    const std::string text =
        fmt::format("The server answered with HTTP status {} and an error text of {} bytes, "
                    "more than the {} this client reads of one.",
                    status, static_cast<unsigned long long>(context->length), limit->maxBytes);
    return soap_set_receiver_error(context, soap_strdup(context, text.c_str()), nullptr, SOAP_HTTP_ERROR);
}

void InstallHooks(struct soap* context, Limit& limit)
{
    limit.parse = context->fparse;
    context->fparse = ParseHeader;
}
} // namespace

bool InstallSoapErrorAnswerLimit(struct soap* context, std::size_t maxBytes)
{
    Limit limit;
    limit.maxBytes = maxBytes;
    return SoapPlugin<Limit>::Register(context, kPluginId, limit, InstallHooks);
}
