#pragma once
// A table whose cells are painted, not made of components, says what each cell shows: the
// component driver's dump lists its rows as a user reads them.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

namespace host
{
class TARVO_HOST_API TableCellTexts
{
public:
    virtual ~TableCellTexts();
    // The text shown in the row's cell of the column with that id.
    virtual juce::String GetCellText(int row, int columnId) const = 0;
};
} // namespace host
