#pragma once
// The passes over a document's boxes that bring them into line with the EI entries of its
// record: locks and check-out marks, the reindex after edits, the document id on every box,
// and EIs leaving the document or the selection leaving its EI.

#include "commonVrell/handles/VrellObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>

class KivraDocument;

class KivraBoxPasses
{
public:
    explicit KivraBoxPasses(KivraDocument& document) : document_(document) {}

    // Boxes of EIs not checked out for layout are locked and those not checked out for content
    // marked so; boxes checked out for layout show it.
    void ApplyEILocks();
    void UnlockAllItems();
    // The entries learn which EIs have boxes and on which page each starts; boxes on a page
    // without EI take the page's, and every box gets a box id.
    void ReindexEIs();
    void StampDocIdOnItems();
    // The boxes of the EIs on pages become their page's own, their tags leave the stories and
    // their entries the record.
    void DetachEIs(const std::set<int32_t>& eiIds);
    // Asks the server which of the document's EIs it deleted and detaches those; orphan
    // insertion points go in any case.
    void CheckDeletedEIs();
    // Which of the EIs the server deleted; none when the call failed (it was reported).
    static std::optional<std::set<int32_t>> AskDeletedEIs(const std::set<int32_t>& eiIds);
    // Deletes every insertion point of an EI that has no box in the document.
    void RemoveOrphanInsPoints();
    // The selected boxes, and the boxes tied to them, leave their EI; false without a selection.
    bool RemoveSelectionFromEI(bool expandToAnchoredItems);
    // Points the insertion points of the document's stories at the new ids (old EI -> new EI).
    static void RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& eiIds);

private:
    KivraDocument& document_;
};
