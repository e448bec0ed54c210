#pragma once
// The display names of the server's operation codes, as shown in messages and logs.

#include <cstdint>
#include <string>

class SoapCommandNames
{
public:
    // Codes 0 to kCount - 1 have a slot; many are empty.
    static constexpr int kCount = 323;

    // The name of the code; the empty text for a code without one or outside the table.
    static const std::wstring& Lookup(int32_t code);
};
