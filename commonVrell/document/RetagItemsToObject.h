#pragma once
// Points the tags that boxes carry at another server object: each box of the list whose record
// carries a tag gets the object's id and kind, and its tag view is drawn anew.

#include "commonVrell/document/KivraPageItem.h"

#include <cstdint>
#include <vector>

void RetagItemsToObject(const std::vector<KivraPageItem>& boxes, int32_t objectId, uint32_t objectKind);
