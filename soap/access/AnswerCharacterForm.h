#pragma once
// How the SOAP runtime takes an answer's bytes as characters, and where that could read a
// delimiter as part of a character: UTF-8 unless the XML declaration names ISO-8859 or Latin, as
// the runtime reads the declaration (what it keeps of it). The runtime takes the bytes after a
// UTF-8 lead byte whatever they are, so each must continue it; in Latin-1 it reads byte by byte,
// but where it looks for an element it takes a UTF-8 byte order mark for one and reads UTF-8 from
// there on, so those bytes are refused too.

#include <cstddef>
#include <string>

class AnswerCharacterForm
{
public:
    // What the runtime keeps of the XML declaration, between "<?" and "?" (blanks as spaces).
    static constexpr std::size_t kKeptDeclarationBytes = 63;

    // The declaration's text, as far as it is kept: it may name the encoding.
    void Declare(const std::string& declaration);
    // Whether the runtime reads the answer as Latin-1, as the declaration has it.
    bool IsLatin() const { return latin_; }
    // Reads the next byte; the words of what was refused, or null.
    const char* Read(unsigned char c);

private:
    bool latin_ = false;
    std::size_t continuation_ = 0; // UTF-8 bytes still owed to the last lead byte
    unsigned char previous_ = 0;
};
