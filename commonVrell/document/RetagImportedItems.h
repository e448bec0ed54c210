#pragma once
// Gives the boxes and text of imported items the server object made for them: each tagged box
// and each tagged run of a text frame's story gets the object's id and kind (and, through the
// map, a new tag index), and the session's tag utilities register it.

#include "commonVrell/document/KivraPageItem.h"

#include <cstdint>
#include <map>
#include <vector>

// Old tag index -> new tag index; an index the map does not hold stays.
using KivraTagIndexMap = std::map<int32_t, int32_t>;

void RetagImportedItems(const std::vector<KivraPageItem>& items, int32_t objectId, uint32_t objectType,
                        const KivraTagIndexMap* tagIndexes = nullptr);
