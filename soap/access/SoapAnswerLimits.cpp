#include "soap/access/SoapAnswerLimits.h"

#include "common/ThreadHeldMemory.h"
#include "soap/access/AnswerCharacterReferences.h"
#include "soap/access/AnswerIdWalks.h"
#include "soap/access/AnswerReferenceWork.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/access/SoapEnvelopeFraming.h"
#include "soap/access/SoapPlugin.h"
#include "soap/access/SoapUnreadReferences.h"
#include "soap/access/StreamedDataFloor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;

const char* const kPluginId = "tarvo-answer-limits";

// A text within the bound takes little more than its size on the wire (the sizes of its chunks,
// gzip's framing). Reading ends past this many times the bound too: a chunk larger than the
// runtime takes is no text to it, and it reads on past it for as long as the answer goes on.
constexpr std::size_t kWireBytesPerTextByte = 4;

// How much of the body is decoded between two readings of what the process holds (the runtime
// makes at most some ten times a piece's size of it before the next is read): at least this, and
// as much as is decoded in twenty times the time the last reading took, so that readings in a heap
// of many free blocks, which take longer, cost the reading of an answer little; but never more
// than a share of the bound, so that it is not passed by more than a share.
constexpr std::size_t kHeldReadEvery = std::size_t{16} << 10;
constexpr int kHeldReadPause = 20;
constexpr std::size_t kHeldReadsInTheBound = 64;

// What of an answer the error bound holds for.
enum class Text
{
    None,
    Error, // an HTTP error's text, which the runtime reads whole as the error's detail
    Fault, // a SOAP fault, from its start on: the runtime reads each of its strings whole
};

// What the runtime's soap_get returns for the markup's delimiters, beside the characters of a text
// (its source keeps the names to itself).
constexpr soap_wchar kLt = -2;    // "<"
constexpr soap_wchar kEndLt = -3; // "</"
constexpr soap_wchar kGt = -4;    // ">"
constexpr soap_wchar kQuote = -5; // '"'
constexpr soap_wchar kApos = -6;  // "'"

// How every answer begins.
constexpr char kStatusLineStart[] = "HTTP/";
constexpr std::size_t kStatusLineStartBytes = sizeof kStatusLineStart - 1;

struct Limit
{
    SoapAnswerBounds bounds;
    // The runtime's own hooks, called under ours.
    int (*prepareInitRecv)(struct soap*) = nullptr;
    size_t (*recv)(struct soap*, char*, size_t) = nullptr;
    int (*parse)(struct soap*) = nullptr;
    int (*prepareRecv)(struct soap*, const char*, size_t) = nullptr;
    int (*disconnect)(struct soap*) = nullptr;
    int (*elementBegins)(struct soap*, const char*) = nullptr;
    int (*elementEnds)(struct soap*, const char*, const char*) = nullptr;
    int (*ignore)(struct soap*, const char*) = nullptr;
    // Of the call: what a user may do when its answer takes too much memory.
    std::string advice;
    // Of the answer being read: how much of its status line's start came, and of its header on the
    // wire; what of it the error bound counts, how much of that came (decoded, and on the wire);
    // whether its header is read; where its envelope is in its body, and the envelope's markup;
    // the message's decoded bytes, and what of them the runtime keeps beside the envelope; what the
    // process held when it began, and the bytes decoded since that was last compared; whether an
    // attachment is being streamed into a file; when it must have come whole, and since when the
    // time stopped counting; the floor on the pace of the data streamed meanwhile; what refused it
    // (none: nothing), with the answer's HTTP status then.
    std::size_t statusLineBytes = 0;
    std::size_t headerWireBytes = 0;
    Text counted = Text::None;
    std::size_t textBytes = 0;
    std::size_t wireBytes = 0;
    bool headerRead = false;
    std::optional<SoapEnvelopeFraming> framing;
    std::optional<AnswerMarkupScanner> markup;
    AnswerCharacterReferences references;
    std::size_t messageBytes = 0;
    std::size_t keptBytes = 0;
    std::size_t heldAtBegin = 0;
    std::size_t unmeasuredBytes = 0;
    Clock::time_point nextHeldReading{};
    bool streaming = false;
    Clock::duration timeout{};
    std::optional<Clock::time_point> deadline;
    std::optional<Clock::time_point> pausedSince;
    std::optional<StreamedDataFloor> floor;
    RefusedAnswer refused;
    // The runtime's walks of the message's ids as it reads it.
    AnswerIdWalks walks;
};

Limit* LimitOf(struct soap* context)
{
    return SoapPlugin<Limit>::Of(context, kPluginId);
}

// The runtime's receive time-out: seconds, or microseconds when negative.
Clock::duration TimeoutOf(const struct soap* context)
{
    if (context->recv_timeout > 0)
        return std::chrono::seconds(context->recv_timeout);
    return std::chrono::microseconds(-static_cast<long long>(context->recv_timeout));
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
                    status, static_cast<unsigned long long>(context->length), limit.bounds.errorTextBytes);
    return soap_set_receiver_error(context, soap_strdup(context, text.c_str()), nullptr, SOAP_HTTP_ERROR);
}

int BeginAnswer(struct soap* context)
{
    Limit* limit = LimitOf(context);
    limit->statusLineBytes = limit->headerWireBytes = 0;
    limit->counted = Text::None;
    limit->refused = {};
    limit->textBytes = limit->wireBytes = limit->messageBytes = limit->keptBytes = 0;
    limit->headerRead = false;
    limit->framing.reset();
    limit->markup.reset();
    limit->references = {};
    limit->walks.Begin();
    limit->heldAtBegin = ThreadHeldBytes();
    limit->unmeasuredBytes = 0;
    limit->nextHeldReading = {};
    limit->streaming = false;
    limit->timeout = TimeoutOf(context);
    limit->deadline.reset();
    limit->pausedSince.reset();
    limit->floor.reset();
    if (limit->timeout > Clock::duration::zero())
    {
        limit->deadline = Clock::now() + limit->timeout;
        limit->floor.emplace(limit->bounds.streamedBytesPerSecond, limit->timeout);
    }
    return limit->prepareInitRecv != nullptr ? limit->prepareInitRecv(context) : SOAP_OK;
}

int ParseHeader(struct soap* context)
{
    Limit* limit = LimitOf(context);
    const int result = limit->parse(context);
    limit->headerRead = true;
    const auto kind = (context->imode & SOAP_ENC_DIME) != 0   ? SoapEnvelopeFraming::Kind::Dime
                      : (context->imode & SOAP_ENC_MIME) != 0 ? SoapEnvelopeFraming::Kind::Mime
                                                              : SoapEnvelopeFraming::Kind::Plain;
    limit->framing.emplace(kind, kind == SoapEnvelopeFraming::Kind::Mime && context->mime.start != nullptr
                                     ? std::string(context->mime.start)
                                     : std::string());
    limit->markup.emplace(limit->bounds.markup);
    // When reading the header ends in an error while the answer's status is one of HTTP's, the
    // runtime reads the answer's text next, whole, as the error's detail. A SOAP fault comes with
    // no error here and is read as any other answer is, element by element.
    const int status = context->status;
    const bool textFollows = result != SOAP_OK && result < SOAP_STOP && status >= 200 && status < 600;
    if (!textFollows)
        return result;
    if (context->length > limit->bounds.errorTextBytes)
        return RefuseAnnounced(context, *limit, status);
    limit->counted = Text::Error;
    return result;
}

// Refused as it comes: nothing more of the answer is read, and the words are put in when the
// connection is closed. An error's text: the runtime sets the error from the status once it
// stops reading. Anything else: the runtime takes it for none, the error being the status or
// the end of its input.
void Refuse(struct soap* context, Limit& limit, AnswerRefusal why)
{
    limit.refused.why = why;
    limit.refused.status = context->status;
    if (why == AnswerRefusal::ErrorText)
        context->status = SOAP_HTTP_ERROR;
    context->keep_alive = 0;
}

// The runtime keeps every attribute name it met in one list, walks it at each start tag and looks
// each name of the tag up in it: kept whole, a list that grows with every name declared afresh
// makes the reading of a message quadratic in its names. Once a start tag is read only its own
// names (the visible ones) are needed: the others are dropped.
void KeepOnlyTheTagsAttributes(struct soap* context)
{
    struct soap_attribute** at = &context->attributes;
    while (*at != nullptr)
    {
        struct soap_attribute* attribute = *at;
        if (attribute->visible)
        {
            at = &attribute->next;
            continue;
        }
        *at = attribute->next;
        std::free(attribute->value);
        std::free(attribute);
    }
}

// How much more the reading thread holds than when the answer began.
std::size_t Growth(const Limit& limit)
{
    return ThreadHeldSince(limit.heldAtBegin);
}

// A fault is read as the body's element, with each of its strings whole however long: from its
// start on, what comes of the answer is counted, and what the runtime has taken in already past
// the start tag.
int ElementBegins(struct soap* context, const char* tag)
{
    Limit* limit = LimitOf(context);
    limit->references.SettleCount(context);
    if (limit->counted == Text::None && context->part == SOAP_IN_BODY && context->level == 2 &&
        soap_match_tag(context, tag, "SOAP-ENV:Fault") == SOAP_OK)
    {
        limit->counted = Text::Fault;
        limit->textBytes = context->buflen - context->bufidx;
        limit->wireBytes = 0;
    }
    if (std::string unread = UnreadReferenceOf(context);
        !unread.empty() && limit->refused.why == AnswerRefusal::None)
    {
        Refuse(context, *limit, AnswerRefusal::Unresolved);
        limit->refused.unreadable = std::move(unread);
        return context->error = SOAP_SYNTAX_ERROR;
    }
    const int result = limit->elementBegins != nullptr ? limit->elementBegins(context, tag) : SOAP_OK;
    KeepOnlyTheTagsAttributes(context);
    limit->walks.ElementBegins(context->level, *context->id != '\0' || *context->href != '\0',
                               context->body != 0, context->blist == nullptr);
    if (result == SOAP_OK && limit->refused.why == AnswerRefusal::None &&
        limit->walks.Steps() > limit->bounds.referenceSteps)
    {
        Refuse(context, *limit, AnswerRefusal::References);
        return context->error = SOAP_HTTP_ERROR;
    }
    return result;
}

const char* LocalName(const char* tag)
{
    const char* colon = std::strrchr(tag, ':');
    return colon != nullptr ? colon + 1 : tag;
}

// Where the runtime read past what it does not read whole (the rest of a value that holds
// elements, a string's elements), a "/>" in a text there ends an element to it: the end tag it
// reads next is another element's than the one it reads, and it has lost its place. Refused.
int ElementEnds(struct soap* context, const char* tag, const char* expected)
{
    Limit* limit = LimitOf(context);
    if (limit->elementEnds != nullptr)
        if (const int result = limit->elementEnds(context, tag, expected); result != SOAP_OK)
            return result;
    // The runtime resolves the message's references once it is read: what that takes is judged at
    // the body's end, before it begins.
    if (expected != nullptr && std::strcmp(expected, "SOAP-ENV:Body") == 0 &&
        limit->refused.why == AnswerRefusal::None)
        if (const AnswerRefusal why = JudgeAnswerReferences(context, limit->bounds, Growth(*limit));
            why != AnswerRefusal::None)
        {
            Refuse(context, *limit, why);
            return context->error = SOAP_HTTP_ERROR;
        }
    if (expected == nullptr || *expected == '\0' || std::strchr(expected, '*') != nullptr ||
        std::strcmp(expected, "-") == 0 || std::strcmp(LocalName(tag), LocalName(expected)) == 0 ||
        limit->refused.why != AnswerRefusal::None)
        return SOAP_OK;
    Refuse(context, *limit, AnswerRefusal::Markup);
    limit->refused.unreadable = fmt::format(
        "an end tag \"</{:.64}>\" where the end of \"{:.64}\" was due, as a \"/>\" in a text makes "
        "one where the runtime passes over elements",
        tag, expected);
    return context->error = SOAP_SYNTAX_ERROR;
}

// An element the runtime does not read is passed over as XML reads it, up to its end tag, which
// the runtime's own passing over then reads at once: it would take a "/" before a ">" in a text
// or a CDATA section for an empty element's end. What the runtime checks before it would pass
// over the element is checked here, as a hook of this kind stops it from doing so.
int PassOver(struct soap* context, const char* tag)
{
    Limit* limit = LimitOf(context);
    if (context->mustUnderstand && !context->other)
        return context->error = SOAP_MUSTUNDERSTAND;
    if ((context->mode & SOAP_XML_STRICT) != 0 && context->part != SOAP_IN_HEADER)
        return context->error = SOAP_TAG_MISMATCH;
    if (limit->ignore != nullptr)
        if (const int result = limit->ignore(context, tag); result != SOAP_OK)
            return result;
    if (!context->body)
        return SOAP_OK;
    std::size_t depth = 0;
    bool inTag = false;
    bool endTag = false;
    bool slash = false;
    soap_wchar quote = 0;
    soap_wchar c = 0;
    for (;;)
    {
        c = soap_get(context);
        if (static_cast<int>(c) == EOF)
            return context->error = SOAP_EOF;
        if (inTag)
        {
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == kQuote || c == kApos)
                quote = c;
            else if (c == kGt)
            {
                inTag = false;
                if (endTag)
                    --depth;
                else if (!slash)
                    ++depth;
            }
            slash = quote == 0 && c == '/';
            continue;
        }
        if (c == kLt || c == kEndLt)
        {
            if (c == kEndLt && depth == 0)
                break;
            inTag = true;
            endTag = c == kEndLt;
            slash = false;
        }
    }
    soap_unget(context, c);
    return SOAP_OK;
}

// Whether the answer is still to come whole by the deadline: all of it but the data of a DIME
// attachment while it is streamed into a file.
bool UnderDeadline(const Limit& limit)
{
    const bool streamed = limit.streaming && limit.framing && limit.framing->InAttachmentData();
    return limit.deadline.has_value() && !streamed;
}

// The time an attachment took to stream into a file is not the answer's: the deadline moves on by
// it once the answer is under the deadline again. Only that time counts for the data's floor.
void KeepTheDeadline(Limit& limit)
{
    if (!limit.deadline)
        return;
    const bool under = UnderDeadline(limit);
    const Clock::time_point now = Clock::now();
    if (!under && !limit.pausedSince)
        limit.pausedSince = now;
    else if (under && limit.pausedSince)
    {
        *limit.deadline += now - *limit.pausedSince;
        limit.pausedSince.reset();
    }
    if (limit.floor)
        limit.floor->Streams(!under, now);
}

// Before the header is read: whether the answer begins with an HTTP status line; its header's
// bytes are counted for their bound.
bool BeginsAsAnswer(struct soap* context, Limit& limit, const char* buffer, size_t received)
{
    for (size_t i = 0; i < received && limit.statusLineBytes < kStatusLineStartBytes; ++i)
        if (buffer[i] != kStatusLineStart[limit.statusLineBytes++])
        {
            Refuse(context, limit, AnswerRefusal::NoStatusLine);
            return false;
        }
    limit.headerWireBytes += received;
    return true;
}

// Waits for the next bytes no longer than the runtime's silence allows nor past `due`, refused for
// `why` once that has passed.
size_t ReceiveBy(struct soap* context, Limit& limit, char* buffer, size_t length, Clock::time_point due,
                 AnswerRefusal why)
{
    const Clock::time_point now = Clock::now();
    if (now >= due)
    {
        Refuse(context, limit, why);
        return 0;
    }
    const auto wait = std::min(limit.timeout, due - now);
    const auto micros = std::chrono::ceil<std::chrono::microseconds>(wait).count();
    const int silence = context->recv_timeout;
    constexpr long long kMostMicroseconds = 1000LL * 1000 * 1000;
    context->recv_timeout = micros < kMostMicroseconds
                                ? -static_cast<int>(std::max<long long>(1, micros))
                                : static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count());
    const size_t received = limit.recv(context, buffer, length);
    context->recv_timeout = silence;
    if (received == 0 && Clock::now() >= due)
        Refuse(context, limit, why);
    return received;
}

size_t Receive(struct soap* context, char* buffer, size_t length)
{
    Limit* limit = LimitOf(context);
    if (limit->refused.why == AnswerRefusal::None && !limit->headerRead &&
        limit->headerWireBytes >= limit->bounds.headerBytes)
        Refuse(context, *limit, AnswerRefusal::Header);
    // Nothing more of a refused answer is read: the runtime takes it for the answer's end.
    if (limit->refused.why != AnswerRefusal::None)
        return 0;
    KeepTheDeadline(*limit);
    // Room in the runtime's buffer for a piece to grow by a reference cut before it.
    if (buffer == context->buf && length > sizeof context->buf - AnswerCharacterReferences::kRoom)
        length = sizeof context->buf - AnswerCharacterReferences::kRoom;
    // Without a deadline the answer is under none; with one, an attachment streamed into a file is
    // under the floor on its pace.
    const size_t received =
        UnderDeadline(*limit)
            ? ReceiveBy(context, *limit, buffer, length, *limit->deadline, AnswerRefusal::Deadline)
        : limit->floor
            ? ReceiveBy(context, *limit, buffer, length, limit->floor->Due(), AnswerRefusal::Trickle)
            : limit->recv(context, buffer, length);
    if (!limit->headerRead && !BeginsAsAnswer(context, *limit, buffer, received))
        return 0;
    if (limit->counted == Text::None || received == 0)
        return received;
    limit->wireBytes += received;
    if (limit->wireBytes / kWireBytesPerTextByte <= limit->bounds.errorTextBytes)
        return received;
    Refuse(context, *limit, limit->counted == Text::Error ? AnswerRefusal::ErrorText : AnswerRefusal::Fault);
    return 0;
}

AnswerRefusal RefusalOf(AnswerMarkupScanner::Breach breach)
{
    switch (breach)
    {
    case AnswerMarkupScanner::Breach::Tag:
        return AnswerRefusal::Tag;
    case AnswerMarkupScanner::Breach::Attributes:
        return AnswerRefusal::Attributes;
    case AnswerMarkupScanner::Breach::NameLookups:
        return AnswerRefusal::NameLookups;
    case AnswerMarkupScanner::Breach::Text:
        return AnswerRefusal::Text;
    case AnswerMarkupScanner::Breach::Markup:
        return AnswerRefusal::Markup;
    case AnswerMarkupScanner::Breach::None:
        break;
    }
    return AnswerRefusal::None;
}

// What the client holds by now, read every so many decoded bytes: the runtime's reading of the
// pieces before, and what a streamed list's consumer made of them.
bool HoldsTooMuch(Limit& limit, size_t length)
{
    limit.unmeasuredBytes += length;
    if (limit.unmeasuredBytes < kHeldReadEvery)
        return false;
    const Clock::time_point before = Clock::now();
    if (before < limit.nextHeldReading &&
        limit.unmeasuredBytes < limit.bounds.heldBytes / kHeldReadsInTheBound)
        return false;
    limit.unmeasuredBytes = 0;
    const std::size_t growth = Growth(limit);
    const Clock::time_point after = Clock::now();
    limit.nextHeldReading = after + kHeldReadPause * (after - before);
    return growth > limit.bounds.heldBytes;
}

// A piece of the body's decoded text: the envelope's markup in it, and what of it the message
// holds (all of it but a DIME message's attachments, which go to files).
AnswerRefusal JudgeBody(Limit& limit, const char* data, size_t length)
{
    AnswerRefusal refusal = AnswerRefusal::None;
    size_t envelopeBytes = 0;
    SoapEnvelopeFraming& framing = *limit.framing;
    AnswerMarkupScanner& markup = *limit.markup;
    const bool dime = framing.GetKind() == SoapEnvelopeFraming::Kind::Dime;
    const size_t heldBefore = framing.HeldBytes();
    framing.Feed(data, length,
                 [&](const char* envelope, size_t size)
                 {
                     envelopeBytes += size;
                     limit.references.Read(envelope, size, static_cast<size_t>(envelope - data));
                     if (refusal == AnswerRefusal::None)
                         refusal = RefusalOf(markup.Feed(envelope, size));
                 });
    // Beside the envelope the runtime keeps a DIME record's fields and a MIME message's parts.
    const size_t kept = dime ? framing.HeldBytes() - heldBefore
                        : framing.GetKind() == SoapEnvelopeFraming::Kind::Mime ? length
                                                                               : 0;
    limit.keptBytes += kept;
    limit.messageBytes += dime ? envelopeBytes + kept : length;
    if (refusal == AnswerRefusal::Markup)
        limit.refused.unreadable = markup.Unreadable();
    else if (refusal == AnswerRefusal::None && !framing.Unreadable().empty())
    {
        refusal = AnswerRefusal::Framing;
        limit.refused.unreadable = framing.Unreadable();
    }
    // The runtime reads the envelope's text on past the DIME record that should end it.
    else if (refusal == AnswerRefusal::None && dime && framing.Ended() && !markup.RootEnded())
        refusal = AnswerRefusal::DimeRecord;
    if (refusal == AnswerRefusal::None && limit.messageBytes > limit.bounds.messageBytes)
        refusal = AnswerRefusal::Message;
    if (refusal == AnswerRefusal::None && HoldsTooMuch(limit, length))
        refusal = AnswerRefusal::Held;
    return refusal;
}

// The runtime hands over each piece it reads once it is decoded (de-chunked, inflated), before
// it takes the piece in: it is judged as it comes, however it is framed.
int PrepareReceived(struct soap* context, const char* data, size_t length)
{
    Limit* limit = LimitOf(context);
    // A piece decoded from what was received before (an inflated stream) is taken in by the
    // deadline too.
    if (limit->refused.why == AnswerRefusal::None && limit->headerRead && UnderDeadline(*limit) &&
        Clock::now() >= *limit->deadline)
        Refuse(context, *limit, AnswerRefusal::Deadline);
    if (limit->refused.why == AnswerRefusal::None && limit->headerRead && IsDecodedText(context, data))
    {
        if (limit->floor)
            limit->floor->Came(length, Clock::now());
        if (limit->counted != Text::None && limit->textBytes + length > limit->bounds.errorTextBytes)
            Refuse(context, *limit,
                   limit->counted == Text::Error ? AnswerRefusal::ErrorText : AnswerRefusal::Fault);
        else if (limit->counted != Text::Error)
        {
            if (const AnswerRefusal refusal = JudgeBody(*limit, data, length); refusal != AnswerRefusal::None)
                Refuse(context, *limit, refusal);
            else if (const char* words =
                         limit->references.Rewrite(context, context->buf + (data - context->buf), length))
            {
                Refuse(context, *limit, AnswerRefusal::Markup);
                limit->refused.unreadable = words;
            }
        }
        if (limit->counted != Text::None)
            limit->textBytes += length;
    }
    if (limit->refused.why != AnswerRefusal::None)
    {
        // Not taken in: the runtime would read on from its buffer.
        context->bufidx = context->buflen = context->chunkbuflen = 0;
        return context->error = SOAP_HTTP_ERROR;
    }
    return limit->prepareRecv != nullptr ? limit->prepareRecv(context, data, length) : SOAP_OK;
}

// Puts the refusal's words in as the call's error: as a refused error's text is told, for a
// fault's SOAP version would show them as the server's code and reason.
void SetWords(struct soap* context, Limit& limit, RefusedAnswer refused)
{
    context->version = 0;
    refused.mime = limit.framing && limit.framing->GetKind() == SoapEnvelopeFraming::Kind::Mime;
    refused.timeoutSeconds = std::chrono::duration<double>(limit.timeout).count();
    refused.advice = limit.advice;
    const std::string text = WordsOf(refused, limit.bounds);
    soap_set_receiver_error(context, soap_strdup(context, text.c_str()), nullptr, SOAP_HTTP_ERROR);
    if (const char** detail = soap_faultdetail(context))
        *detail = nullptr;
}

// A caller closes the connection at once after a failed answer, when the runtime has set the
// error's words (for an error's text its "HTTP Error", with the text read as the detail; for
// anything else the answer's status or the end of its input): they are put right here.
int Disconnect(struct soap* context)
{
    Limit* limit = LimitOf(context);
    RefusedAnswer refused = std::exchange(limit->refused, {});
    // The runtime's own bound on the nesting of elements.
    if (refused.why == AnswerRefusal::None && context->error == SOAP_LEVEL)
    {
        refused.why = AnswerRefusal::Depth;
        refused.status = context->status;
    }
    const bool told = refused.why != AnswerRefusal::None &&
                      (refused.why != AnswerRefusal::ErrorText || context->error == SOAP_HTTP_ERROR);
    if (told)
        SetWords(context, *limit, refused);
    const int result = limit->disconnect != nullptr ? limit->disconnect(context) : SOAP_OK;
    // The call fails with the words' error, not with the status the runtime would restore.
    return told && refused.why != AnswerRefusal::ErrorText && result == SOAP_OK ? SOAP_HTTP_ERROR : result;
}

void InstallHooks(struct soap* context, Limit& limit)
{
    limit.prepareInitRecv = context->fprepareinitrecv;
    limit.recv = context->frecv;
    limit.parse = context->fparse;
    limit.prepareRecv = context->fpreparerecv;
    limit.disconnect = context->fdisconnect;
    limit.elementBegins = context->feltbegin;
    limit.elementEnds = context->feltendin;
    limit.ignore = context->fignore;
    context->fprepareinitrecv = BeginAnswer;
    context->frecv = Receive;
    context->fparse = ParseHeader;
    context->fpreparerecv = PrepareReceived;
    context->fdisconnect = Disconnect;
    context->feltbegin = ElementBegins;
    context->feltendin = ElementEnds;
    context->fignore = PassOver;
    // The runtime's own bounds on a string and on the nesting of elements, behind the count of the
    // markup's texts.
    context->maxlength = static_cast<long>(limit.bounds.markup.textBytes);
    context->maxlevel = static_cast<unsigned int>(limit.bounds.depth);
}
} // namespace

bool InstallSoapAnswerLimits(struct soap* context, const SoapAnswerBounds& bounds)
{
    Limit limit;
    limit.bounds = bounds;
    return SoapPlugin<Limit>::Register(context, kPluginId, limit, InstallHooks);
}

const SoapAnswerBounds* SoapAnswerBoundsOf(struct soap* context)
{
    const Limit* limit = LimitOf(context);
    return limit != nullptr ? &limit->bounds : nullptr;
}

void SetLargeAnswerAdvice(struct soap* context, std::string advice)
{
    if (Limit* limit = LimitOf(context))
        limit->advice = std::move(advice);
}

void NoteAttachmentStreaming(struct soap* context, bool streaming)
{
    if (Limit* limit = LimitOf(context))
    {
        limit->streaming = streaming;
        KeepTheDeadline(*limit);
    }
}

void NoteListSavedWithoutWalks(struct soap* context)
{
    if (Limit* limit = LimitOf(context))
        limit->walks.SavedWithoutWalks(context->level);
}

std::size_t AnswerHeldGrowth(struct soap* context)
{
    const Limit* limit = LimitOf(context);
    return limit != nullptr ? Growth(*limit) : 0;
}

std::optional<Clock::time_point> AnswerDeadline(struct soap* context)
{
    const Limit* limit = LimitOf(context);
    return limit != nullptr ? limit->deadline : std::nullopt;
}

int RefuseReadAnswer(struct soap* context, AnswerRefusal why, std::string unreadable)
{
    Limit* limit = LimitOf(context);
    if (limit == nullptr)
        return soap_set_receiver_error(context, "The server's answer is refused.", nullptr, SOAP_HTTP_ERROR);
    RefusedAnswer refused;
    refused.why = why;
    refused.status = context->status;
    refused.unreadable = std::move(unreadable);
    SetWords(context, *limit, refused);
    return context->error = SOAP_HTTP_ERROR;
}
