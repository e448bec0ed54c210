#include "soap/access/AnswerCharacterReferences.h"

#include "soap/access/AnswerCharacterForm.h"

#include <stdsoap2.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace
{
// The most characters between "&" and ";" the runtime reads whole.
constexpr std::size_t kReadWhole = 6;
// Any number past U+10FFFF stays here, however many digits follow.
constexpr unsigned long kBeyond = 0x110000;
// Longer than any attribute's name or type this client reads.
constexpr std::size_t kLongestName = 64;
// A short reference's bytes, ";" aside, are never more.
constexpr std::size_t kShortReferenceBytes = kReadWhole + 1;

const char* const kUnreadable =
    "a character reference that XML does not read (one without digits, with other "
    "characters among its digits, or with an upper-case X)";
const char* const kNotACharacter =
    "a character reference to a character that XML does not allow (a NUL or another control character, a "
    "surrogate, U+FFFE, U+FFFF, or U+110000 and past it)";
const char* const kPastLatin =
    "a character reference of more than six characters between \"&\" and \";\" to a character past U+00FF "
    "outside a string, or past U+FFFFF, in an answer declared ISO-8859 or Latin, which this client does not "
    "read whole";
const char* const kNoRoom =
    "a character reference where this client has no room to hand it to the runtime whole";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether XML allows the character, as it is or as a reference.
bool IsXmlCharacter(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x800)
        out += static_cast<char>(0xC0 | (c >> 6));
    else
    {
        if (c < 0x10000)
            out += static_cast<char>(0xE0 | (c >> 12));
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Whether the runtime has inflated the last of a compressed answer: it asks for no piece after it.
bool LastPieceInflated(const struct soap* context)
{
    if ((context->mode & SOAP_ENC_ZLIB) == 0 || context->d_stream == nullptr)
        return false;
    return static_cast<const z_stream*>(context->d_stream)->next_out == Z_NULL;
}
} // namespace

void AnswerCharacterReferences::Read(const char* run, std::size_t length, std::size_t offset)
{
    // A reference cut before this run goes on at its head.
    const bool continued = state_ == State::Reference;
    if (continued)
        referenceAt_ = offset;
    for (std::size_t i = 0; i < length && state_ != State::AfterRoot; ++i)
    {
        // Most of an answer is text, of which only "<" and "&" are read here.
        while (state_ == State::Text && i < length && run[i] != '<' && run[i] != '&')
            ++i;
        if (i < length)
            Step(run[i], offset + i);
    }
    if (state_ != State::Reference || (continued && length == 0))
        return;
    // A reference the run cuts: the runtime, which reads every byte it is handed, passes over its
    // bytes here as a section ("<!" and blanks, up to the ">" written where the reference ends),
    // and its character follows that ">".
    std::string section(offset + length - referenceAt_, ' ');
    if (!referenceCut_)
    {
        section[0] = '<';
        if (section.size() > 1)
            section[1] = '!';
        bangOwed_ = section.size() == 1;
    }
    else if (bangOwed_)
    {
        section[0] = '!';
        bangOwed_ = false;
    }
    edits_.push_back({referenceAt_, offset + length, std::move(section)});
    referenceCut_ = true;
}

void AnswerCharacterReferences::BeginReference(State from, std::size_t at)
{
    referenceFrom_ = from;
    state_ = State::Reference;
    referenceAt_ = at;
    referenceCut_ = false;
    bangOwed_ = false;
    reference_ = "&";
    referenceChars_ = 0;
    numeric_ = hex_ = upperX_ = digits_ = otherChars_ = false;
    value_ = 0;
}

void AnswerCharacterReferences::Step(char c, std::size_t at)
{
    switch (state_)
    {
    case State::Start:
    case State::Text:
        if (c == '<')
            state_ = State::Lt;
        else if (c == '&' && state_ == State::Text)
            BeginReference(State::Text, at);
        return;
    case State::Lt:
        if (c == '!')
            state_ = State::Bang;
        else if (c == '?')
        {
            state_ = State::Declaration;
            declaration_.clear();
            declarationRead_ = false;
            mark_.clear();
        }
        else
        {
            state_ = State::Tag;
            endTag_ = c == '/';
            slash_ = false;
            attribute_.clear();
            typedString_ = false;
        }
        return;
    case State::Bang:
        state_ = c == '[' ? State::Cdata : State::Comment;
        mark_.clear();
        return;
    case State::Comment:
    case State::Cdata:
    case State::Declaration:
    {
        const char* end = state_ == State::Comment ? "-->" : state_ == State::Cdata ? "]]>" : "?>";
        if (state_ == State::Declaration && c == '?')
            declarationRead_ = true;
        if (state_ == State::Declaration && !declarationRead_ &&
            declaration_.size() < AnswerCharacterForm::kKeptDeclarationBytes)
            declaration_ += IsBlank(c) ? ' ' : c;
        mark_ += c;
        if (mark_.size() > std::strlen(end))
            mark_.erase(0, 1);
        if (mark_ != end)
            return;
        if (state_ == State::Declaration)
        {
            AnswerCharacterForm form;
            form.Declare(declaration_);
            latin_ = form.IsLatin();
        }
        state_ = depth_ > 0 ? State::Text : State::Start;
        return;
    }
    case State::Tag:
    case State::Value:
        if (state_ == State::Value)
        {
            if (c == quote_)
            {
                state_ = State::Tag;
                // The element's type: a string's value the runtime reads as wide characters.
                if (readingType_)
                    typedString_ = type_ == "string" || (type_.size() > 7 && type_.ends_with(":string"));
                attribute_.clear();
            }
            else if (c == '&')
                BeginReference(State::Value, at);
            else if (readingType_ && type_.size() < kLongestName)
                type_ += c;
            return;
        }
        StepTag(c);
        return;
    case State::Reference:
        StepReference(c, at);
        return;
    case State::AfterRoot:
        return;
    }
}

void AnswerCharacterReferences::StepTag(char c)
{
    if (c == '"' || c == '\'')
    {
        quote_ = c;
        state_ = State::Value;
        slash_ = false;
        readingType_ = attribute_ == "type" || (attribute_.size() > 5 && attribute_.ends_with(":type"));
        type_.clear();
        return;
    }
    if (c != '>')
    {
        slash_ = c == '/';
        if (IsBlank(c))
            attribute_.clear();
        else if (c != '=' && attribute_.size() < kLongestName)
            attribute_ += c;
        return;
    }
    if (endTag_)
    {
        depth_ = depth_ > 0 ? depth_ - 1 : 0;
        if (!stringValues_.empty())
            stringValues_.pop_back();
    }
    else if (!slash_)
    {
        ++depth_;
        stringValues_.push_back(typedString_);
    }
    state_ = depth_ > 0 ? State::Text : State::AfterRoot;
}

void AnswerCharacterReferences::StepReference(char c, std::size_t at)
{
    if (c == ';' && referenceChars_ > 0)
    {
        EndReference(at);
        state_ = referenceFrom_;
        return;
    }
    const bool digit = (c >= '0' && c <= '9') || (hex_ && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    const bool referenceByte =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
    if (!referenceByte)
    {
        // No reference: the markup scanner refuses the ampersand.
        state_ = referenceFrom_;
        return;
    }
    if (reference_.size() < kShortReferenceBytes)
        reference_ += c;
    ++referenceChars_;
    if (referenceChars_ == 1)
        numeric_ = c == '#';
    else if (numeric_ && referenceChars_ == 2 && (c == 'x' || c == 'X'))
    {
        hex_ = true;
        upperX_ = c == 'X';
    }
    else if (numeric_ && digit)
    {
        digits_ = true;
        const unsigned long d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value_ = std::min(value_ * (hex_ ? 16 : 10) + d, kBeyond);
    }
    else if (numeric_)
        otherChars_ = true;
}

void AnswerCharacterReferences::EndReference(std::size_t at)
{
    std::string form;
    if (referenceChars_ <= kReadWhole)
        form = reference_ + ";"; // the runtime reads it whole, as it was written
    else if (!numeric_ || !RuntimeForm(form))
        return; // a longer named reference the markup scanner refuses, or refused here
    if (!referenceCut_)
    {
        if (referenceChars_ > kReadWhole)
            edits_.push_back({referenceAt_, at + 1, std::move(form)});
        return;
    }
    // Cut: the section its bytes were made ends here, and its character follows.
    edits_.push_back({referenceAt_, at + 1, (bangOwed_ ? "!>" : ">") + form});
    bangOwed_ = false;
}

bool AnswerCharacterReferences::RuntimeForm(std::string& form)
{
    if (upperX_ || !digits_ || otherChars_)
    {
        Refuse(kUnreadable);
        return false;
    }
    if (!IsXmlCharacter(value_))
    {
        Refuse(kNotACharacter);
        return false;
    }
    if (value_ < 0x80 || (latin_ && value_ <= 0xFF))
    {
        form = "&#" + std::to_string(value_) + ";";
        return true;
    }
    if (latin_)
    {
        // Only a reference the runtime reads whole names the character, and only a string's value
        // reads it as more than its low byte; past U+FFFF its hexadecimal digits fill the seven
        // characters the runtime reads, with no ";" after them.
        const bool string = referenceFrom_ == State::Text && !stringValues_.empty() && stringValues_.back();
        if (!string || value_ > 0xFFFFF)
        {
            Refuse(kPastLatin);
            return false;
        }
        form = fmt::format("&#x{:X}", value_) + (value_ <= 0xFFFF ? ";" : "");
        return true;
    }
    AppendUtf8(form, value_);
    return true;
}

void AnswerCharacterReferences::Refuse(const char* words)
{
    if (words_ == nullptr)
        words_ = words;
}

const char* AnswerCharacterReferences::Rewrite(struct soap* context, char* piece, std::size_t length)
{
    if (words_ != nullptr || (edits_.empty() && carried_.empty()))
    {
        edits_.clear();
        return words_;
    }
    // The runtime reads the piece from its buffer, to the end of what the buffer holds.
    if (piece != context->buf + context->bufidx || piece + length != context->buf + context->buflen)
    {
        Refuse(kNoRoom);
        edits_.clear();
        return words_;
    }
    std::string out = std::move(carried_);
    carried_.clear();
    std::size_t at = 0;
    for (const Edit& edit : edits_)
    {
        out.append(piece + at, edit.from - at);
        out += edit.bytes;
        at = edit.to;
    }
    out.append(piece + at, length - at);
    edits_.clear();
    Place(context, piece, length, out);
    return words_;
}

// The piece is the last of what the runtime holds in its buffer, read from its head: [bufidx,
// buflen). After it may come only what the runtime reads next from the same buffer: the next chunks
// of a chunked answer (up to chunkbuflen) or the DIME records after a record the runtime has ended
// early (up to dime.buflen). The rewritten piece takes its place from its head, what follows moves
// with its end, and the runtime's marks of where those end move with it. The runtime counts no
// piece's bytes by these marks but the part of a DIME record still to come (dime.chunksize), which
// moves by as much; its count of bytes read (soap_tell), from which it finds the records after the
// envelope's, stays that of the wire: for a byte past the changes, both the end and the byte moved.
void AnswerCharacterReferences::Place(struct soap* context, char* piece, std::size_t length,
                                      const std::string& out)
{
    char* const buffer = context->buf;
    const std::size_t start = static_cast<std::size_t>(piece - buffer);
    const std::size_t end = start + length;
    const bool chunked = (context->mode & SOAP_IO) == SOAP_IO_CHUNK;
    std::size_t contentEnd = end;
    if (chunked && context->chunkbuflen > contentEnd)
        contentEnd = context->chunkbuflen;
    if (context->dime.buflen > contentEnd)
        contentEnd = context->dime.buflen;
    // An inflated piece may fill the buffer: what does not fit is owed to the next piece.
    const std::size_t capacity = sizeof context->buf - contentEnd + length;
    const std::size_t written = std::min(out.size(), capacity);
    std::memmove(buffer + start + written, buffer + end, contentEnd - end);
    std::memcpy(buffer + start, out.data(), written);
    carried_.assign(out, written, std::string::npos);
    const auto moved = [&](std::size_t mark) { return mark - end + start + written; };
    if (chunked && context->chunkbuflen >= end && context->chunkbuflen > 0)
        context->chunkbuflen = moved(context->chunkbuflen);
    if (context->dime.buflen >= end && context->dime.buflen > 0)
        context->dime.buflen = moved(context->dime.buflen);
    if (context->dime.chunksize > 0)
        context->dime.chunksize = context->dime.chunksize + written - length;
    context->bufidx = start;
    context->buflen = start + written;
    if (!settled_)
        unsettled_ += static_cast<long>(written) - static_cast<long>(length);
    if (!carried_.empty() && LastPieceInflated(context))
        Refuse(kNoRoom);
}

// The runtime counts what it reads of a DIME message from where the envelope's record begins, by
// what its buffer holds after the record's header: pieces rewritten before that count bytes that
// are not the wire's. It finds the records after the envelope's by that count.
void AnswerCharacterReferences::SettleCount(struct soap* context)
{
    if (settled_)
        return;
    settled_ = true;
    if ((context->mode & SOAP_ENC_DIME) != 0)
        context->count = static_cast<ULONG64>(static_cast<long long>(context->count) - unsettled_);
}
