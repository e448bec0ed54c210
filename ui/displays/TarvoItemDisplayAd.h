#pragma once
// Advertisements: eleven fixed columns, then one per advertisement field defined for the
// workflow the list's sub-type names; a drag with a description of its own (no list accepts
// it); a menu action without entries.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemPublicity.h"

class TarvoItemDisplayAd
    : public TarvoActionMenuDisplay<TarvoMenuActionPublicity, TarvoTableDisplay<TarvoItemPublicity>>
{
public:
    static constexpr const char* kDragDescription = "publicity_NorlaItemsList";
    static constexpr int kFixedColumns = 11;

    int GetColumnCount(int32_t subType) const override;
    juce::String GetCellText(const TarvoItem* item, int column) const override;
    juce::String GetColumnTitle(int column, int32_t subType) const override;
    int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const override;
    int GetColumnWidth(int column, int32_t subType) const override;
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    int GetKeyColumn() const override { return 1; }

protected:
    std::span<const Column> Columns() const override;
};
