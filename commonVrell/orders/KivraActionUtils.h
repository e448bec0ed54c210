#pragma once
// The document workflow as the menu runs it: each routine builds its order on the stack, runs it
// at once on the main thread (not through the order queue) and shows the order's error itself.
// The whole-document check-in is also the client close-session order's.

#include "commonVrell/orders/checkin/KivraCheckinParts.h"

#include <cstdint>

class KivraDocument;
class KivraOrden;

// Which parts of the selected boxes' EIs a check-out fetches.
struct KivraBoxCheckout
{
    bool layout = false;
    bool content = false;
};

namespace KivraActionUtils
{
// The error table's text for the order's code with the order's message, as a warning; nothing
// for an order without error.
void ShowOrderError(const KivraOrden& order);

// The front document: a layout document checks its EIs and their pages in, a styles document
// goes back as a styles check-in with the revision flag; other kinds do nothing.
void CheckInFrontDocument(const KivraWholeCheckin& what);
// Nothing happens, and nothing is shown, when no EI of the document is checked out.
void CheckInDocument(KivraDocument& document, const KivraWholeCheckin& what);

void UndoCheckOutFrontDocument();
void UndoCheckOutDocument(KivraDocument& document);

// The EIs of the document's selected boxes (EI type 2 and above).
void CheckOutSelectedBoxes(KivraDocument& document, const KivraBoxCheckout& what);

// Every open layout document with work checked out, in the host's order.
void CheckInAllDocuments();
// Asks first when two or more documents would lose their work.
void UndoCheckOutAllDocuments();
// True when some open layout document has an EI checked out.
bool HasOpenWork();

void SendFrontDocumentImagesToDAM();
// Asks the server which of the document's EIs it deleted and drops those from the document.
void CheckDeletedEIs(KivraDocument& document);
void ImportDocumentStyles(KivraDocument& document);
} // namespace KivraActionUtils
