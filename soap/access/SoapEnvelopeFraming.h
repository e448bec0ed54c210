#pragma once
// Finds the bytes of the SOAP envelope in the decoded body of a server's answer, as they arrive
// in pieces: the body itself; a DIME message's first record, with the records that continue it
// (the attachments' records follow); or a MIME message's first part after its headers.

#include <cstddef>
#include <cstdint>
#include <functional>

class SoapEnvelopeFraming
{
public:
    enum class Kind
    {
        Plain,
        Dime,
        Mime,
    };

    explicit SoapEnvelopeFraming(Kind kind) : kind_(kind) {}

    Kind GetKind() const { return kind_; }

    // Hands each run of the envelope's bytes in the next piece of the body to `envelope`.
    void Feed(const char* data, std::size_t length,
              const std::function<void(const char*, std::size_t)>& envelope);
    // Whether the framing has ended the envelope (a DIME record without a continuation); the end
    // of the other kinds is the end of their root element.
    bool Ended() const { return state_ == State::Ended; }

private:
    enum class State
    {
        Header,   // a DIME record's fixed header
        Skip,     // its options, id and type, each padded
        Payload,  // its data
        Padding,  // after its data
        Preamble, // MIME: up to the first boundary's line
        Boundary, // the rest of that line
        Headers,  // the first part's header lines
        Envelope, // all of it from here on
        Ended,
    };

    static constexpr std::size_t kDimeHeader = 12;

    std::size_t StepDime(const char* data, std::size_t length,
                         const std::function<void(const char*, std::size_t)>& envelope);
    void StepMime(char c);
    void EndDimeHeader();

    Kind kind_;
    State state_ = kind_ == Kind::Dime   ? State::Header
                   : kind_ == Kind::Mime ? State::Preamble
                                         : State::Envelope;
    unsigned char header_[kDimeHeader] = {};
    std::size_t headerRead_ = 0;
    std::uint64_t left_ = 0;    // of the field being read
    std::uint64_t padding_ = 0; // after the payload
    bool continued_ = false;    // the record's payload goes on in the next record
    std::size_t lineLength_ = 0;
    bool lineStartsWithDashes_ = false;
};
