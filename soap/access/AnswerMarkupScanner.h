#pragma once
// Reads the markup of a server's answer as its bytes arrive, decoded, before the SOAP runtime
// takes them in, and tells when a piece of it goes past what the runtime may be given to hold: a
// start or end tag longer than the bound (the runtime keeps a tag's attributes, each value whole),
// a start tag with more attributes than the bound, or a text longer than the bound between two
// tags (a string, or the blanks the runtime gathers before an element). Comments the runtime
// passes over inside a text without ending it, so they neither count nor end the text; a CDATA
// section's content is text.
//
// The runtime keeps one list of the attribute names it met, walks it at every start tag and looks
// each name up in it; the client lets it keep only the names of the last start tag (the rest are
// dropped as each start tag has been read), and counts the steps the runtime takes along that list
// against a bound of its own.
//
// The runtime reads markup its own way, not XML's: it passes over blanks after "<", ends a comment
// at its first "--" and any other "<!" or "<?" section at the ">" that balances it, reads a quote
// in an attribute's name as part of the name, a value without quotes up to a blank, sections and
// references inside quoted values, seven bytes after an ampersand whatever they are, and the bytes
// after a UTF-8 lead byte whatever they are. So only the markup on which both readings agree is
// read: an XML declaration at the start, elements whose attributes are names with quoted values,
// texts with well-formed references (a character reference the runtime would read in part is
// written as it reads its character first: AnswerCharacterReferences), well-formed comments, CDATA
// sections, UTF-8 (or Latin-1 when the declaration names it). Anything else is refused as markup
// this client does not read: SOAP forbids document type declarations and processing instructions
// in a message, and no server writes the rest. A ">" after a "/" in a text, a CDATA section or a
// value is XML's and is read; where the runtime would take it for an empty element's end (in what
// it passes over, or in a value holding elements) the client's reading of the runtime's end tags
// tells it (SoapAnswerLimits).
//
// Reading ends with the root element: what follows (attachments, the rest of the body) is no
// markup.

#include "soap/access/AnswerCharacterForm.h"

#include <cstddef>
#include <string>
#include <vector>

struct AnswerMarkupBounds
{
    std::size_t tagBytes = std::size_t{64} << 10;
    std::size_t attributes = 256;
    // The steps the runtime takes along its list of attribute names in one message.
    std::size_t nameLookups = std::size_t{1} << 28;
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
        NameLookups,
        Text,
        Markup, // markup the runtime would read otherwise: Unreadable() says which
    };

    explicit AnswerMarkupScanner(const AnswerMarkupBounds& bounds) : bounds_(bounds) {}

    // Reads the next bytes; the first bound broken, once and for good (None while none is).
    Breach Feed(const char* data, std::size_t length);
    // Whether the root element has ended: nothing after it is read.
    bool RootEnded() const { return state_ == State::AfterRoot; }
    // For Breach::Markup: what was refused, in words ("a processing instruction").
    const char* Unreadable() const { return unreadable_; }

private:
    enum class State
    {
        Start, // nothing yet but a byte order mark and blanks: the XML declaration may come
        Prolog,
        Text,
        AfterRoot,
        Lt, // after "<"
        Bang,
        BangDash,
        Comment,
        CommentDash,
        CommentDashes,
        CdataOpen, // within "<![CDATA["
        Cdata,
        CdataBracket,
        CdataBrackets,
        Declaration, // "<?xml ... ?>"
        DeclarationMark,
        StartName,
        InTag,
        AttributeName,
        AfterAttributeName,
        AfterEquals,
        Value,
        AfterValue,
        EmptySlash,
        EndName,
        AfterEndName,
        Reference, // after "&", in a text or a value
    };

    void Step(unsigned char c);
    void StepText(unsigned char c);
    void StepLt(unsigned char c);
    void StepSection(unsigned char c);
    void StepCdata(unsigned char c);
    void StepDeclaration(unsigned char c);
    void StepStartTag(unsigned char c);
    void StepEndTag(unsigned char c);
    void StepReference(unsigned char c);
    // The state a text returns to after a comment: the root's text or the prolog.
    State TextState() const { return depth_ > 0 ? State::Text : State::Prolog; }
    void BeginTag(State state);
    void EndEndTag();
    bool EndsPart(unsigned char c);
    void BeginAttributeName(unsigned char c);
    void Look(std::size_t steps);
    void EndAttributeName();
    void KeepTagNames();
    void EndStartTag(bool empty);
    void EndDeclaration();
    void CountText(std::size_t bytes);
    void Refuse(const char* what);

    AnswerMarkupBounds bounds_;
    State state_ = State::Start;
    State referenceFrom_ = State::Text;
    Breach breach_ = Breach::None;
    const char* unreadable_ = "";
    std::size_t text_ = 0;
    std::size_t tag_ = 0;
    bool inTag_ = false; // its bytes count as a tag's
    State ltFrom_ = State::Text;
    std::size_t attributes_ = 0;
    std::size_t depth_ = 0;
    std::size_t step_ = 0; // within "CDATA[", the byte order mark or a reference
    bool namedReference_ = false;
    unsigned char quote_ = '"';
    AnswerCharacterForm characters_;
    std::string name_;        // the attribute's name, as far as the runtime keeps it
    std::string declaration_; // what the runtime keeps of the declaration
    // The runtime's list of attribute names as the current start tag's reading goes, the last
    // start tag's names first; which of them this tag has; the steps taken along the list.
    std::vector<std::string> names_;
    std::vector<bool> namedInTag_;
    std::size_t lookups_ = 0;
};
