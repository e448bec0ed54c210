#pragma once
// A strategy whose columns are one fixed table: per column its title, initial width, cell text
// and comparison, read only for items of the strategy's own item class. The per-kind strategies
// give their table and override what else differs; titles are translated once, at first use.

#include "ui/displays/TarvoItemDisplay.h"

#include "ui/displays/TarvoDisplayText.h"
#include "ui/items/TarvoItem.h"

#include <cstdint>
#include <span>
#include <vector>

template <class ItemT>
struct TarvoDisplayColumn
{
    const wchar_t* title;
    int width;
    juce::String (*cell)(const ItemT& item);
    // Null when the column gives sort values instead.
    int32_t (*compare)(const ItemT& a, const ItemT& b);
    TarvoSortValue (*sortValue)(const ItemT& item) = nullptr;
};

template <class ItemT>
class TarvoTableDisplay : public TarvoItemDisplay
{
public:
    using Column = TarvoDisplayColumn<ItemT>;

    int GetColumnCount(int32_t subType) const override { return static_cast<int>(Columns().size()); }
    juce::String GetColumnTitle(int column, int32_t subType) const override
    {
        const std::vector<juce::String>& titles = Titles();
        return column >= 0 && column < static_cast<int>(titles.size()) ? titles[column] : juce::String();
    }
    int GetColumnWidth(int column, int32_t subType) const override
    {
        const Column* found = At(column);
        return found != nullptr ? found->width : 0;
    }
    juce::String GetCellText(const TarvoItem* item, int column) const override
    {
        const ItemT* own = Own(item);
        const Column* found = At(column);
        return own != nullptr && found != nullptr ? found->cell(*own) : juce::String();
    }
    int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const override
    {
        const ItemT* first = Own(a);
        const ItemT* second = Own(b);
        const Column* found = At(column);
        if (first == nullptr || second == nullptr || found == nullptr)
            return 0;
        return found->sortValue != nullptr
                   ? TarvoSortValue::Compare(found->sortValue(*first), found->sortValue(*second))
                   : found->compare(*first, *second);
    }
    std::optional<TarvoSortValue> GetSortValue(const TarvoItem* item, int column) const override
    {
        const Column* found = At(column);
        if (found == nullptr || found->sortValue == nullptr)
            return std::nullopt;
        const ItemT* own = Own(item);
        return own != nullptr ? found->sortValue(*own) : TarvoSortValue{};
    }

    // The item as the strategy's own class; null for another kind.
    static const ItemT* Own(const TarvoItem* item)
    {
        return item != nullptr && item->GetType() == ItemT::kKind ? dynamic_cast<const ItemT*>(item)
                                                                  : nullptr;
    }

protected:
    virtual std::span<const Column> Columns() const = 0;

    const Column* At(int column) const
    {
        const std::span<const Column> columns = Columns();
        return column >= 0 && column < static_cast<int>(columns.size()) ? &columns[column] : nullptr;
    }

private:
    // One table per strategy class, built by the first title asked for.
    const std::vector<juce::String>& Titles() const
    {
        static const std::vector<juce::String> titles = [this]
        {
            std::vector<juce::String> translated;
            for (const Column& column : Columns())
                translated.emplace_back(TranslateText(column.title).c_str());
            return translated;
        }();
        return titles;
    }
};
