#include "soap/access/SoapInboundLimits.h"

#include "soap/access/SoapPlugin.h"
#include "soap/access/SoapRuntimeMarkup.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <poll.h>

namespace
{
using Clock = std::chrono::steady_clock;

const char* const kPluginId = "tarvo-inbound-limits";
const char* const kTooLarge = "The request is larger than the service accepts.";
const char* const kTooManyAttributes =
    "An element of the request has more attributes than the service accepts.";
const char* const kTooLate = "The request did not arrive in time.";
const char* const kCut = "The request ended before its envelope did.";
const char* const kNul = "The request holds a NUL character, which no text of a request may carry.";
const char* const kNotUtf8 = "The request holds bytes that are not well-formed UTF-8 (an overlong form, a "
                             "surrogate, a code point beyond U+10FFFF, a cut sequence or a stray "
                             "continuation byte), which no text of a request may carry.";
const char* const kNotXmlCharacter =
    "The request holds a character that XML does not allow (a control character other than tab, line "
    "feed and carriage return, a surrogate, U+FFFE, U+FFFF or a code point beyond U+10FFFF), as a "
    "character reference or as it is, which no text of a request may carry.";
const char* const kUnreadableReference =
    "The request holds a character reference that cannot be read as it was written (one without "
    "digits, with other characters among its digits, or longer than five decimal or four hexadecimal "
    "digits, leading zeros included), which no text of a request may carry.";
const char* const kUnknownEntity =
    "The request holds an entity reference other than XML's own five (&lt; &gt; &amp; &quot; &apos;), or an "
    "ampersand that begins no reference, which no text of a request may carry.";
const char* const kPastByteInNumber =
    "The request holds a character reference past U+00FF in a number or a boolean, which would be read as "
    "another character (\"&#x131;\" as \"1\") and no number or boolean of a request may carry.";
const char* const kUpperCaseHex =
    "The request holds a character reference written with an upper-case X (\"&#X\"), which XML does not "
    "read and no text of a request may carry.";

// Whether XML 1.0 allows the character in a document, as it is or as a character reference.
bool IsXmlCharacter(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The refusal a character XML does not allow earns.
const char* RefusalOf(uint32_t c)
{
    if (c == 0)
        return kNul;
    return IsXmlCharacter(c) ? nullptr : kNotXmlCharacter;
}

// Judges each character reference ("&#...;") in the text as it arrives, in pieces, where the
// runtime reads one (RuntimeMarkup). The runtime decodes one without looking: it reads at most
// seven characters after the ampersand and takes the number their first digits make, so
// "&#x110000;" becomes U+11000 and the text "0;", "&#x00000041;" a NUL, "&#;" a NUL, "&#65a;" an
// "A" and "&#X41;", which XML does not read, an "A" too. A reference must name a character XML
// allows, have only digits of its base after "&#" or "&#x", and end within what the runtime
// reads whole. A named reference it matches without regard to case against the names of HTML's,
// an unknown one becoming a DEL ("&eacute;" an "É", "&foo;" and "& b;" a DEL the file name then
// makes "_"): a name must be one of XML's five, as written. A number or a boolean it reads into
// 8-bit text, keeping the low byte of a reference's character ("&#x131;&#x130;&#x130;&#x137;" as
// "1007", "&#x174;rue" as "true"): there a reference must stay within U+00FF.
class CharacterReferences
{
public:
    // The refusal the piece earns; null while every reference in it reads as it says. `numbers`:
    // the elements whose values the runtime reads as numbers or booleans.
    const char* Feed(const char* data, size_t length, const std::set<std::string, std::less<>>& numbers)
    {
        for (size_t i = 0; i < length; ++i)
        {
            const bool reference = markup_.Read(data[i]);
            if (state_ == State::Text && data[i] == '&' && reference)
                inNumber_ =
                    !numbers.empty() && (markup_.IsUnsure() || numbers.contains(markup_.ValueElement()));
            if (const char* refusal = Step(data[i], reference))
                return refusal;
        }
        return nullptr;
    }

private:
    // "#", "x" and digits: the runtime reads seven characters, the semicolon among them.
    static constexpr size_t kLongestReadWhole = 6;
    // Any number past U+10FFFF stays here, however many digits follow.
    static constexpr uint32_t kBeyond = 0x110000;
    // Longer than any of XML's five names.
    static constexpr size_t kLongestName = 4;
    // The most of a character the runtime's 8-bit text keeps.
    static constexpr uint32_t kLargestByte = 0xFF;

    enum class State
    {
        Text,
        Ampersand,
        Reference,
        Named
    };

    // The refusal the byte earns; `reference`: whether an ampersand there begins a reference.
    const char* Step(char c, bool reference)
    {
        switch (state_)
        {
        case State::Text:
            if (c == '&' && reference)
                state_ = State::Ampersand;
            return nullptr;
        case State::Ampersand:
            if (c == '#')
            {
                state_ = State::Reference;
                read_ = 1;
                hex_ = upperCase_ = digits_ = false;
                value_ = 0;
                return nullptr;
            }
            if (IsNameCharacter(c))
            {
                state_ = State::Named;
                name_.assign(1, c);
                return nullptr;
            }
            // The runtime reads what follows as the name, up to a semicolon.
            state_ = State::Text;
            return kUnknownEntity;
        case State::Reference:
            return Reference(c);
        case State::Named:
            return Named(c);
        }
        return nullptr;
    }

    const char* Reference(char c)
    {
        if (c == ';')
        {
            state_ = State::Text;
            if (!digits_)
                return kUnreadableReference;
            if (const char* refusal = RefusalOf(value_))
                return refusal;
            if (read_ > kLongestReadWhole)
                return kUnreadableReference;
            if (upperCase_)
                return kUpperCaseHex;
            return inNumber_ && value_ > kLargestByte ? kPastByteInNumber : nullptr;
        }
        ++read_;
        if ((c == 'x' || c == 'X') && read_ == 2)
        {
            hex_ = true;
            upperCase_ = c == 'X';
            return nullptr;
        }
        const int digit = Digit(c);
        if (digit < 0)
        {
            state_ = State::Text;
            return kUnreadableReference;
        }
        digits_ = true;
        const uint32_t base = hex_ ? 16 : 10;
        value_ = value_ >= kBeyond ? kBeyond : std::min<uint32_t>(value_ * base + digit, kBeyond);
        return nullptr;
    }

    const char* Named(char c)
    {
        if (c != ';')
        {
            if (IsNameCharacter(c) && name_.size() < kLongestName)
            {
                name_ += c;
                return nullptr;
            }
            // Longer than XML's names, or cut before its semicolon: the runtime may read its start.
            state_ = State::Text;
            return kUnknownEntity;
        }
        state_ = State::Text;
        const bool known =
            name_ == "lt" || name_ == "gt" || name_ == "amp" || name_ == "quot" || name_ == "apos";
        return known ? nullptr : kUnknownEntity;
    }

    // Whether the byte may stand in an entity's name (any byte of a character beyond ASCII).
    static bool IsNameCharacter(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
               u == ':' || u == '-' || u == '.' || u >= 0x80;
    }

    // The digit's value in the reference's base; -1 when it is none.
    int Digit(char c) const
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (hex_ && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex_ && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    RuntimeMarkup markup_;
    State state_ = State::Text;
    size_t read_ = 0;
    bool hex_ = false;
    bool upperCase_ = false;
    bool digits_ = false;
    bool inNumber_ = false; // the reference stands in a number's or a boolean's value
    uint32_t value_ = 0;
    std::string name_;
};

// Follows the UTF-8 of the text as it arrives, in pieces, and finds the first sequence that is
// not well-formed: an overlong form, a surrogate, a code point beyond U+10FFFF, a sequence cut
// short or a continuation byte without its lead. The runtime decodes such bytes without looking,
// to something other than what was sent (the overlong C0 80 to a NUL that cuts a name short).
// Each lead byte admits its own range for the byte after it, the rest take 80..BF. A
// well-formed character that XML does not allow (a NUL, another control character but tab, line
// feed and carriage return, U+FFFE, U+FFFF) is refused as its reference is.
class Utf8Checker
{
public:
    // The refusal the piece earns; null while its characters are well-formed and allowed.
    const char* Feed(const char* data, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            if (const char* refusal = Step(static_cast<unsigned char>(data[i])))
                return refusal;
        return nullptr;
    }

private:
    const char* Step(unsigned char c)
    {
        if (left_ > 0)
        {
            if (c < low_ || c > high_)
                return kNotUtf8;
            low_ = 0x80;
            high_ = 0xBF;
            codePoint_ = (codePoint_ << 6) | (c & 0x3F);
            return --left_ == 0 ? RefusalOf(codePoint_) : nullptr;
        }
        if (c < 0x80)
            return RefusalOf(c);
        if (c >= 0xC2 && c <= 0xDF)
            return Expect(1, 0x80, 0xBF, c & 0x1F);
        if (c >= 0xE0 && c <= 0xEF) // E0: no overlong form; ED: no surrogate
            return Expect(2, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF, c & 0x0F);
        if (c >= 0xF0 && c <= 0xF4) // F0: no overlong form; F4: nothing beyond U+10FFFF
            return Expect(3, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF, c & 0x07);
        // A continuation byte without its lead, C0 and C1 (only overlong forms) and F5..FF.
        return kNotUtf8;
    }
    const char* Expect(int left, unsigned char low, unsigned char high, uint32_t lead)
    {
        left_ = left;
        low_ = low;
        high_ = high;
        codePoint_ = lead;
        return nullptr;
    }

    int left_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
    uint32_t codePoint_ = 0;
};

// Counts the attributes of each start tag in the text as it arrives, in pieces. Comments,
// processing instructions and end tags are skipped; quoted values are not looked into.
class AttributeCounter
{
public:
    // False once an element has more attributes than allowed.
    bool Feed(const char* data, size_t length, size_t allowed)
    {
        for (size_t i = 0; i < length; ++i)
        {
            const char c = data[i];
            switch (state_)
            {
            case State::Text:
                if (c == '<')
                    state_ = State::TagStart;
                break;
            case State::TagStart:
                state_ = c == '!' || c == '?' || c == '/' ? State::Skipped : State::InTag;
                count_ = 0;
                break;
            case State::InTag:
                if (c == '"' || c == '\'')
                {
                    quote_ = c;
                    state_ = State::InQuote;
                }
                else if (c == '=' && ++count_ > allowed)
                    return false;
                else if (c == '>')
                    state_ = State::Text;
                break;
            case State::InQuote:
                if (c == quote_)
                    state_ = State::InTag;
                break;
            case State::Skipped:
                if (c == '>')
                    state_ = State::Text;
                break;
            }
        }
        return true;
    }

private:
    enum class State
    {
        Text,
        TagStart,
        InTag,
        InQuote,
        Skipped
    };
    State state_ = State::Text;
    char quote_ = '"';
    size_t count_ = 0;
};

// Reads the start tag of the request's root element as the text arrives, and tells whether it is
// a SOAP envelope of a version the service does not speak (an Envelope in another namespace).
class EnvelopeVersionCheck
{
public:
    void Feed(const char* data, size_t length)
    {
        for (size_t i = 0; i < length && !done_; ++i)
        {
            const char c = data[i];
            if (!inTag_)
            {
                inTag_ = c == '<';
                tag_.clear();
            }
            else if (tag_.empty() && (c == '?' || c == '!'))
                inTag_ = false; // a declaration, comment or processing instruction comes first
            else if (c == '>' && quote_ == 0)
            {
                done_ = true;
                Judge();
            }
            else if (tag_.size() < kLongestTag)
            {
                if ((c == '"' || c == '\'') && (quote_ == 0 || quote_ == c))
                    quote_ = quote_ == 0 ? c : 0;
                tag_ += c;
            }
        }
    }
    bool Mismatch() const { return mismatch_; }

private:
    static constexpr size_t kLongestTag = 64 * 1024;

    void Judge()
    {
        const std::string name = tag_.substr(0, tag_.find_first_of(" \t\r\n/"));
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
        if ((colon == std::string::npos ? name : name.substr(colon + 1)) != "Envelope")
            return;
        const std::string declaration = prefix.empty() ? "xmlns=" : "xmlns:" + prefix + "=";
        std::string space;
        const size_t at = tag_.find(declaration);
        if (at != std::string::npos && at + declaration.size() < tag_.size())
        {
            const size_t open = at + declaration.size();
            const size_t close = tag_.find(tag_[open], open + 1);
            if (close != std::string::npos)
                space = tag_.substr(open + 1, close - open - 1);
        }
        mismatch_ = space != "http://www.w3.org/2003/05/soap-envelope" &&
                    space != "http://schemas.xmlsoap.org/soap/envelope/";
    }

    std::string tag_;
    char quote_ = 0;
    bool inTag_ = false;
    bool done_ = false;
    bool mismatch_ = false;
};

struct Reading
{
    SoapInboundLimits limits;
    // The runtime's own hooks, called under ours.
    size_t (*recv)(struct soap*, char*, size_t) = nullptr;
    int (*parse)(struct soap*) = nullptr;
    int (*prepareRecv)(struct soap*, const char*, size_t) = nullptr;

    Clock::time_point deadline = Clock::time_point::max();
    size_t wireBytes = 0;
    size_t decompressedBytes = 0;
    bool headerRead = false;
    bool bodyHasLength = false;
    ULONG64 bodyLeft = 0;
    bool stalled = false;
    const char* refusal = nullptr;
    AttributeCounter attributes;
    EnvelopeVersionCheck envelope;
    CharacterReferences references;
    Utf8Checker utf8;

    void Begin()
    {
        deadline = Clock::now() + limits.deadline;
        wireBytes = decompressedBytes = 0;
        headerRead = bodyHasLength = stalled = false;
        bodyLeft = 0;
        refusal = nullptr;
        attributes = {};
        envelope = {};
        references = {};
        utf8 = {};
    }
};

Reading* ReadingOf(struct soap* context)
{
    return SoapPlugin<Reading>::Of(context, kPluginId);
}

// The refusal the next piece of the request's text earns; null when it may be read.
const char* JudgeText(Reading& reading, const char* data, size_t length)
{
    if (!reading.limits.refuseMalformedText)
        return nullptr;
    if (const char* refusal = reading.references.Feed(data, length, reading.limits.numberElements))
        return refusal;
    return reading.utf8.Feed(data, length);
}

size_t Receive(struct soap* context, char* buffer, size_t length)
{
    Reading* reading = ReadingOf(context);
    if (reading->refusal != nullptr)
        return 0;
    if (reading->bodyHasLength)
    {
        // The request ends where its Content-Length says: nothing more is waited for.
        if (reading->bodyLeft == 0)
            return 0;
        length = static_cast<size_t>(std::min<ULONG64>(length, reading->bodyLeft));
    }
    const Clock::time_point start = Clock::now();
    if (start >= reading->deadline)
    {
        reading->refusal = kTooLate;
        return 0;
    }
    // Never longer than the client's allowed silence, nor past the request's deadline.
    const auto wait = std::min<Clock::duration>(reading->limits.stall, reading->deadline - start);
    const auto micros =
        std::max<long long>(1, std::chrono::duration_cast<std::chrono::microseconds>(wait).count());
    context->recv_timeout = -static_cast<int>(micros);
    const size_t received = reading->recv(context, buffer, length);
    if (received == 0)
    {
        const Clock::time_point end = Clock::now();
        if (end >= reading->deadline)
            reading->refusal = kTooLate;
        else if (end - start >= wait)
            reading->stalled = true;
        return 0;
    }
    reading->wireBytes += received;
    if (reading->wireBytes > reading->limits.maxWireBytes)
    {
        reading->refusal = kTooLarge;
        return 0;
    }
    if (reading->bodyHasLength)
        reading->bodyLeft -= received;
    return received;
}

// Once the HTTP header is read: what of the body is already in the buffer counts against its
// announced length.
int ParseHeader(struct soap* context)
{
    Reading* reading = ReadingOf(context);
    const int result = reading->parse(context);
    if (result != SOAP_OK)
        return result;
    reading->headerRead = true;
    if (context->length > reading->limits.maxWireBytes)
    {
        reading->refusal = kTooLarge;
        return context->error = SOAP_EOF;
    }
    if (context->length > 0 && (context->mode & SOAP_IO) != SOAP_IO_CHUNK)
    {
        const ULONG64 buffered = context->buflen - context->bufidx;
        reading->bodyHasLength = true;
        reading->bodyLeft = context->length > buffered ? context->length - buffered : 0;
    }
    return SOAP_OK;
}

// Sees the request as it is parsed: decompressed, when it came compressed.
int PrepareReceived(struct soap* context, const char* data, size_t length)
{
    Reading* reading = ReadingOf(context);
    if (reading->prepareRecv != nullptr)
    {
        const int result = reading->prepareRecv(context, data, length);
        if (result != SOAP_OK)
            return result;
    }
    reading->decompressedBytes += length;
    reading->envelope.Feed(data, length);
    if (reading->decompressedBytes > reading->limits.maxDecompressedBytes)
        reading->refusal = kTooLarge;
    else if (!reading->attributes.Feed(data, length, reading->limits.maxAttributesPerElement))
        reading->refusal = kTooManyAttributes;
    // Only the request's text, decoded, once the header is known, is looked into for characters and
    // references that are not XML and bytes that are not UTF-8.
    else if (reading->headerRead && IsDecodedText(context, data))
    {
        if (const char* reason = JudgeText(*reading, data, length))
            reading->refusal = reason;
    }
    if (reading->refusal == nullptr)
        return SOAP_OK;
    // The runtime has put the piece in its buffer already, and would read on from there past the
    // error: a refused request is read no further.
    context->bufidx = context->buflen = context->chunkbuflen = 0;
    return context->error = SOAP_EOF;
}

// Whether a fault can still reach the client: its socket takes writes. A client that only
// stopped sending (its half of the connection shut) still reads the answer, which the runtime's
// own check (is the peer still there to read from?) would not send.
int ClientTakesWrites(struct soap* context)
{
    pollfd writable{context->socket, POLLOUT, 0};
    if (::poll(&writable, 1, 0) <= 0)
        return SOAP_EOF;
    return (writable.revents & POLLOUT) != 0 && (writable.revents & (POLLERR | POLLHUP)) == 0 ? SOAP_OK
                                                                                              : SOAP_EOF;
}

void InstallHooks(struct soap* context, Reading& reading)
{
    reading.recv = context->frecv;
    reading.parse = context->fparse;
    reading.prepareRecv = context->fpreparerecv;
    context->frecv = Receive;
    context->fparse = ParseHeader;
    context->fpreparerecv = PrepareReceived;
    context->fpoll = ClientTakesWrites;
    // The runtime's own cap on the message as parsed, behind ours.
    if (reading.limits.maxDecompressedBytes != SoapInboundLimits::kUnlimited)
        context->recv_maxlength = reading.limits.maxDecompressedBytes + 1;
}
} // namespace

bool InstallSoapInboundLimits(struct soap* context, const SoapInboundLimits& limits)
{
    Reading reading;
    reading.limits = limits;
    return SoapPlugin<Reading>::Register(context, kPluginId, std::move(reading), InstallHooks);
}

void BeginSoapInboundRequest(struct soap* context)
{
    if (Reading* reading = ReadingOf(context))
        reading->Begin();
}

int ExplainSoapInboundFailure(struct soap* context)
{
    Reading* reading = ReadingOf(context);
    if (reading == nullptr)
        return context->error;
    const char* reason = reading->refusal;
    if (reason == nullptr && reading->envelope.Mismatch())
    {
        // Answered in the version the service speaks, with the code the standard gives.
        if (context->version == 0)
            context->version = 2;
        return context->error = SOAP_VERSIONMISMATCH;
    }
    if (reason == nullptr && context->error == SOAP_EOF && (reading->wireBytes > 0 || reading->stalled))
        reason = reading->stalled ? kTooLate : kCut;
    if (reason != nullptr)
    {
        // Read before its envelope said which SOAP version: the servers speak 1.2.
        if (context->version == 0)
            context->version = 2;
        soap_sender_fault(context, reason, nullptr);
    }
    return context->error;
}
