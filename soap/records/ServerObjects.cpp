/*
 * Reads a page's stored colour, with zero turned into white.
 */
#include "soap/records/ServerObjects.h"

int32_t SOPage::GetColourValue() const
{
    const int32_t colour = Get(Colour);
    return colour != 0 ? colour : 0xFFFFFF;
}
