#pragma once
// Which selected boxes may be given an EI: the filter that the EI-from-selection order and the
// content palette's "add boxes" share, with what it tells and asks the user about the others.
// Main thread only.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <set>

// The selected boxes of the list's document that may be given an EI go into the list. With
// nothing selected the user is told so; boxes of other EIs are deselected and the user asked
// whether to go on (No leaves the list, and the set, empty), or told that nothing is left. With a
// set, the box ids of page-EI boxes that first need their own page's check-out go into it instead.
void CollectSelectedBoxesForEI(host::UIDList& boxes, std::set<int32_t>* needCheckout = nullptr);
