#pragma once
// The session plug-in's selection suite of text (interface 0xC1A33 on the host's selection
// manager): the selection's target and the frame that holds a text selection.

#include "host/kernel/HostObject.h"
#include "session/api/ContentRecord.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/KivraTagRecords.h"

#include <xercesc/dom/DOMElement.hpp>

class TARVO_HOST_API ITarvoSelectionSuite : public host::IPMUnknown
{
public:
    // The null reference when nothing is selected.
    virtual host::UIDRef GetCurrentTarget() const = 0;
    // The null reference when no text is selected.
    virtual host::UIDRef GetTextSelectionFrame() const = 0;
    // Whether an insertion point can go where the text selection starts.
    virtual bool CanInsertInsPoint() const = 0;
    // Puts the EI's insertion point where the text selection starts; 0 when it was made.
    virtual int InsertInsPoint(int32_t storedEIId) = 0;

    // Tagging the text selection. Either refusal query answering true refuses the tag: the first
    // when there is no text to tag, the second when the session will not tag this text.
    virtual bool RefusesTagging() const = 0;
    virtual bool RefusesTaggingHere() const = 0;
    // Puts the tag on the selected text; 0 on success.
    virtual int ApplyTag(const TarvoTagObject& tag) = 0;
    // The tag of the selected text.
    virtual void GetTagInfo(KivraTagInfo& info) const = 0;
    virtual void UntagSelection() = 0;
    // Whether the node may tag the selected text; non-zero refuses.
    virtual int CheckNodeForText(xercesc::DOMDocument* content, const xercesc::DOMElement* node,
                                 ContentRecord* record) = 0;
};
