#pragma once
// The content palette's layout side: the tagging rules that decide which node types fit the
// selection, which boxes go with a tagged box, and the placing of node content. The palette's
// main component holds it through TarvoContentDocumentImpl.

#include "commonVrell/ContentManager/TarvoContentDocumentImpl.h"
#include "commonVrell/document/KivraPageItem.h"

#include <vector>

class TarvoContentLayout : public TarvoContentDocumentImpl
{
public:
    // The EI item chosen in the palette's list: its kind, the id its boxes carry and its type.
    struct CurrentEI
    {
        int32_t kind = 0;
        int32_t boxEIId = 0;
        int32_t eiType = 0;
    };
    void SetCurrentEI(const CurrentEI& item) { currentEI_ = item; }

    void UnmarkSelection() override;
    void FillDocumentId(ContentRecord* record) override;
    bool CheckNodeType(xercesc::DOMElement* node, const std::wstring& nodeName,
                       ContentRecord* record) override;
    void PlaceContent(xercesc::DOMElement* node, ContentRecord* record) override;
    void PlaceNodeContent(int32_t sourceEIId, int32_t mode) override;
    void InsertSelectedBoxes() override;
    void RemoveSelectedBoxes() override;

    // The record changed in the front document: the check-in sends it, and the session's
    // documents that hold the entity (or the front one) are modified.
    static void MarkChangedForFrontDocument(ContentRecord* record);
    static bool TagText(xercesc::DOMElement* node, const std::wstring& nodeName, ContentRecord* record);
    // False when the selection is not exactly one box, or the box or the node is refused.
    static bool TagBoxWithNode(xercesc::DOMElement* node, const std::wstring& nodeName, int32_t docId,
                               ContentRecord* record, bool checkNode);
    // Gives the EI of the record to the box and the boxes that go with it; false, with an alert
    // and nothing changed, when one of them belongs to another EI.
    static bool AssignBoxesToEI(const host::UIDRef& box, ContentRecord* record, bool isInline);
    // The page items held in the selected text, those in the cells of its tables too.
    static void CollectInlineItems(std::vector<KivraPageItem>& items);
    // The first GRAPHIC child of the node; null when none.
    static xercesc::DOMElement* GetGraphicPreview(xercesc::DOMElement* node);

private:
    CurrentEI currentEI_;
};
