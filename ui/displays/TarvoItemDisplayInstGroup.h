#pragma once
// Instance groups: name, wanted dates, stage, template flag and id, with their icon; a menu
// action without entries.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemInstanceGroup.h"

class TarvoItemDisplayInstGroup
    : public TarvoActionMenuDisplay<TarvoMenuActionGroupInst, TarvoTableDisplay<TarvoItemInstanceGroup>>
{
public:
    const juce::Path& GetIcon(const TarvoItem* item) const override;
    int GetKeyColumn() const override { return 1; }
    bool GetKeyFlag() const override { return true; }

protected:
    std::span<const Column> Columns() const override;
};
