#pragma once
// The layout operations the content palette's main component needs while the user works on an
// EI's content tree: untag the selection, note a changed record, tag the selection with a node,
// place a node's content, and put the selected boxes into or out of the current EI.

#include "session/api/ContentRecord.h"

#include <cstdint>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

class TarvoContentDocumentImpl
{
public:
    virtual ~TarvoContentDocumentImpl() = default;

    virtual void UnmarkSelection() = 0;
    virtual void FillDocumentId(ContentRecord* record) = 0;
    // Tags the selected text or box with the node when its type fits; false when refused.
    virtual bool CheckNodeType(xercesc::DOMElement* node, const std::wstring& nodeName,
                               ContentRecord* record) = 0;
    virtual void PlaceContent(xercesc::DOMElement* node, ContentRecord* record) = 0;
    virtual void PlaceNodeContent(int32_t sourceEIId, int32_t mode) = 0;
    virtual void InsertSelectedBoxes() = 0;
    virtual void RemoveSelectedBoxes() = 0;
};
