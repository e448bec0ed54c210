#pragma once
// Publications: name and id, the publication icon, a menu action without entries.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemPublication.h"

class TarvoItemDisplayPublication
    : public TarvoActionMenuDisplay<TarvoMenuActionPublications, TarvoTableDisplay<TarvoItemPublication>>
{
public:
    const juce::Path& GetIcon(const TarvoItem* item) const override;

protected:
    std::span<const Column> Columns() const override;
};
