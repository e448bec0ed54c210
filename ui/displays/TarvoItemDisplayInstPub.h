#pragma once
// Publication instances: name, id, stage name and identity code, with their icon; a drag with a
// description of its own (no list accepts it) and a page-progress painter nothing calls yet.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemPubInstance.h"

class TarvoItemDisplayInstPub
    : public TarvoActionMenuDisplay<TarvoMenuActionInstPub, TarvoTableDisplay<TarvoItemPubInstance>>
{
public:
    static constexpr const char* kDragDescription = "InstPub_NorlaItemsList";

    const juce::Path& GetIcon(const TarvoItem* item) const override;
    int GetColumnWidth(int column, int32_t subType) const override { return column == 0 ? 200 : 0; }
    juce::String GetDragDescription(TarvoItemsListContext& list) const override;
    void PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y, int width,
                         int height) const override;
    bool HasCustomCell() const override { return true; }

protected:
    std::span<const Column> Columns() const override;
};
