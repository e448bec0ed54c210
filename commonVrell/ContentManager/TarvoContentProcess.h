#pragma once
// Completes, at check-in, the content records of the EIs checked out in a document: image maps
// get the sizes and places of the boxes that carry their main image and areas, and table
// graphics that ask for a preview get one rendered from their table frame, handed to the content
// manager, with its size.

#include "commonVrell/ContentManager/TarvoContentMap.h"

#include <cstdint>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

class TarvoContentProcess
{
public:
    TarvoContentProcess(host::Database* database, host::UID document, std::wstring previewFolder);
    virtual ~TarvoContentProcess() = default;

    // Every EI of the document whose layout is checked out, by ascending id.
    void Process();
    void ProcessImageMap(int32_t eiId, xercesc::DOMElement* imageMap);
    void ProcessTableGraphic(int32_t eiId, xercesc::DOMElement* graphic, host::UID tableFrame);
    // The page item that carries the element's node; a null reference when there is none.
    host::UIDRef FindTaggedItem(int32_t eiId, const xercesc::DOMElement* element) const;

private:
    // The resolution and scale of a preview whose box is that wide.
    std::pair<double, double> ResolutionAndScale(double boxWidth) const;

    TarvoContentMap map_;
    host::Database* database_;
    host::UID document_;
    std::wstring previewFolder_;
    double scale_ = 1.0;
    double resolution_ = 72.0;
    int fixedWidth_ = 0;
};
