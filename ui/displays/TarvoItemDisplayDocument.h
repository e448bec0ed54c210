#pragma once
// Server documents: name, id, version and whether checked out, with the default icon and the
// check-out menu.

#include "ui/displays/TarvoActionMenuDisplay.h"
#include "ui/displays/TarvoMenuActionDocument.h"
#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemDocument.h"

class TarvoItemDisplayDocument
    : public TarvoActionMenuDisplay<TarvoMenuActionDocument, TarvoTableDisplay<TarvoItemDocument>>
{
public:
    // Columns outside the table start 60 wide too.
    int GetColumnWidth(int column, int32_t subType) const override;

protected:
    std::span<const Column> Columns() const override;
};
