/*
 * Runs a message through a state machine, one byte at a time. Feed hands each byte to Step, which
 * checks it as a character and against the tag bound, then passes it to the handler for the
 * current state; that handler moves state_ and adds to the counts of text, attributes and
 * name-list steps. The position lives wholly in members, so a buffer may end anywhere, even inside
 * a tag or a reference. The first breach stops the reading for good, and so does the end of the
 * root element. step_ is shared by several constructs, so the code entering one must zero it.
 */
#include "soap/access/AnswerMarkupScanner.h"

#include <algorithm>
#include <cstring>

namespace
{
// What the runtime keeps of an attribute's name.
constexpr std::size_t kKeptNameBytes = 1023;
// The runtime reads at most seven bytes after an ampersand, the ";" among them: a longer name it
// would read in part and take the rest for text.
constexpr std::size_t kLongestReference = 6;

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes from 0x80 up pass as parts of names, whichever character they belong to: names are tested
// byte by byte, and Step has already put the byte through characters_.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameByte(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsReferenceByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
}
} // namespace

AnswerMarkupScanner::Breach AnswerMarkupScanner::Feed(const char* data, std::size_t length)
{
    // The conditions are tested before each byte, so the rest of a buffer is left unread once a
    // breach is set or the root has ended, and a later call returns the same breach at once.
    for (std::size_t i = 0; i < length && breach_ == Breach::None && state_ != State::AfterRoot; ++i)
        Step(static_cast<unsigned char>(data[i]));
    return breach_;
}

void AnswerMarkupScanner::Step(unsigned char c)
{
    if (c < 0x20 && !IsBlank(c))
        return Refuse("a control character");
    // characters_ must see each byte in order, whatever the state, since a character may span
    // several bytes; hence this stands before the dispatch and not in the handlers.
    if (const char* unreadable = characters_.Read(c))
        return Refuse(unreadable);
    // The closing ">" is counted too, because inTag_ is cleared only by the handler below: "<a>"
    // counts 3. A tag of exactly tagBytes passes, one byte more breaks the bound.
    if (inTag_ && ++tag_ > bounds_.tagBytes)
    {
        breach_ = Breach::Tag;
        return;
    }
    switch (state_)
    {
    case State::Start:
    case State::Prolog:
    case State::Text:
        StepText(c);
        break;
    case State::Lt:
        StepLt(c);
        break;
    case State::Bang:
    case State::BangDash:
    case State::Comment:
    case State::CommentDash:
    case State::CommentDashes:
        StepSection(c);
        break;
    case State::CdataOpen:
    case State::Cdata:
    case State::CdataBracket:
    case State::CdataBrackets:
        StepCdata(c);
        break;
    case State::Declaration:
    case State::DeclarationMark:
        StepDeclaration(c);
        break;
    case State::StartName:
    case State::InTag:
    case State::AttributeName:
    case State::AfterAttributeName:
    case State::AfterEquals:
    case State::Value:
    case State::AfterValue:
    case State::EmptySlash:
        StepStartTag(c);
        break;
    case State::EndName:
    case State::AfterEndName:
        StepEndTag(c);
        break;
    case State::Reference:
        StepReference(c);
        break;
    case State::AfterRoot:
        break;
    }
}

void AnswerMarkupScanner::StepText(unsigned char c)
{
    // The mark counts only as the very first bytes: after a blank text_ is no longer 0, and 0xEF
    // falls through to be refused as text. Once the mark is whole step_ stays at 3, so later bytes
    // enter this block but pass on to the tests below.
    if (state_ == State::Start && (step_ > 0 || (c == 0xEF && text_ == 0)))
    {
        // A byte order mark, first of all.
        static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
        if (step_ < 3)
        {
            if (c != kMark[step_])
                return Refuse("text outside the root element");
            ++step_;
            return;
        }
    }
    if (c == '<')
    {
        // StepLt needs to know where the "<" stood: a declaration is taken only from Start. Blanks
        // leave Start as it is, while a comment or a declaration moves on to Prolog.
        ltFrom_ = state_;
        state_ = State::Lt;
        return;
    }
    if (state_ != State::Text)
    {
        if (!IsBlank(c))
            return Refuse("text outside the root element");
        return CountText(1);
    }
    if (c == '&')
    {
        // A reference counts as written, not as the character it stands for: the ampersand below
        // and each later byte in StepReference, so "&amp;" adds 5 to the text.
        referenceFrom_ = State::Text;
        state_ = State::Reference;
        step_ = 0;
    }
    CountText(1);
}

void AnswerMarkupScanner::StepLt(unsigned char c)
{
    if (c == '!')
        state_ = State::Bang;
    else if (c == '?')
    {
        if (ltFrom_ != State::Start)
            return Refuse("a processing instruction");
        declaration_.clear();
        BeginTag(State::Declaration);
    }
    else if (c == '/')
    {
        // Keeps the unsigned depth_ from wrapping when EndEndTag takes one off.
        if (depth_ == 0)
            return Refuse("an end tag with no element open");
        step_ = 0;
        BeginTag(State::EndName);
    }
    else if (IsNameStart(c))
    {
        attributes_ = 0;
        // One flag for each name in names_, all cleared. The two vectors share their indexes while
        // a start tag is read; KeepTagNames shortens names_ alone, so the flags must be set up
        // anew here before the next attribute.
        BeginTag(State::StartName);
        // At each start tag the runtime walks its list of names to hide them.
        namedInTag_.assign(names_.size(), false);
        Look(names_.size());
    }
    else if (IsBlank(c))
        Refuse("a blank after \"<\"");
    else
        Refuse("a \"<\" that begins no tag, comment or CDATA section");
}

void AnswerMarkupScanner::BeginTag(State state)
{
    state_ = state;
    inTag_ = true;
    tag_ = 2; // the "<" and this byte
    // Only a tag ends a text. Comments and CDATA sections do not come through here, so the text on
    // both sides of them adds up to one count.
    text_ = 0;
    // Step tested the bound before inTag_ was set, so these first two bytes have to be tested
    // here; it matters only for a bound below 2.
    if (tag_ > bounds_.tagBytes)
        breach_ = Breach::Tag;
}

// Comments; "<!" opens nothing else the runtime and XML read alike but a CDATA section.
void AnswerMarkupScanner::StepSection(unsigned char c)
{
    switch (state_)
    {
    case State::Bang:
        if (c == '-')
            state_ = State::BangDash;
        else if (c != '[')
            Refuse("a document type or other declaration");
        else if (depth_ == 0)
            Refuse("a CDATA section outside the root element");
        else
        {
            state_ = State::CdataOpen;
            step_ = 0;
        }
        return;
    case State::BangDash:
        if (c != '-')
            return Refuse("a malformed comment");
        state_ = State::Comment;
        return;
    case State::Comment:
        if (c == '-')
            state_ = State::CommentDash;
        return;
    case State::CommentDash:
        state_ = c == '-' ? State::CommentDashes : State::Comment;
        return;
    // After two dashes only ">" may follow, so "--->" is refused as well. The dashes that open the
    // comment are not reused to close it: in "<!-->" the ">" is still content.
    case State::CommentDashes:
        if (c != '>')
            return Refuse("\"--\" inside a comment");
        state_ = TextState();
        return;
    default:
        return;
    }
}

void AnswerMarkupScanner::StepCdata(unsigned char c)
{
    switch (state_)
    {
    case State::CdataOpen:
    {
        static const char kOpen[] = "CDATA[";
        if (c != static_cast<unsigned char>(kOpen[step_]))
            return Refuse("a malformed CDATA section");
        // step_ is both the index into kOpen and the number of bytes matched; it was zeroed at the
        // "[" and moves on at the sixth match, before it could index past the last letter.
        if (++step_ == std::strlen(kOpen))
            state_ = State::Cdata;
        return;
    }
    case State::Cdata:
        if (c == ']')
            state_ = State::CdataBracket;
        else
            CountText(1);
        return;
    // A bracket is held back uncounted until the next byte shows whether it is content or part of
    // the section's end. If content, it is counted now and the byte is read again as Cdata; that
    // byte is no "]", so the call goes no deeper.
    case State::CdataBracket:
        if (c == ']')
        {
            state_ = State::CdataBrackets;
            return;
        }
        CountText(1);
        state_ = State::Cdata;
        return StepCdata(c);
    // With a third "]" the oldest one proves to be content and the last two may still end the
    // section: "]]]>" counts 1. Any other byte makes both held brackets content, so "a]]b" counts
    // 4.
    case State::CdataBrackets:
        if (c == '>')
            state_ = State::Text;
        else if (c == ']')
            CountText(1);
        else
        {
            CountText(2);
            state_ = State::Cdata;
            StepCdata(c);
        }
        return;
    default:
        return;
    }
}

void AnswerMarkupScanner::StepDeclaration(unsigned char c)
{
    if (state_ == State::DeclarationMark)
    {
        if (c != '>')
            return Refuse("a malformed XML declaration");
        return EndDeclaration();
    }
    // declaration_ starts after "<?". Blanks are stored as spaces so that EndDeclaration's
    // comparison also accepts a tab or line break after "xml". Bytes past the kept length are
    // dropped but still checked, and still count towards the tag bound.
    if (c == '?')
        state_ = State::DeclarationMark;
    else if (c == '<' || c == '>')
        Refuse("a malformed XML declaration");
    else if (declaration_.size() < AnswerCharacterForm::kKeptDeclarationBytes)
        declaration_ += IsBlank(c) ? ' ' : static_cast<char>(c);
}

// Only the XML declaration is no processing instruction; the encoding it may name is read as the
// runtime reads it.
void AnswerMarkupScanner::EndDeclaration()
{
    inTag_ = false;
    state_ = State::Prolog;
    // The blank is part of the match: it sets "xml version=..." apart from a target such as
    // "xml-stylesheet", which is refused.
    if (declaration_.compare(0, 4, "xml ") != 0)
        return Refuse("a processing instruction");
    characters_.Declare(declaration_);
}

void AnswerMarkupScanner::StepStartTag(unsigned char c)
{
    const bool quote = c == '"' || c == '\'';
    switch (state_)
    {
    case State::StartName:
        // EndsPart does more than test: when it returns true it has already moved the state, and
        // on ">" finished the tag. It must therefore run once per byte, and nothing may touch the
        // state after it.
        if (!EndsPart(c) && !IsNameByte(c))
            Refuse("a character that no name holds");
        return;
    case State::InTag:
        if (EndsPart(c))
            return;
        if (quote)
            Refuse("a quote in an attribute's name");
        else if (!IsNameStart(c))
            Refuse("a character that no name holds");
        else
            BeginAttributeName(c);
        return;
    // The name ends at the first "=" or blank, so EndAttributeName runs once for each attribute,
    // even for one written as a = "1". Names that agree in their first 1023 bytes are one name to
    // the list.
    case State::AttributeName:
        if (c == '=' || IsBlank(c))
        {
            EndAttributeName();
            state_ = c == '=' ? State::AfterEquals : State::AfterAttributeName;
        }
        else if (c == '>' || c == '/')
            Refuse("an attribute without a value");
        else if (quote)
            Refuse("a quote in an attribute's name");
        else if (!IsNameByte(c))
            Refuse("a character that no name holds");
        else if (name_.size() < kKeptNameBytes)
            name_ += static_cast<char>(c);
        return;
    case State::AfterAttributeName:
        if (c == '=')
            state_ = State::AfterEquals;
        else if (!IsBlank(c))
            Refuse("an attribute without a value");
        return;
    case State::AfterEquals:
        if (quote)
        {
            quote_ = c;
            state_ = State::Value;
        }
        else if (!IsBlank(c))
            Refuse("an attribute value without quotes");
        return;
    case State::Value:
        // Only the kind of quote that opened the value closes it; the other kind is content, as in
        // "it's".
        if (c == quote_)
            state_ = State::AfterValue;
        else if (c == '<')
            Refuse("\"<\" in an attribute value");
        else if (c == '&')
        {
            referenceFrom_ = State::Value;
            state_ = State::Reference;
            step_ = 0;
        }
        return;
    case State::AfterValue:
        if (!EndsPart(c))
            Refuse("attributes not set apart by blanks");
        return;
    case State::EmptySlash:
        if (c != '>')
            return Refuse("a \"/\" in a tag that does not end it");
        EndStartTag(true);
        return;
    default:
        return;
    }
}

// After the tag's name or an attribute's value: a blank before the next attribute, or the tag's end
// (an empty element's with "/"); false for any other byte.
bool AnswerMarkupScanner::EndsPart(unsigned char c)
{
    if (IsBlank(c))
        state_ = State::InTag;
    else if (c == '>')
        EndStartTag(false);
    else if (c == '/')
        state_ = State::EmptySlash;
    else
        return false;
    return true;
}

void AnswerMarkupScanner::BeginAttributeName(unsigned char c)
{
    state_ = State::AttributeName;
    name_.assign(1, static_cast<char>(c));
    // Counts attributes as written, a repeated name each time. With a bound of 256 the 257th
    // breaks it at its first byte, before its name is looked up.
    if (++attributes_ > bounds_.attributes)
        breach_ = Breach::Attributes;
}

// The runtime looks a name up from the head of its list, and adds a new one at its end.
void AnswerMarkupScanner::EndAttributeName()
{
    const auto name = std::find(names_.begin(), names_.end(), name_);
    // A hit costs its position counted from 1, a miss the whole list. With a, b and c listed, b
    // costs 2; d costs 3 and is then appended, so the next miss in this tag costs 4.
    Look(name != names_.end() ? static_cast<std::size_t>(name - names_.begin()) + 1 : names_.size());
    if (name != names_.end())
    {
        namedInTag_[static_cast<std::size_t>(name - names_.begin())] = true;
        return;
    }
    names_.push_back(name_);
    namedInTag_.push_back(true);
}

// Once a start tag is read the runtime walks its list again, to take what the attributes say; the
// client then lets it keep only this tag's names, in the order of the list.
void AnswerMarkupScanner::KeepTagNames()
{
    // Counted before the list is shortened, so names this tag has added are included.
    Look(names_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (namedInTag_[i])
            names_[kept++] = std::move(names_[i]);
    names_.resize(kept);
}

void AnswerMarkupScanner::Look(std::size_t steps)
{
    lookups_ += steps;
    // lookups_ runs on through the whole message and is not reset at a tag. An earlier breach is
    // kept: BeginTag may have set one just before StepLt calls this.
    if (lookups_ > bounds_.nameLookups && breach_ == Breach::None)
        breach_ = Breach::NameLookups;
}

void AnswerMarkupScanner::EndStartTag(bool empty)
{
    inTag_ = false;
    KeepTagNames();
    if (!empty)
    {
        ++depth_;
        state_ = State::Text;
        return;
    }
    // An empty element never raises depth_, so at depth 0 it was the root itself, and "<a/>" ends
    // the reading.
    state_ = depth_ == 0 ? State::AfterRoot : State::Text;
}

void AnswerMarkupScanner::StepEndTag(unsigned char c)
{
    if (state_ == State::EndName)
    {
        // StepLt zeroed step_, so this marks the first byte after "</". Requiring a name start
        // there refuses "</>" and a blank before the name.
        const bool first = step_++ == 0;
        if (c == '>' && !first)
            EndEndTag();
        else if (IsBlank(c) && !first)
            state_ = State::AfterEndName;
        else if (first ? !IsNameStart(c) : !IsNameByte(c))
            Refuse("a character that no name holds");
        return;
    }
    if (c == '>')
        EndEndTag();
    else if (!IsBlank(c))
        Refuse("a character that no name holds");
}

void AnswerMarkupScanner::EndEndTag()
{
    inTag_ = false;
    --depth_;
    state_ = depth_ == 0 ? State::AfterRoot : State::Text;
}

void AnswerMarkupScanner::StepReference(unsigned char c)
{
    // Within an attribute value the bytes already count as the tag's, so only a reference in a
    // text adds to text_.
    if (referenceFrom_ == State::Text)
        CountText(1);
    // Needs at least one byte after the ampersand: "&;" falls through and is refused, as ";" is no
    // reference byte.
    if (c == ';' && step_ > 0)
    {
        state_ = referenceFrom_;
        return;
    }
    if (!IsReferenceByte(c))
        Refuse("an ampersand that begins no reference");
    else if (++step_ == 1)
        namedReference_ = c != '#';
    // A longer character reference is written as the runtime reads its character
    // (AnswerCharacterReferences); a longer name is none of XML's.
    else if (step_ > kLongestReference && namedReference_)
        Refuse("a named reference of more than six characters between \"&\" and \";\", which this client "
               "does not read whole");
}

void AnswerMarkupScanner::CountText(std::size_t bytes)
{
    text_ += bytes;
    if (text_ > bounds_.textBytes)
        breach_ = Breach::Text;
}

void AnswerMarkupScanner::Refuse(const char* what)
{
    // CountText may have broken the text bound on this very byte, as in StepReference; the breach
    // set first is the one reported.
    if (breach_ != Breach::None)
        return;
    breach_ = Breach::Markup;
    // Only the pointer is kept, so the words passed in must outlive the scanner, as string
    // literals do.
    unreadable_ = what;
}
