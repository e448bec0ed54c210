#pragma once
// The settings a PDF preset keeps, found in the text of its job options file. Each is the first
// match from the left of the pattern presets have always been read by, so every file reads as it
// did:
//   /CompressPages\s+(true|false)
//   /ColorImageResolution\s+(\d+)
//   /Description\s*<<([\s\S]*?)>>\s   and in that block, one after the other,
//   /(\w+)\s*(\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>)
// ("\s" one of the six ASCII blanks, "\w" an ASCII letter, digit or "_", "." any byte but a line
// end). They are matched by hand, in time and memory that grow with the text and never on the
// stack: std::regex recursed once per character and overflowed the stack on a description of some
// tens of kilobytes.

#include "host/kernel/HostTypes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace host
{
// One text of the description dictionary: its language key and the string as written, "(...)" or
// "<...>".
struct JobOptionsText
{
    std::string_view key;
    std::string_view string;
};

// Views into the text read.
struct JobOptionsFields
{
    std::optional<bool> compressPages;
    // The resolution's digits, all of them; empty when the text names none.
    std::string_view resolutionDigits;
    // The description's texts in order, up to the first English one ("ENU").
    std::vector<JobOptionsText> descriptions;
};

TARVO_HOST_API JobOptionsFields FindJobOptionsFields(std::string_view text);
} // namespace host
