#pragma once
// The information entities a document holds: the entity of each of its boxes, the entity of each
// box's tag and of each tag of its text. A save keeps with the document the content of these
// entities only: its tags name their nodes, and no other.

#include "host/model/Document.h"

#include <cstdint>
#include <set>

namespace tarvo::session
{
std::set<int32_t> EntitiesHeldBy(const host::Document& document);
} // namespace tarvo::session
