#pragma once
// Server libraries: name, id, version and holder, with the default icon and the library menu
// (check out, check in, undo, delete).

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionLibrary.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemLibrary.h"

class TarvoItemDisplayLibrary
    : public TarvoActionMenuDisplay<TarvoMenuActionLibrary, TarvoTableDisplay<TarvoItemLibrary>>
{
public:
    int GetColumnWidth(int column, int32_t subType) const override;

protected:
    std::span<const Column> Columns() const override;
};
