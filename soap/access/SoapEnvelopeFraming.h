#pragma once
// Finds the bytes of the SOAP envelope in the decoded body of a server's answer, as they arrive
// in pieces, where the runtime reads it: the body itself; a DIME message's first record, with the
// records that continue it (the attachments' records follow); or a MIME message's first part after
// its headers.
//
// The runtime reads a DIME record's length only to find the next record: its reading of the
// envelope's text goes on past the last record of the envelope. A continued record's fields it
// reads as envelope, and a record that both continues and ends the message it does not continue.
// It finds a MIME message's first boundary at the first "--" of the body, ends a header line at a
// CR whatever follows, joins a line that begins with a blank to the one before, and reads the
// part named by the message's start parameter as the envelope. Where the framing could be read
// apart so, it is refused: Unreadable() says how.
//
// Every DIME record's options, id and type the runtime keeps in memory for the whole message:
// HeldBytes() counts them, with the records' headers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class SoapEnvelopeFraming
{
public:
    enum class Kind
    {
        Plain,
        Dime,
        Mime,
    };

    // mimeStart: the start parameter of a MIME answer's content type, when it has one.
    explicit SoapEnvelopeFraming(Kind kind, std::string mimeStart = {});

    Kind GetKind() const { return kind_; }

    // Hands each run of the envelope's bytes in the next piece of the body to `envelope`.
    void Feed(const char* data, std::size_t length,
              const std::function<void(const char*, std::size_t)>& envelope);
    // Whether the framing has ended the envelope (a DIME record without a continuation); the end
    // of the other kinds is the end of their root element.
    bool Ended() const { return envelopeEnded_; }
    // Whether the next bytes are an attachment's data: a DIME record's after the envelope's.
    bool InAttachmentData() const
    {
        return kind_ == Kind::Dime && envelopeEnded_ && state_ == State::Payload && left_ > 0;
    }
    // The framing the runtime would read otherwise, in words; empty while there is none.
    const std::string& Unreadable() const { return unreadable_; }
    // The DIME records' headers and fields read so far.
    std::size_t HeldBytes() const { return held_; }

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
        Done,     // DIME: after the record that ends the message
    };

    static constexpr std::size_t kDimeHeader = 12;

    std::size_t StepDime(const char* data, std::size_t length,
                         const std::function<void(const char*, std::size_t)>& envelope);
    void EndDimeHeader();
    void EndEmptyFields();
    void EndDimeRecord();
    void StepMime(char c);
    void EndMimeLine();
    void Refuse(const std::string& what);

    Kind kind_;
    std::string mimeStart_;
    State state_;
    bool envelopeEnded_ = false;
    std::string unreadable_;
    std::size_t held_ = 0;
    // DIME
    unsigned char header_[kDimeHeader] = {};
    std::size_t headerRead_ = 0;
    std::uint64_t left_ = 0;    // of the field being read
    std::uint64_t padding_ = 0; // after the payload
    bool continued_ = false;    // the record's payload goes on in the next record
    bool endsMessage_ = false;
    std::size_t records_ = 0;
    // MIME
    std::string line_;
    bool crSeen_ = false;
    std::string contentId_;
    bool hasContentId_ = false;
};
