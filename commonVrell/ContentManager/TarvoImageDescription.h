#pragma once
// Describes the images of a document's information entities through the AI client: each image
// box of an entity checked out for editing gets the description as its alternative text and in
// the entity's description element beside the image element, with the caption placed in the
// layout as context.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

class AIImageDescription;
class ContentRecord;
class ITarvoContentManager;
class TarvoContentMap;

class TarvoImageDescription
{
public:
    // Makes sure the AI client exists (its first use reads the set-up from the server).
    explicit TarvoImageDescription(const VrellDocument& document);
    virtual ~TarvoImageDescription();

    // The dialog, then one description per qualifying image, with a progress bar. An image whose
    // entity has no node id left for a new description element is not described, and an alert
    // says so as the content palette does. Throws what the client or the layers below throw; the
    // content palette is refreshed in every case.
    void DescribeImages();

    // One image to describe.
    struct Work
    {
        KivraPageItem item;
        xercesc::DOMElement* description = nullptr;
        std::vector<xercesc::DOMElement*> captions;
        // The entity's content record, which the run holds until it ends.
        ContentRecord* record = nullptr;
    };

private:
    void Run(int imagesToProcess, bool highResolution);
    std::vector<Work> CollectWork(const std::vector<KivraPageItem>& items, ITarvoContentManager& contents,
                                  std::vector<ContentRecord*>& records) const;
    std::string CaptionText(const Work& work, const TarvoContentMap& map) const;
    void DescribeOne(const Work& work, const TarvoContentMap& map, AIImageDescription& client,
                     bool high) const;

    KivraDocument document_;
};
