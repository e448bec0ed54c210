#pragma once
// The object lists' filter parameters, matched against the answer's objects. Only the column
// expressions the client's filter rows send are known, each mapped to a record item and compared
// by its type; nothing of a parameter is evaluated. An unknown key is the request's error.

#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireItem.h"

#include <vector>

// Keeps the objects of the kind that pass every filter parameter of the request's list 0.
void KeepMatchingObjects(const WireItem& params, int32_t kind, const FixtureStore& store,
                         std::vector<WireItem>& objects);
