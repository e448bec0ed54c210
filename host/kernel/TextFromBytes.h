#pragma once
// Text from bytes the host did not make: a file's, a library's message that quotes a file, a
// script's words. Every such byte becomes text here, and what is not well-formed (a stray or
// missing continuation byte, an overlong form, a surrogate, a value past U+10FFFF, half of a
// UTF-16 pair) becomes U+FFFD, one for each maximal ill-formed part as Unicode recommends; a user's
// text file that is not UTF-8 is Windows-1252 instead. JUCE's own readers of UTF-8 do not check:
// on such bytes they misread, and write past their copy.
// The host links nothing of the foundation, which has its own converter for the layers over it.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace host
{
// Well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing above U+10FFFF.
TARVO_HOST_API bool IsWellFormedUtf8(std::string_view bytes);

TARVO_HOST_API std::wstring WideFromUtf8(std::string_view bytes);
TARVO_HOST_API juce::String StringFromUtf8(std::string_view bytes);

// UTF-16 code units: each pair joined, a lone half of one replaced.
TARVO_HOST_API std::wstring WideFromUtf16(std::u16string_view units);
// UTF-16 as bytes (after their byte-order mark) in the order given; a unit cut short at the end
// is replaced too.
TARVO_HOST_API std::wstring WideFromUtf16Bytes(std::string_view bytes, bool bigEndian);

// Windows-1252, a character per byte: 0x80 to 0x9F through the code page's table, the five bytes
// it leaves undefined as the C1 controls of their value (as Windows reads them), the rest as
// Latin-1.
TARVO_HOST_API std::wstring WideFromWindows1252(std::string_view bytes);

// The text of a text file: UTF-8 (after its byte-order mark, if any), or UTF-16 after its mark;
// empty when the file cannot be read.
TARVO_HOST_API juce::String ReadTextFile(const juce::File& file);
// The text of a text file a user placed, as such files have always been read: UTF-16 after its
// mark; else UTF-8 (after its mark, if any) when it is well-formed; else Windows-1252, the text
// of a file that is not UTF-8 (a Windows editor's).
TARVO_HOST_API juce::String ReadUsersTextFile(const juce::File& file);
} // namespace host
