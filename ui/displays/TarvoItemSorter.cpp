#include "ui/displays/TarvoItemSorter.h"

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/displays/TarvoNaturalKeys.h"
#include "ui/items/TarvoItem.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

bool TarvoItemSorter::Precedes(const TarvoItem* a, const TarvoItem* b) const
{
    TarvoItemDisplay* display = TarvoItemDisplay::ForType(a->GetType());
    if (display == nullptr)
        return false;
    for (const TarvoSortKey& key : keys_)
    {
        const int32_t result = display->Compare(a, b, key.column);
        if (result != 0)
            return key.IsAscending() ? result < 0 : result > 0;
    }
    return false;
}

namespace
{
// Replaces the texts of key `k` by their ranks: a list holds the same text many times (stages,
// types, holders), so each distinct text gets its natural-order key once and the keys are sorted.
void RankTexts(std::vector<TarvoSortValue>& values, std::size_t keyCount, std::size_t k)
{
    const std::size_t rows = values.size() / keyCount;
    for (std::size_t at = k; at < values.size(); at += keyCount)
        if (values[at].kind != TarvoSortValue::Kind::Text)
            return;
    // The distinct texts, found through an open-addressing table of their positions (+1; 0 is a
    // free slot) with room for twice the rows.
    std::size_t capacity = 16;
    while (capacity < 2 * rows)
        capacity *= 2;
    std::vector<std::size_t> slots(capacity, 0);
    std::vector<const std::wstring*> distinct;
    std::vector<std::size_t> distinctOfRow;
    distinctOfRow.reserve(rows);
    const std::hash<std::wstring_view> hash;
    for (std::size_t at = k; at < values.size(); at += keyCount)
    {
        const std::wstring& text = values[at].text;
        std::size_t slot = hash(text) & (capacity - 1);
        while (slots[slot] != 0 && *distinct[slots[slot] - 1] != text)
            slot = (slot + 1) & (capacity - 1);
        if (slots[slot] == 0)
        {
            distinct.push_back(&text);
            slots[slot] = distinct.size();
        }
        distinctOfRow.push_back(slots[slot] - 1);
    }
    // Each distinct text as the strategy's comparison reads it, then its key.
    const TarvoNaturalKeys natural;
    std::vector<std::string> keys;
    keys.reserve(distinct.size());
    for (const std::wstring* text : distinct)
        keys.push_back(natural.KeyOf(juce::String(text->c_str())));
    std::vector<std::size_t> order(distinct.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // Texts that compare equal share a rank.
    std::vector<int64_t> rankOf(distinct.size());
    int64_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (i > 0 && keys[order[i - 1]] != keys[order[i]])
            ++rank;
        rankOf[order[i]] = rank;
    }
    for (std::size_t at = k, row = 0; at < values.size(); at += keyCount, ++row)
        values[at] = TarvoSortValue::Number(rankOf[distinctOfRow[row]]);
}
} // namespace

void TarvoItemSorter::Sort(std::vector<TarvoItem*>& items) const
{
    if (items.empty())
        return;
    // Row by row, each key's value; none when a column has no values or the kinds are mixed
    // (each comparison then asks the strategy of its first item's kind).
    const int32_t kind = items.front()->GetType();
    const TarvoItemDisplay* display = TarvoItemDisplay::ForType(kind);
    const std::size_t keyCount = keys_.size();
    std::vector<TarvoSortValue> values;
    values.reserve(items.size() * keyCount);
    for (const TarvoItem* item : items)
        for (const TarvoSortKey& key : keys_)
        {
            std::optional<TarvoSortValue> value;
            if (display != nullptr && item->GetType() == kind)
                value = display->GetSortValue(item, key.column);
            if (!value)
            {
                std::stable_sort(items.begin(), items.end(), *this);
                return;
            }
            values.push_back(std::move(*value));
        }
    for (std::size_t k = 0; k < keyCount; ++k)
        RankTexts(values, keyCount, k);
    std::vector<std::size_t> rows(items.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         for (std::size_t k = 0; k < keyCount; ++k)
                         {
                             const int32_t result =
                                 TarvoSortValue::Compare(values[a * keyCount + k], values[b * keyCount + k]);
                             if (result != 0)
                                 return keys_[k].IsAscending() ? result < 0 : result > 0;
                         }
                         return false;
                     });
    std::vector<TarvoItem*> sorted;
    sorted.reserve(items.size());
    for (const std::size_t row : rows)
        sorted.push_back(items[row]);
    items = std::move(sorted);
}
