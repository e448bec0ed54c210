#pragma once
// Users: name and id and the user icon; no menu.

#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemUser.h"

class TarvoItemDisplayUser : public TarvoTableDisplay<TarvoItemUser>
{
public:
    const juce::Path& GetIcon(const TarvoItem* item) const override;

protected:
    std::span<const Column> Columns() const override;
};
