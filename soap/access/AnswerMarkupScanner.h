#pragma once
// Follows the markup of a server's answer as its bytes arrive, decoded, before the SOAP runtime
// takes them in, and tells when a piece of it goes past what the runtime may be given to hold:
// a start or end tag longer than the bound (the runtime keeps a tag's attributes, each value
// whole, and grows its buffer by doubling), a start tag with more attributes than the bound (it
// looks each new one up in the tag's list so far), or a text longer than the bound between two
// tags (a string, or the blanks the runtime gathers before an element). Comments and processing
// instructions the runtime passes over inside a text without ending it, so they neither count
// nor end the text; a CDATA section's content is text. Reading ends with the root element:
// what follows (attachments) is no markup.

#include <cstddef>

struct AnswerMarkupBounds
{
    std::size_t tagBytes = std::size_t{64} << 10;
    std::size_t attributes = 256;
    std::size_t textBytes = std::size_t{16} << 20;
};

class AnswerMarkupScanner
{
public:
    enum class Breach
    {
        None,
        Tag,
        Attributes,
        Text,
    };

    explicit AnswerMarkupScanner(const AnswerMarkupBounds& bounds) : bounds_(bounds) {}

    // Reads the next bytes; the first bound broken, once and for good (None while none is).
    Breach Feed(const char* data, std::size_t length);
    // Whether the root element has ended: nothing after it is read.
    bool RootEnded() const { return state_ == State::AfterRoot; }

private:
    enum class State
    {
        Text,
        AfterLt,
        StartTag,
        Value, // a quoted attribute value
        EndTag,
        Bang,
        BangDash,
        Comment,
        CommentDash,
        CommentDashes,
        Instruction,
        InstructionMark,
        Declaration, // up to the ">" that balances
        CdataOpen,
        Cdata,
        CdataBracket,
        CdataBrackets,
        AfterRoot,
    };

    void Step(char c);
    void StepTag(char c);
    void StepSection(char c);
    void CountText(std::size_t bytes);
    void CountTag();
    void EndStartTag();

    AnswerMarkupBounds bounds_;
    State state_ = State::Text;
    Breach breach_ = Breach::None;
    std::size_t text_ = 0;
    std::size_t tag_ = 0;
    std::size_t attributes_ = 0;
    std::size_t depth_ = 0;
    std::size_t declarationDepth_ = 0;
    char quote_ = '"';
    char last_ = 0; // the last byte of the tag outside a value
    bool rootBegun_ = false;
};
