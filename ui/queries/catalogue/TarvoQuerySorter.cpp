/*
 * Orders query names by their lower-cased characters, one at a time, and then by length.
 */
#include "ui/queries/catalogue/TarvoQuerySorter.h"

#include <algorithm>
#include <cwctype>

bool TarvoQuerySorter::Less(const std::wstring& a, const std::wstring& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y)
            return x < y;
    }
    // With one name a prefix of the other, the shorter goes first: "Ab" precedes "abc" since 2 <
    // 3.
    return a.size() < b.size();
}

void TarvoQuerySorter::Sort()
{
    std::sort(entries_.begin(), entries_.end(),
              [](const auto& a, const auto& b) { return Less(a.first, b.first); });
}
