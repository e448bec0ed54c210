/*
 * Separates an answer's framing from its envelope with a state machine that can pause at any byte,
 * so a header or line cut between two pieces resumes with the next Feed. DIME bytes are taken in
 * runs, and each record moves through header, fields, payload and padding. MIME bytes are taken
 * one at a time until the part's headers end, and the rest is handed on unread. Plain bodies start
 * in the envelope state. A refusal stops all further reading without an error return, so the
 * caller learns of it from Unreadable().
 */
#include "soap/access/SoapEnvelopeFraming.h"

#include "soap/access/SoapRuntimePattern.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace
{
constexpr unsigned char kDimeContinued = 0x01;
constexpr unsigned char kDimeMessageEnd = 0x02;
// The runtime reads a MIME header line into a buffer of this size, and fails on a longer one.
constexpr std::size_t kLongestMimeLine = 1023;

std::uint64_t Padded(std::uint64_t length)
{
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. In 64 bits even the largest
    // 32-bit length does not wrap.
    return (length + 3) & ~std::uint64_t{3};
}

std::uint64_t BigEndian(const unsigned char* bytes, std::size_t count)
{
    // The most significant byte comes first: the bytes 01 02 give 258.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether the runtime takes the part of this Content-ID for the one the message's start names:
// the same text, or the start without "cid:" the id without its angle brackets.
bool NamesPart(std::string_view start, std::string_view id)
{
    // For example, "cid:root" and "<root>" differ here, but both shrink to "root" below and match.
    if (start == id)
        return true;
    if (start.substr(0, 4) == "cid:")
        start.remove_prefix(4);
    if (id.size() >= 2 && id.front() == '<')
        id = id.substr(1, id.size() - 2);
    return start == id;
}

bool Contains(const std::string& text, const std::string& part)
{
    // Only the text is lowered, and only its ASCII letters, so the part has to be given in lower
    // case.
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b)
                       { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }) != text.end();
}
} // namespace

SoapEnvelopeFraming::SoapEnvelopeFraming(Kind kind, std::string mimeStart)
    : kind_(kind), mimeStart_(std::move(mimeStart)), state_(kind == Kind::Dime   ? State::Header
                                                            : kind == Kind::Mime ? State::Preamble
                                                                                 : State::Envelope)
{
}

void SoapEnvelopeFraming::Feed(const char* data, std::size_t length,
                               const std::function<void(const char*, std::size_t)>& envelope)
{
    if (!unreadable_.empty() || state_ == State::Done || length == 0)
        return;
    if (kind_ == Kind::Dime)
    {
        // EndEmptyFields never leaves a field with nothing left to read, so each step takes at
        // least one byte and the loop ends.
        for (std::size_t at = 0; at < length && state_ != State::Done && unreadable_.empty();)
            at += StepDime(data + at, length - at, envelope);
        return;
    }
    std::size_t at = 0;
    // A plain body skips this loop, as does a MIME body whose headers ended in an earlier piece.
    while (at < length && state_ != State::Envelope && unreadable_.empty())
        StepMime(data[at++]);
    if (at < length && unreadable_.empty())
        envelope(data + at, length - at);
}

// Reads what it can of the piece in the current field; the bytes taken.
std::size_t SoapEnvelopeFraming::StepDime(const char* data, std::size_t length,
                                          const std::function<void(const char*, std::size_t)>& envelope)
{
    if (state_ == State::Header)
    {
        // With 5 header bytes already held, a piece of 20 gives 7 here and leaves 13 for the
        // following steps.
        const std::size_t taken = std::min(length, kDimeHeader - headerRead_);
        std::copy_n(reinterpret_cast<const unsigned char*>(data), taken, header_ + headerRead_);
        headerRead_ += taken;
        if (headerRead_ == kDimeHeader)
            EndDimeHeader();
        // Does nothing while the header is incomplete, since the state is then still Header.
        EndEmptyFields();
        return taken;
    }
    const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(length, left_));
    // Padding and attachment payloads are passed over: neither handed on nor counted as held.
    if (state_ == State::Skip)
        held_ += taken;
    else if (state_ == State::Payload && !envelopeEnded_)
        envelope(data, taken);
    left_ -= taken;
    EndEmptyFields();
    return taken;
}

// Past every field, payload and padding that has been read whole (or is empty).
void SoapEnvelopeFraming::EndEmptyFields()
{
    // An empty field brings no byte that could trigger its end, so the loop moves on by itself: a
    // record without fields or payload is finished right after its header.
    while (left_ == 0 && unreadable_.empty() &&
           (state_ == State::Skip || state_ == State::Payload || state_ == State::Padding))
    {
        if (state_ == State::Skip)
        {
            state_ = State::Payload;
            // The header bytes stay in place until the next record's overwrite them, so the
            // payload length can still be read here. A payload of 10 gets 2 bytes of padding.
            left_ = BigEndian(header_ + 8, 4);
            padding_ = Padded(left_) - left_;
        }
        else if (state_ == State::Payload)
        {
            state_ = State::Padding;
            left_ = padding_;
        }
        else
            EndDimeRecord();
    }
}

void SoapEnvelopeFraming::EndDimeHeader()
{
    held_ += kDimeHeader;
    continued_ = (header_[0] & kDimeContinued) != 0;
    endsMessage_ = (header_[0] & kDimeMessageEnd) != 0;
    // Each length is padded by itself: 1, 5 and 0 make 4 + 8 + 0 = 12, whereas padding their sum
    // would give 8.
    const std::uint64_t fields = Padded(BigEndian(header_ + 2, 2)) + Padded(BigEndian(header_ + 4, 2)) +
                                 Padded(BigEndian(header_ + 6, 2));
    // Applies until the envelope has ended, so attachment records may have fields and both flags.
    // The count does not include this record yet, which lets the first one carry an id and a type.
    if (!envelopeEnded_)
    {
        // The runtime reads a continued record's fields as envelope, and does not look for the
        // next record of one that ends the message.
        if (records_ > 0 && fields > 0)
            return Refuse("a record that continues the envelope with options, an id or a type");
        if (continued_ && endsMessage_)
            return Refuse("an envelope record that is continued and ends the message");
    }
    ++records_;
    state_ = State::Skip;
    left_ = fields;
}

void SoapEnvelopeFraming::EndDimeRecord()
{
    headerRead_ = 0;
    // Set only after the padding has been passed, and never cleared, so a continued attachment
    // record does not reopen the envelope.
    if (!continued_)
        envelopeEnded_ = true;
    state_ = endsMessage_ ? State::Done : State::Header;
}

// MIME: the body's first bytes are line ends up to the first boundary's line; the part's headers
// follow up to an empty line, and then the envelope.
void SoapEnvelopeFraming::StepMime(char c)
{
    // The CR is remembered rather than added to the line, so the check also works when its LF
    // arrives in the next piece. A bare LF ends a line too.
    if (crSeen_ && c != '\n')
        return Refuse("a CR without LF in the MIME headers");
    crSeen_ = c == '\r';
    if (crSeen_)
        return;
    if (state_ == State::Preamble)
    {
        // The dash is kept in the line so that EndMimeLine can check that the boundary begins with
        // two of them.
        if (c == '-')
        {
            state_ = State::Boundary;
            line_.assign(1, c);
        }
        else if (c != '\n')
            Refuse("a MIME preamble");
        return;
    }
    if (c != '\n')
    {
        if (line_.empty() && state_ == State::Headers && (c == ' ' || c == '\t'))
            return Refuse("a folded MIME header line");
        // A line of exactly 1023 bytes passes; the next byte is refused.
        if (line_.size() >= kLongestMimeLine)
            return Refuse("a MIME header line longer than 1023 bytes");
        line_ += c;
        return;
    }
    EndMimeLine();
}

void SoapEnvelopeFraming::EndMimeLine()
{
    // Emptied before any return, so the next line starts afresh whichever way this one ends.
    const std::string line = std::exchange(line_, {});
    if (state_ == State::Boundary)
    {
        if (line.compare(0, 2, "--") != 0)
            return Refuse("a MIME preamble");
        state_ = State::Headers;
        return;
    }
    if (!line.empty())
    {
        const std::size_t colon = line.find(':');
        // A header line without a colon is skipped, not refused.
        if (colon == std::string::npos)
            return;
        const std::string key = line.substr(0, colon);
        std::size_t at = colon + 1;
        // The cast keeps bytes above 127 from counting as negative and being skipped as blanks.
        while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32)
            ++at;
        const std::string value = line.substr(at);
        if (MatchesRuntimePattern(key.c_str(), "Content-ID"))
        {
            // When the header is repeated, the last value counts.
            contentId_ = value;
            hasContentId_ = true;
        }
        else if (MatchesRuntimePattern(key.c_str(), "Content-Disposition"))
            Refuse("a Content-Disposition header on the envelope's part");
        else if (MatchesRuntimePattern(key.c_str(), "Content-Type") && Contains(value, "application/dime"))
            Refuse("a DIME message inside a MIME part");
        return;
    }
    // An empty line ends the headers. Without a start parameter or a Content-ID there is nothing
    // to compare, and the first part is taken as the envelope.
    if (!mimeStart_.empty() && hasContentId_ && !NamesPart(mimeStart_, contentId_))
        return Refuse("a first part that is not the one its start parameter names");
    state_ = State::Envelope;
}

void SoapEnvelopeFraming::Refuse(const std::string& what)
{
    if (unreadable_.empty())
        unreadable_ = what;
}
