// Names from outside become one safe path component, or are refused.
#include "common/SafePathComponent.h"

#include <gtest/gtest.h>

TEST(SafePathComponent, MakesOrRefuses)
{
    struct Case
    {
        std::wstring name;
        std::optional<std::wstring> safe;
    };
    // Each separator or control character becomes one underscore, so "../x" keeps its dots and
    // gives ".._x". The limit is 255 bytes of UTF-8, not characters: 128 two-byte letters make 256
    // and are refused. The explicit length 3 keeps the embedded null, where the literal alone
    // would end at "a".
    const std::vector<Case> cases = {
        {L"p1(00042).indd", L"p1(00042).indd"},
        {L"Página 3.pdf", L"Página 3.pdf"},
        {L"../x", L".._x"},
        {L"/etc/passwd", L"_etc_passwd"},
        {L"a\\b", L"a_b"},
        {L"tab\there\n", L"tab_here_"},
        {L"...", L"..."},
        {L"", std::nullopt},
        {L".", std::nullopt},
        {L"..", std::nullopt},
        {std::wstring(L"a\0b", 3), std::nullopt},
        {std::wstring(255, L'x'), std::wstring(255, L'x')},
        {std::wstring(256, L'x'), std::nullopt},
        {std::wstring(128, L'\u00e9'), std::nullopt}, // 256 bytes of UTF-8
        {std::wstring(1, static_cast<wchar_t>(0xD800)), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSafePathComponent(c.name), c.safe) << c.name.size();
}
