#pragma once
// The session plug-in's selection suite of page items (interface 0xC1A38 on the host's selection
// manager): the selected items, the selection's target and the refresh of one item.

#include "host/kernel/HostObject.h"
#include "session/api/ContentRecord.h"
#include "session/api/KivraTagRecords.h"

#include <xercesc/dom/DOMElement.hpp>

class TARVO_HOST_API ITarvoSelectionItemsSuite : public host::IPMUnknown
{
public:
    virtual bool IsTextSelection() const = 0;
    // Appends the selected page items (nothing while text is selected).
    virtual void GetSelectedItems(host::UIDList& items) const = 0;
    // The null reference when nothing is selected.
    virtual host::UIDRef GetCurrentTarget() const = 0;
    // The item's marks and adornments are drawn anew.
    virtual void RefreshItem(const host::UIDRef& item) = 0;

    // Tagging the selected box: whether the selection can take a tag, the tag given to it and
    // read back, and the check of a node against it (non-zero refuses).
    virtual bool CanTag() const = 0;
    virtual void TagBox(const KivraTagCajaInfo& info) = 0;
    virtual void GetBoxTagInfo(KivraTagCajaInfo& info) const = 0;
    virtual int CheckNodeForBox(xercesc::DOMDocument* content, const xercesc::DOMElement* node, int32_t docId,
                                ContentRecord* record) = 0;
    virtual void UntagSelection() = 0;
};
