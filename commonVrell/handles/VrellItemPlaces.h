#pragma once
// Where a page item stands as the asset runs see it: the page under its centre, that page's
// name in the host's page list, and the frame whose text anchors it (or an ancestor of it).

#include "commonVrell/handles/VrellPageItem.h"

#include <string>

// The page of the item's spread under the centre of its bounds; none on the pasteboard.
host::UID GetPageUIDAtCenter(const VrellPageItem& item);
// The host page list's name of that page; empty when there is none or it has no name.
std::wstring GetPageNameAtCenter(const VrellPageItem& item);
// For an item anchored in text, or inside one that is, the frame whose text anchors it.
bool GetAnchoringFrame(const VrellPageItem& item, VrellPageItem* frame);
