#include "soap/access/SoapErrorAnswerLimit.h"

#include "soap/access/SoapPlugin.h"

#include <string>
#include <utility>

#include <fmt/format.h>

namespace
{
const char* const kPluginId = "tarvo-error-answer-limit";

// A text within the bound takes little more than its size on the wire (the sizes of its chunks,
// gzip's framing). Reading ends past this many times the bound too: a chunk larger than the
// runtime takes is no text to it, and it reads on past it for as long as the answer goes on.
constexpr std::size_t kWireBytesPerTextByte = 4;

// What of an answer the bound holds for.
enum class Text
{
    None,
    Error, // an HTTP error's text, which the runtime reads whole as the error's detail
    Fault, // a SOAP fault, from its start on: the runtime reads each of its strings whole
};

struct Limit
{
    std::size_t maxBytes = 0;
    // The runtime's own hooks, called under ours.
    int (*prepareInitRecv)(struct soap*) = nullptr;
    size_t (*recv)(struct soap*, char*, size_t) = nullptr;
    int (*parse)(struct soap*) = nullptr;
    int (*prepareRecv)(struct soap*, const char*, size_t) = nullptr;
    int (*disconnect)(struct soap*) = nullptr;
    int (*elementBegins)(struct soap*, const char*) = nullptr;
    // Of the answer being read: what of it is counted, how much of that came (decoded, and on the
    // wire), what was refused as it came (none: nothing) and the answer's HTTP status then.
    Text counted = Text::None;
    std::size_t textBytes = 0;
    std::size_t wireBytes = 0;
    Text refused = Text::None;
    int refusedStatus = 0;
};

Limit* LimitOf(struct soap* context)
{
    return SoapPlugin<Limit>::Of(context, kPluginId);
}

int RefuseAnnounced(struct soap* context, const Limit& limit, int status)
{
    // Refused, the answer is taken for no HTTP answer (its status is in the words): the runtime
    // reads none of its text, and the connection, with the rest of it unread, is closed.
    context->status = 0;
    context->keep_alive = 0;
    const std::string text =
        fmt::format("The server answered with HTTP status {} and an error text of {} bytes, "
                    "more than the {} this client reads of one.",
                    status, static_cast<unsigned long long>(context->length), limit.maxBytes);
    return soap_set_receiver_error(context, soap_strdup(context, text.c_str()), nullptr, SOAP_HTTP_ERROR);
}

int BeginAnswer(struct soap* context)
{
    Limit* limit = LimitOf(context);
    limit->counted = limit->refused = Text::None;
    limit->textBytes = limit->wireBytes = 0;
    limit->refusedStatus = 0;
    return limit->prepareInitRecv != nullptr ? limit->prepareInitRecv(context) : SOAP_OK;
}

int ParseHeader(struct soap* context)
{
    Limit* limit = LimitOf(context);
    const int result = limit->parse(context);
    // When reading the header ends in an error while the answer's status is one of HTTP's, the
    // runtime reads the answer's text next, whole, as the error's detail. A SOAP fault comes with
    // no error here and is read as any other answer is, element by element.
    const int status = context->status;
    const bool textFollows = result != SOAP_OK && result < SOAP_STOP && status >= 200 && status < 600;
    if (!textFollows)
        return result;
    if (context->length > limit->maxBytes)
        return RefuseAnnounced(context, *limit, status);
    limit->counted = Text::Error;
    return result;
}

// A fault is read as the body's element, with each of its strings whole however long: from its
// start on, what comes of the answer is counted, and what the runtime has taken in already past
// the start tag.
int ElementBegins(struct soap* context, const char* tag)
{
    Limit* limit = LimitOf(context);
    if (limit->counted == Text::None && context->part == SOAP_IN_BODY && context->level == 2 &&
        soap_match_tag(context, tag, "SOAP-ENV:Fault") == SOAP_OK)
    {
        limit->counted = Text::Fault;
        limit->textBytes = context->buflen - context->bufidx;
        limit->wireBytes = 0;
    }
    return limit->elementBegins != nullptr ? limit->elementBegins(context, tag) : SOAP_OK;
}

// Refused as it comes. An error's text: the runtime sets the error from the status once it stops
// reading. A fault: the runtime takes it for none, the error being the status. The words are put
// in when the connection is closed.
void RefuseText(struct soap* context, Limit& limit)
{
    limit.refused = limit.counted;
    limit.refusedStatus = context->status;
    if (limit.refused == Text::Error)
        context->status = SOAP_HTTP_ERROR;
    context->keep_alive = 0;
}

size_t Receive(struct soap* context, char* buffer, size_t length)
{
    Limit* limit = LimitOf(context);
    // Nothing more of a refused answer is read: the runtime takes it for the answer's end.
    if (limit->refused != Text::None)
        return 0;
    const size_t received = limit->recv(context, buffer, length);
    if (limit->counted == Text::None)
        return received;
    limit->wireBytes += received;
    if (limit->wireBytes / kWireBytesPerTextByte <= limit->maxBytes)
        return received;
    RefuseText(context, *limit);
    return 0;
}

// Whether the runtime hands over the answer's text, decoded (not its compressed bytes, which it
// reads into a buffer of its own).
bool IsText(const struct soap* context, const char* data)
{
    if (context->z_buf != nullptr && data >= context->z_buf && data < context->z_buf + sizeof context->buf)
        return false;
    return data >= context->buf && data < context->buf + sizeof context->buf;
}

// The runtime hands over each piece it reads once it is decoded (de-chunked, inflated), before
// it takes the piece in: an error's text or a fault is counted as it comes, however it is framed.
int PrepareReceived(struct soap* context, const char* data, size_t length)
{
    Limit* limit = LimitOf(context);
    if (limit->counted != Text::None && IsText(context, data))
    {
        if (limit->refused == Text::None && limit->textBytes + length > limit->maxBytes)
            RefuseText(context, *limit);
        if (limit->refused != Text::None)
        {
            // Not taken in: the runtime would read on from its buffer.
            context->bufidx = context->buflen = context->chunkbuflen = 0;
            return context->error = SOAP_HTTP_ERROR;
        }
        limit->textBytes += length;
    }
    return limit->prepareRecv != nullptr ? limit->prepareRecv(context, data, length) : SOAP_OK;
}

// A caller closes the connection at once after a failed answer, when the runtime has set the
// error's words (for an error's text its "HTTP Error", with the text read as the detail; for a
// fault the answer's status): they are put right here.
int Disconnect(struct soap* context)
{
    Limit* limit = LimitOf(context);
    const Text refused = std::exchange(limit->refused, Text::None);
    if (refused == Text::Fault || (refused == Text::Error && context->error == SOAP_HTTP_ERROR))
    {
        // Told as a refused error's text is: the fault's SOAP version would show the words as
        // the server's code and reason.
        context->version = 0;
        const std::string text = fmt::format(
            "The server answered with HTTP status {} and {} longer than the {} "
            "bytes this client reads of one.",
            limit->refusedStatus, refused == Text::Fault ? "a SOAP fault whose text is" : "an error text",
            limit->maxBytes);
        soap_set_receiver_error(context, soap_strdup(context, text.c_str()), nullptr, SOAP_HTTP_ERROR);
        if (const char** detail = soap_faultdetail(context))
            *detail = nullptr;
    }
    const int result = limit->disconnect != nullptr ? limit->disconnect(context) : SOAP_OK;
    // The call fails with the words' error, not with the status the runtime would restore.
    return refused == Text::Fault && result == SOAP_OK ? SOAP_HTTP_ERROR : result;
}

void InstallHooks(struct soap* context, Limit& limit)
{
    limit.prepareInitRecv = context->fprepareinitrecv;
    limit.recv = context->frecv;
    limit.parse = context->fparse;
    limit.prepareRecv = context->fpreparerecv;
    limit.disconnect = context->fdisconnect;
    limit.elementBegins = context->feltbegin;
    context->fprepareinitrecv = BeginAnswer;
    context->frecv = Receive;
    context->fparse = ParseHeader;
    context->fpreparerecv = PrepareReceived;
    context->fdisconnect = Disconnect;
    context->feltbegin = ElementBegins;
}
} // namespace

bool InstallSoapErrorAnswerLimit(struct soap* context, std::size_t maxBytes)
{
    Limit limit;
    limit.maxBytes = maxBytes;
    return SoapPlugin<Limit>::Register(context, kPluginId, limit, InstallHooks);
}
