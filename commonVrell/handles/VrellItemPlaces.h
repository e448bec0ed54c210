#pragma once
// Where a page item stands as the asset runs see it: the page under its centre, that page's
// name in the host's page list, and the frame whose text anchors it (or an ancestor of it).

#include "commonVrell/handles/VrellPageItem.h"

#include <string>

// The host page list's name of the page of the item's spread under the centre of its bounds;
// empty on the pasteboard or when the page has no name.
std::wstring GetPageNameAtCenter(const VrellPageItem& item);
// For an item anchored in text, or inside one that is, the frame whose text anchors it.
bool GetAnchoringFrame(const VrellPageItem& item, VrellPageItem* frame);
