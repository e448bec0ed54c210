#include "soap/access/SoapEnvelopeFraming.h"

#include <algorithm>

namespace
{
constexpr unsigned char kDimeContinued = 0x01;

std::uint64_t Padded(std::uint64_t length)
{
    return (length + 3) & ~std::uint64_t{3};
}

std::uint64_t BigEndian(const unsigned char* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

void SoapEnvelopeFraming::Feed(const char* data, std::size_t length,
                               const std::function<void(const char*, std::size_t)>& envelope)
{
    if (state_ == State::Ended || length == 0)
        return;
    if (kind_ == Kind::Dime)
    {
        for (std::size_t at = 0; at < length && state_ != State::Ended;)
            at += StepDime(data + at, length - at, envelope);
        return;
    }
    std::size_t at = 0;
    while (at < length && state_ != State::Envelope)
        StepMime(data[at++]);
    if (at < length)
        envelope(data + at, length - at);
}

// Reads what it can of the piece in the current field; the bytes taken.
std::size_t SoapEnvelopeFraming::StepDime(const char* data, std::size_t length,
                                          const std::function<void(const char*, std::size_t)>& envelope)
{
    switch (state_)
    {
    case State::Header:
    {
        const std::size_t taken = std::min(length, kDimeHeader - headerRead_);
        std::copy_n(reinterpret_cast<const unsigned char*>(data), taken, header_ + headerRead_);
        headerRead_ += taken;
        if (headerRead_ == kDimeHeader)
            EndDimeHeader();
        return taken;
    }
    case State::Skip:
    case State::Payload:
    case State::Padding:
    {
        const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(length, left_));
        if (state_ == State::Payload)
            envelope(data, taken);
        left_ -= taken;
        if (left_ > 0)
            return taken;
        if (state_ == State::Skip)
        {
            state_ = State::Payload;
            left_ = BigEndian(header_ + 8, 4);
            padding_ = Padded(left_) - left_;
        }
        else if (state_ == State::Payload)
        {
            state_ = State::Padding;
            left_ = padding_;
        }
        if (state_ != State::Padding || left_ > 0)
            return taken;
        // The record is read: the envelope goes on in the next one, or it has ended.
        headerRead_ = 0;
        state_ = continued_ ? State::Header : State::Ended;
        return taken;
    }
    default:
        return length;
    }
}

void SoapEnvelopeFraming::EndDimeHeader()
{
    continued_ = (header_[0] & kDimeContinued) != 0;
    left_ = Padded(BigEndian(header_ + 2, 2)) + Padded(BigEndian(header_ + 4, 2)) +
            Padded(BigEndian(header_ + 6, 2));
    state_ = State::Skip;
    // An empty field is passed over at once (a payload of none still ends its record).
    if (left_ == 0)
    {
        state_ = State::Payload;
        left_ = BigEndian(header_ + 8, 4);
        padding_ = Padded(left_) - left_;
        if (left_ == 0)
        {
            state_ = padding_ > 0 ? State::Padding : (continued_ ? State::Header : State::Ended);
            headerRead_ = 0;
        }
    }
}

// MIME: the first line that begins with "--" is the first boundary's; the part's headers follow
// up to an empty line, and then the envelope.
void SoapEnvelopeFraming::StepMime(char c)
{
    if (c == '\r')
        return;
    if (c != '\n')
    {
        if (lineLength_ == 0)
            lineStartsWithDashes_ = c == '-';
        else if (lineLength_ == 1)
            lineStartsWithDashes_ = lineStartsWithDashes_ && c == '-';
        ++lineLength_;
        return;
    }
    if (state_ == State::Preamble && lineStartsWithDashes_ && lineLength_ >= 2)
        state_ = State::Headers;
    else if (state_ == State::Headers && lineLength_ == 0)
        state_ = State::Envelope;
    lineLength_ = 0;
    lineStartsWithDashes_ = false;
}
