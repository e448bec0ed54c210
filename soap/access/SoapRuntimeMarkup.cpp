/*
 * A state machine that takes one byte at a time and judges each byte by the state it arrives in.
 * Read asks InSection first and then lets Step hand the byte to the stepper for text, tags or
 * sections, so the bytes must come in order, without gaps. A "<" records whether it stood in text
 * or in a quoted value, and the end of a section returns there. The element name is gathered in
 * the tag and published at its ">", so a section in the text leaves it in place.
 */
#include "soap/access/SoapRuntimeMarkup.h"

namespace
{
// Blanks as the runtime takes them (a NUL among them, which the request's text never holds).
bool IsBlank(unsigned char c)
{
    return c <= 32;
}
} // namespace

bool RuntimeMarkup::Read(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    // Asked before the step, since the byte belongs to the state that the bytes before it led to.
    const bool references = !InSection();
    Step(c);
    return references;
}

bool RuntimeMarkup::InSection() const
{
    switch (state_)
    {
    case State::Bang:
    case State::BangDash:
    case State::Comment:
    case State::CommentDash:
    case State::Balance:
    case State::Instruction:
    case State::InstructionEnd:
    case State::CdataStart:
    case State::Cdata:
    case State::CdataBracket:
    case State::CdataBrackets:
        return true;
    // Just after "<" nothing is a section yet, and once the reading is unsure nothing is one
    // again, so an ampersand counts in both.
    default:
        return false;
    }
}

void RuntimeMarkup::Step(unsigned char c)
{
    switch (state_)
    {
    case State::Text:
    case State::Value:
    case State::AfterLt:
        StepText(c);
        break;
    case State::TagName:
    case State::InTag:
    case State::AttributeName:
    case State::AfterAttributeName:
    case State::AfterEquals:
    case State::TagSlash:
    case State::EndTag:
        StepTag(c);
        break;
    // No byte leads out of this state. It is entered from within tags, where the value's element
    // has already been cleared.
    case State::Unsure:
        break;
    default:
        StepSection(c);
        break;
    }
}

void RuntimeMarkup::StepText(unsigned char c)
{
    if (state_ != State::AfterLt)
    {
        if (state_ == State::Value && c == quote_)
            state_ = State::InTag;
        else if (c == '<')
        {
            sectionIn_ = state_;
            state_ = State::AfterLt;
        }
        return;
    }
    if (IsBlank(c))
        return;
    if (c == '!')
        state_ = State::Bang;
    else if (c == '?')
        state_ = State::Instruction;
    else if (c == '%')
        Balance(c);
    else if (sectionIn_ == State::Value)
    {
        // Any other "<" in a value is a character of it.
        state_ = State::Value;
        // The byte is read again as part of the value because it may be the closing quote: in
        // a="x<" the quote after "<" must still end the value.
        StepText(c);
    }
    else if (c == '/')
    {
        state_ = State::EndTag;
        valueElement_.clear();
    }
    else
    {
        state_ = State::TagName;
        tagName_.clear();
        valueElement_.clear();
        // The byte after "<" is already the name's first, or ends it at once.
        StepTag(c);
    }
}

void RuntimeMarkup::StepSection(unsigned char c)
{
    switch (state_)
    {
    case State::Bang:
        if (c == '[')
            state_ = State::CdataStart;
        else if (c == '-')
            state_ = State::BangDash;
        else
            Balance(c);
        break;
    case State::BangDash:
        // "<!-" and another character: a declaration that balances from that character.
        if (c == '-')
            state_ = State::Comment;
        else
            Balance(c);
        break;
    case State::Comment:
        if (c == '-')
            state_ = State::CommentDash;
        break;
    case State::CommentDash:
        // The first "--" ends the comment's text, then its ">" balances.
        if (c == '-')
            Balance(c);
        else
            state_ = State::Comment;
        break;
    case State::Balance:
        // Entered with a depth of 1, so "<!A <b> >" goes 1, 2, 1, 0 and ends at the last ">". The
        // state is left at 0, so the count never drops below it.
        if (c == '<')
            ++depth_;
        else if (c == '>' && --depth_ == 0)
            state_ = sectionIn_;
        break;
    case State::Instruction:
        if (c == '?')
            state_ = State::InstructionEnd;
        break;
    case State::InstructionEnd:
        Balance(c);
        break;
    case State::CdataStart:
        if (c == '[')
            state_ = State::Cdata;
        break;
    case State::Cdata:
        if (c == ']')
            state_ = State::CdataBracket;
        break;
    case State::CdataBracket:
        state_ = c == ']' ? State::CdataBrackets : State::Cdata;
        break;
    case State::CdataBrackets:
        // A further "]" keeps the two brackets before it pending, so "]]]>" closes the section
        // too.
        if (c == '>')
            state_ = sectionIn_;
        else if (c != ']')
            state_ = State::Cdata;
        break;
    default:
        break;
    }
}

void RuntimeMarkup::StepTag(unsigned char c)
{
    switch (state_)
    {
    case State::TagName:
    case State::AttributeName:
        // EndOfName is called before the name's length is looked at, because it also moves the
        // state: an attribute's name or an overlong tag name must still end.
        if (c == '=' && state_ == State::AttributeName)
            state_ = State::AfterEquals;
        else if (IsBlank(c))
            state_ = state_ == State::TagName ? State::InTag : State::AfterAttributeName;
        else if (!EndOfName(c) && state_ == State::TagName && tagName_.size() <= kLongestName)
            tagName_ += static_cast<char>(c);
        break;
    case State::InTag:
    case State::AfterAttributeName:
        if (IsBlank(c))
            break;
        if (c == '=')
            state_ = state_ == State::AfterAttributeName ? State::AfterEquals : State::Unsure;
        else if (!EndOfName(c))
            state_ = State::AttributeName;
        break;
    case State::AfterEquals:
        if (c == '"' || c == '\'')
        {
            quote_ = c;
            state_ = State::Value;
        }
        else if (!IsBlank(c))
            state_ = State::Unsure;
        break;
    case State::TagSlash:
        if (c == '>')
            state_ = State::Text;
        else if (!IsBlank(c))
            state_ = State::Unsure;
        break;
    case State::EndTag:
        if (c == '>')
            state_ = State::Text;
        else if (c == '<')
            state_ = State::Unsure;
        break;
    default:
        break;
    }
}

void RuntimeMarkup::Balance(unsigned char c)
{
    // The state is set before the byte is stepped, so that a ">" closes at once, as in "<!>" or
    // "?>", and a "<" already counts.
    state_ = State::Balance;
    depth_ = 1;
    StepSection(c);
}

bool RuntimeMarkup::EndOfName(unsigned char c)
{
    if (c == '>')
    {
        // The start tag's end: its value follows, its name matched without a prefix.
        state_ = State::Text;
        // Cut after the first colon: "ns:count" gives "count".
        const size_t colon = tagName_.find(':');
        valueElement_ = colon == std::string::npos ? tagName_ : tagName_.substr(colon + 1);
    }
    else if (c == '/')
        state_ = State::TagSlash;
    else if (c == '<')
        state_ = State::Unsure;
    else
        return false;
    return true;
}
