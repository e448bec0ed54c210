/*
 * Builds the file name character by character, so that "a/b" becomes "a_b", then measures the
 * result as UTF-8.
 */
#include "common/SafePathComponent.h"

#include "common/TextConversions.h"

std::optional<std::wstring> MakeSafePathComponent(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return std::nullopt;
    std::wstring safe;
    safe.reserve(name.size());
    for (wchar_t c : name)
    {
        if (c == L'\0')
            return std::nullopt;
        const bool control = c < 0x20 || c == 0x7F;
        safe.push_back(c == L'/' || c == L'\\' || control ? L'_' : c);
    }
    try
    {
        // The limit counts encoded bytes, not characters: 128 letters of two bytes each make 256
        // and are refused.
        if (WideToUtf8(safe).size() > 255)
            return std::nullopt;
    }
    catch (const std::exception&)
    {
        return std::nullopt; // not representable as a file name
    }
    return safe;
}
