#pragma once
// The (name, id) pairs of the query list, sorted case-insensitively by name before they go into
// a combo box.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TarvoQuerySorter
{
public:
    virtual ~TarvoQuerySorter() = default;

    void Add(const std::wstring& name, int32_t id) { entries_.emplace_back(name, id); }
    // By name, lower-cased with the current locale; names equal but for case keep no order.
    void Sort();
    const std::vector<std::pair<std::wstring, int32_t>>& GetEntries() const { return entries_; }

    static bool Less(const std::wstring& a, const std::wstring& b);

private:
    std::vector<std::pair<std::wstring, int32_t>> entries_;
};
