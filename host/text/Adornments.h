#pragma once
// Adornments of page items: drawing add-ins that a plug-in hangs on an item by implementation
// class, each with a draw order that says when it draws.

#include "host/model/Document.h"

#include <utility>
#include <vector>

namespace host
{
class TARVO_HOST_API Adornments
{
public:
    // (class, draw order) in the order they were added.
    static std::vector<std::pair<ImplementationID, uint32_t>> Get(const Document& doc, UID item);
    // An entry of the class whose draw order has a bit of the mask.
    static bool Has(const Document& doc, UID item, ImplementationID adornment, uint32_t drawOrderMask);
    // Adding an entry that is already there changes nothing.
    static void Add(Document& doc, UID item, ImplementationID adornment, uint32_t drawOrder);
    static void Remove(Document& doc, UID item, ImplementationID adornment, uint32_t drawOrder);
};
} // namespace host
