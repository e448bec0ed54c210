/*
 * Tracks an answer's encoding and checks its bytes one at a time. Declare picks Latin or UTF-8,
 * and Read then judges each byte by that choice and by the bytes before it, so bytes must come in
 * order, without gaps.
 */
#include "soap/access/AnswerCharacterForm.h"

#include "soap/access/SoapRuntimePattern.h"

void AnswerCharacterForm::Declare(const std::string& declaration)
{
    // " encoding=" is ten bytes long and the value is read from the eleventh on; the size check
    // keeps that within the text or at its terminating null.
    const std::size_t at = declaration.find(" encoding=");
    if (declaration.compare(0, 4, "xml ") != 0 || at == std::string::npos || at + 10 >= declaration.size())
        return;
    // The value begins a byte after "=", whatever that byte is.
    const char* name = declaration.c_str() + at + 11;
    if (MatchesRuntimePattern(name, "iso-8859-*") || MatchesRuntimePattern(name, "latin*"))
        latin_ = true;
    else if (MatchesRuntimePattern(name, "utf-8*"))
        latin_ = false;
}

const char* AnswerCharacterForm::Read(unsigned char c)
{
    const unsigned char previous = previous_;
    previous_ = c;
    if (latin_)
        return previous == 0xEF && c == 0xBB ? "bytes that read as a byte order mark" : nullptr;
    // E2 82 AC owes two bytes, then one, then none; E2 followed by "<" (3C) is refused, as 3C
    // lacks the top bits 10.
    if (continuation_ > 0)
    {
        --continuation_;
        return (c & 0xC0) != 0x80 ? "bytes that are not UTF-8" : nullptr;
    }
    if (c < 0x80)
        return nullptr;
    if (c >= 0xC2 && c <= 0xDF)
        continuation_ = 1;
    else if (c >= 0xE0 && c <= 0xEF)
        continuation_ = 2;
    else if (c >= 0xF0 && c <= 0xF4)
        continuation_ = 3;
    else
        return "bytes that are not UTF-8";
    return nullptr;
}
