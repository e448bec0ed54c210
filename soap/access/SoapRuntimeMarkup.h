#pragma once
// Follows the request's markup as the runtime reads it, byte by byte, and tells where it takes an
// ampersand for the start of a reference: nowhere in a CDATA section, a comment, a processing
// instruction or another "<!" or "<%" declaration. The runtime finds these its own way, not XML's,
// in text and in quoted attribute values alike: it passes over blanks after "<"; a CDATA section
// opens at "<![" and the next "[" and closes at "]]>"; a comment opens at "<!--" and runs to the
// next "--", and it, an instruction (from "<?" to the first "?") and any other declaration end at
// the ">" that balances the "<"s met after that point. Tag and attribute names it reads as they
// are, as the service's own types have it, but a string's text holds tags as text, sections and
// references in them included: so no section is looked for in a tag, and where the two readings
// could part (a "<" in a tag, an attribute value without quotes, anything but ">" after a tag's
// "/") none is looked for again in the request, every ampersand counting.

#include <cstddef>
#include <string>

class RuntimeMarkup
{
public:
    // Whether the runtime may read an ampersand at this byte as a reference; the byte is read.
    bool Read(char byte);

    // The element whose value the text read last is, as the runtime reads a number's value: the
    // name of the start tag before it, without its prefix, across the sections that the runtime
    // passes over, up to the next tag. Empty in a tag and after an end tag or an empty element.
    const std::string& ValueElement() const { return valueElement_; }
    // Whether the reading of markup is no longer sure (see above): no element is known then.
    bool IsUnsure() const { return state_ == State::Unsure; }

private:
    enum class State
    {
        Text,
        Value, // a quoted attribute value
        AfterLt,
        Bang,
        BangDash,
        Comment,
        CommentDash,
        Balance, // up to the ">" that balances
        Instruction,
        InstructionEnd,
        CdataStart,
        Cdata,
        CdataBracket,
        CdataBrackets,
        TagName,
        InTag,
        AttributeName,
        AfterAttributeName,
        AfterEquals,
        TagSlash,
        EndTag,
        Unsure, // no section is looked for any more
    };

    bool InSection() const;
    void Step(unsigned char c);
    // In text or a quoted value, and just after their "<".
    void StepText(unsigned char c);
    // In a section.
    void StepSection(unsigned char c);
    // In a start or end tag, outside its quoted values.
    void StepTag(unsigned char c);
    // Into a section that ends at the ">" that balances, from this byte on.
    void Balance(unsigned char c);
    // In a tag: whether the byte ends the name being read (the tag's end, its "/", or a "<" that
    // leaves the reading unsure), and what follows.
    bool EndOfName(unsigned char c);

    // Longer than any element name a service declares: a longer name is kept as far as this.
    static constexpr size_t kLongestName = 256;

    State state_ = State::Text;
    State sectionIn_ = State::Text; // where the section began: Text or Value
    unsigned char quote_ = '"';
    size_t depth_ = 0;
    std::string tagName_; // of the start tag being read
    std::string valueElement_;
};
