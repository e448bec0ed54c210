#pragma once
// The EI membership of the selected boxes: which boxes may join a new EI, the EI's creation on
// the server, and the menu actions that create, detach or shrink EIs and make insertion points.
// Main thread only.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <map>
#include <set>

class KivraDocument;

namespace KivraEIFromSelection
{
// Document server id -> the stored EI id picked for the next insertion point there; one
// remembered EI serves one attempt.
std::map<int32_t, int32_t>& PendingInsertionPoints();

// The selected boxes that may join an EI, as CollectSelectedBoxesForEI gives them.
void CollectBoxesForEI(host::UIDList& boxes, std::set<int32_t>* needCheckout);
// Asks for the new EI, creates it on the server and binds the boxes to it; false when the
// dialog was cancelled or the server refused.
bool CreateEI(KivraDocument& document, const host::UIDList& boxes, int32_t& eiId);

// The menu actions, on the context document.
void CreateEIFromSelection(KivraDocument& document);
void RemoveSelectionFromEI(KivraDocument& document, bool withAnchoredItems);
void DetachEIsFromMasterPages(KivraDocument& document);
void RememberInsertionPointEI(KivraDocument& document);
// The menu state of the insertion point: a layout document, the text tool, a remembered EI.
bool CanCreateInsertionPoint(const KivraDocument& document, bool textToolActive);
void CreateInsertionPoint(KivraDocument& document, bool textToolActive);
} // namespace KivraEIFromSelection
