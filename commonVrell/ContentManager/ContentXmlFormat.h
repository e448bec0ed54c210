#pragma once
// The value formats and names of content XML that every reader relies on: references
// "<docid>_<uid>", decimals with six places, ":" in free text as "%3A", and the instruction
// names of the special characters of text.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <string>

namespace content_xml
{
std::wstring Reference(int32_t docId, host::UID uid);
// Every ":" as "%3A"; a "%" stays as it is, as the peers read it.
std::wstring EscapeColons(const std::wstring& text);
// Fixed notation with six decimals in the "C" locale, for example 72.000000.
std::wstring Decimal(double value);
const wchar_t* Boolean(bool value);

// Characters that are not written as text of their own: below U+0020, U+00AD, U+2001 to
// U+200B, U+E00B to U+E00F, U+FEFF and U+FFFC.
bool IsSpecialCharacter(char16_t c);
// Tab, line feed and paragraph end stay in the text even though they are special.
bool StaysInText(char16_t c);
// The instruction a special character is written as: its own name, or "UNKNOWNCHAR".
const char16_t* SpecialCharacterName(char16_t c);
// A paragraph end with a forced break of kind 1 to 5 is written as the break character
// U+E00A + kind; null for any other kind.
const char16_t* ForcedBreakName(int kind);
} // namespace content_xml
