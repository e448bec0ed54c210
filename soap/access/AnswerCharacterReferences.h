#pragma once
// Writes the character references of a server's answer that the SOAP runtime would read only in
// part as it reads the same characters, in each decoded piece of the envelope before the runtime
// takes the piece in.
//
// The runtime reads at most seven characters after an ampersand, up to a ";": "&#x1F600;" it reads
// as the character and a ";", "&#x10FFFF;" as U+10FFF and "F;", "&#x000E9;" as an "é" and a ";".
// XML reads a reference whatever its length, leading zeros included; XML writers set to ASCII or
// ISO-8859-1 write characters past U+FFFF so. Such a reference (more than six characters between
// "&" and ";") is written here as its character's UTF-8, the form the text's other characters
// have, or, for a character of ASCII, as its decimal reference ("&#60;"), which the runtime reads
// whole and which keeps a "<" or a quote from being read as markup. Neither is ever longer than
// the reference. A number or a boolean the runtime reads as 8-bit text: UTF-8 there is no digit,
// so a character past U+00FF never reads as another number. In an answer declared ISO-8859 or
// Latin the runtime reads bytes as characters, and past U+00FF only a reference it reads whole
// names the character: such a reference is written so in the value of an element typed as a
// string (xsi:type), which the runtime reads as wide characters, up to U+FFFFF (seven characters
// after "&" and no ";"), and refused elsewhere, where the runtime would read its low byte alone
// (a number, a boolean, an attribute's value).
// Shorter references, which the runtime reads whole, are left as they are; a reference XML does
// not read (no digits, other characters among them, "&#X"), or of a character XML does not allow,
// is refused.
//
// References are read where the runtime reads them: in texts and quoted attribute values, not in
// tags, comments, CDATA sections or the XML declaration; the markup scanner (AnswerMarkupScanner)
// refuses what else the two could read apart. Reading ends with the root element.
//
// Pieces are rewritten in the runtime's buffer (Place). The runtime reads every byte of a piece it
// is handed, so no piece is emptied: a reference cut between pieces is written, where its bytes
// were, as a section the runtime passes over ("<!" and blanks, as it passes over one in a text or
// a value alike), closed where the reference ends by a ">" and followed by its character. That
// piece may so grow by a few bytes: the client reads the wire into all of the runtime's buffer but
// kRoom bytes (SoapAnswerLimits), and a piece decoded into the whole buffer (an inflated one)
// hands what does not fit on to the next piece; when the stream has none left, the answer is
// refused in words. Where the runtime counts a DIME record's bytes, the counts move with the
// bytes (Place, SettleCount).

#include <cstddef>
#include <string>
#include <vector>

struct soap;

class AnswerCharacterReferences
{
public:
    // What the wire is read into less of the runtime's buffer: room for a piece to grow.
    static constexpr std::size_t kRoom = 32;

    // Reads a run of the envelope's bytes, `offset` bytes into the piece being read.
    void Read(const char* run, std::size_t length, std::size_t offset);
    // Writes the piece read (`length` bytes at `piece`, the end of what the runtime holds in its
    // buffer) with its references rewritten, and sets where the runtime reads it. The words of a
    // refusal, or null.
    const char* Rewrite(struct soap* context, char* piece, std::size_t length);
    // At the first element: the runtime has counted the bytes a DIME record holds from its buffer.
    void SettleCount(struct soap* context);

private:
    enum class State
    {
        Start, // before anything but blanks: the XML declaration may come
        Text,
        Lt,
        Bang,
        Comment,
        Cdata,
        Declaration,
        Tag,
        Value,
        Reference,
        AfterRoot,
    };

    // Bytes [from, to) of the piece become `bytes`.
    struct Edit
    {
        std::size_t from;
        std::size_t to;
        std::string bytes;
    };

    void Step(char c, std::size_t at);
    void BeginReference(State from, std::size_t at);
    void StepTag(char c);
    void StepReference(char c, std::size_t at);
    // The reference just ended at `at` (its ";"): its edit, if the runtime would read it otherwise.
    void EndReference(std::size_t at);
    // How the runtime is to read the reference's character; false once refused.
    bool RuntimeForm(std::string& form);
    void Refuse(const char* words);
    void Place(struct soap* context, char* piece, std::size_t length, const std::string& out);

    State state_ = State::Start;
    State referenceFrom_ = State::Text;
    char quote_ = '"';
    std::size_t depth_ = 0;
    bool endTag_ = false;
    bool slash_ = false; // the last byte of a tag, outside its values, was "/"
    std::string mark_;   // the last bytes of a comment, CDATA section or declaration
    // Of the start tag being read: the name of the attribute being read, whether its value is the
    // element's type and that type, whether the type is a string; of each open element, whether
    // its type is a string.
    std::string attribute_;
    bool readingType_ = false;
    std::string type_;
    bool typedString_ = false;
    std::vector<bool> stringValues_;
    std::string declaration_;
    bool declarationRead_ = false; // its "?" came
    bool latin_ = false;
    // The reference being read: where its bytes in this piece begin (its "&", or the head of the
    // run it goes on in), whether a run cut it, its bytes as far as a short one's go, the
    // characters after "&", and its value.
    std::size_t referenceAt_ = 0;
    bool referenceCut_ = false;
    bool bangOwed_ = false; // the section its bytes were made has only its "<" yet
    std::string reference_;
    std::size_t referenceChars_ = 0;
    bool numeric_ = false;
    bool hex_ = false;
    bool upperX_ = false;
    bool digits_ = false;
    bool otherChars_ = false;
    unsigned long value_ = 0;
    // Of the piece being read: its edits; the first refusal.
    std::vector<Edit> edits_;
    const char* words_ = nullptr;
    // What of the last piece's output is owed before the next piece.
    std::string carried_;
    // How many bytes the pieces before the first element grew by (less than none: shrank).
    long unsettled_ = 0;
    bool settled_ = false;
};
