/*
 * Writes the layout's measurements into the content XML of a document's EIs and renders requested
 * table previews. Process takes each flagged EI, holds its record and hands image maps to
 * ProcessImageMap and table graphics to ProcessTableGraphic. Image map boxes are found through the
 * content map built in the constructor, so they reflect the document as it was then. The preview
 * settings are read once at construction too. The XML is changed in place while the record is
 * held.
 */
#include "commonVrell/ContentManager/TarvoContentProcess.h"

#include "commonVrell/ContentManager/ContentXmlAttributes.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"

#include "common/NorlaXMLChConv.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "session/api/ITarvoContentManager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <xercesc/dom/DOM.hpp>

using content_xml::SetReal;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace
{
constexpr int32_t kEIObjectKind = 6;

std::wstring Attribute(const DOMElement* element, const char16_t* name)
{
    return NorlaXMLChConv(element->getAttribute(name)).GetWide();
}

// Accepts up to ten characters, a sign included, and only when the whole text is used: "12a" stops
// after two of three characters and gives none. Text without digits makes stol throw, which gives
// none as well.
std::optional<int32_t> Number(const std::wstring& text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    try
    {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        return used == text.size() ? std::optional<int32_t>(static_cast<int32_t>(value)) : std::nullopt;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// Looks at direct children only, so widgets nested deeper are not found. The pointers stay owned
// by the DOM document.
std::vector<DOMElement*> ChildrenWithWidget(DOMElement* parent)
{
    std::vector<DOMElement*> children;
    for (DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE &&
            static_cast<DOMElement*>(child)->hasAttribute(u"norlawidget"))
            children.push_back(static_cast<DOMElement*>(child));
    return children;
}
} // namespace

TarvoContentProcess::TarvoContentProcess(host::Database* database, host::UID document,
                                         std::wstring previewFolder)
    : map_(database, document), database_(database), document_(document),
      previewFolder_(std::move(previewFolder))
{
    const KivraDocument doc(database, document);
    // The scale is stored in thousandths, so 750 becomes 0.75. A stored zero leaves the member's
    // initial value, as it does for the resolution below.
    if (const int32_t scale = doc.GetPreviewScale(); scale != 0)
        scale_ = scale / 1000.0;
    if (const int32_t resolution = doc.GetPreviewResolution(); resolution != 0)
        resolution_ = resolution;
    fixedWidth_ = doc.GetPreviewWidth();
}

void TarvoContentProcess::Process()
{
    ITarvoContentManager* manager = CurrentContentManager();
    if (manager == nullptr)
        return;
    const KivraDocument doc(database_, document_);
    std::set<int32_t> eiIds;
    doc.GetAllEIIds(eiIds);
    for (const int32_t eiId : eiIds)
    {
        if (!doc.IsEIFlagA(eiId))
            continue;
        ContentRecord* record = manager->GetContentRecord(kEIObjectKind, eiId, 1, 0);
        if (record == nullptr)
            continue;
        // Releases the record on every way out of this pass, also on continue. The DOM and the
        // collected element pointers are used only while it is held.
        const std::unique_ptr<ContentRecord, void (*)(ContentRecord*)> held(record, ReleaseContentRecord);
        xercesc::DOMDocument* dom = record->GetDocument();
        if (dom == nullptr || dom->getDocumentElement() == nullptr)
            continue;
        // Collected first: processing changes attributes, which a live walk need not see.
        std::vector<DOMElement*> elements;
        // The walk starts at the root element and includes it, so the root can itself be an image
        // map or a table graphic.
        xercesc::DOMNodeIterator* walk = dom->createNodeIterator(
            dom->getDocumentElement(), xercesc::DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
        for (DOMNode* node = walk->nextNode(); node != nullptr; node = walk->nextNode())
            elements.push_back(static_cast<DOMElement*>(node));
        walk->release();
        for (DOMElement* element : elements)
        {
            // An image map is not tested as a table graphic. A table graphic whose uid is missing,
            // malformed or 0 is passed over and keeps its dopreview mark.
            if (Attribute(element, u"norlawidget") == L"imagemap")
                ProcessImageMap(eiId, element);
            else if (std::wstring(NorlaXMLChConv(element->getTagName()).GetWide()) == L"TABLEGRAPHIC" &&
                     Attribute(element, u"dopreview") == L"true")
                if (const int32_t uid = Number(Attribute(element, u"uid")).value_or(0); uid != 0)
                    ProcessTableGraphic(eiId, element, static_cast<host::UID>(uid));
        }
    }
}

std::pair<double, double> TarvoContentProcess::ResolutionAndScale(double boxWidth) const
{
    // With a fixed preview width the resolution follows from the box: width 600 over a box of 200
    // gives 3, with scale 1. A box without width falls back to the document's settings, which also
    // avoids dividing by zero.
    if (fixedWidth_ != 0 && boxWidth > 0)
        return {fixedWidth_ / boxWidth, 1.0};
    return {resolution_, scale_};
}

// Measures the main image first, then gives each rectangle and circle its size and its offset from
// the main image's top left corner.
void TarvoContentProcess::ProcessImageMap(int32_t eiId, DOMElement* imageMap)
{
    DOMElement* main = nullptr;
    std::vector<DOMElement*> rects, circles;
    for (DOMElement* child : ChildrenWithWidget(imageMap))
    {
        const std::wstring widget = Attribute(child, u"norlawidget");
        // If several children are marked as the main image, the last one counts.
        if (widget == L"imagemap-mainimage")
            main = child;
        else if (widget == L"imagemap-rect")
            rects.push_back(child);
        else if (widget == L"imagemap-circle")
            circles.push_back(child);
    }
    const host::UIDRef mainItem = main == nullptr ? host::UIDRef{} : FindTaggedItem(eiId, main);
    // Without a placed main image there is no origin for the offsets, so none of the children is
    // changed.
    if (mainItem.IsNull())
        return;
    const PMRect m = KivraPageItem(mainItem).GetInnerBounds();
    // Takes the element's own width, so with a fixed preview width the main image and its areas
    // can get different resolutions.
    const auto write = [this](DOMElement* element, double width)
    {
        const auto [res, scale] = ResolutionAndScale(width);
        SetReal(element, u"res", res);
        SetReal(element, u"scale", scale);
    };
    SetReal(main, u"width", m.right - m.left);
    SetReal(main, u"height", m.bottom - m.top);
    write(main, m.right - m.left);
    for (DOMElement* rect : rects)
    {
        const host::UIDRef item = FindTaggedItem(eiId, rect);
        // An area without a box in the layout keeps its attributes, and the others are still
        // processed.
        if (item.IsNull())
            continue;
        const PMRect r = KivraPageItem(item).GetInnerBounds();
        SetReal(rect, u"width", r.right - r.left);
        SetReal(rect, u"height", r.bottom - r.top);
        // With the main image's left edge at 10 and the rectangle's at 35, x becomes 25.
        SetReal(rect, u"x", r.left - m.left);
        SetReal(rect, u"y", r.top - m.top);
        write(rect, r.right - r.left);
    }
    for (DOMElement* circle : circles)
    {
        const host::UIDRef item = FindTaggedItem(eiId, circle);
        if (item.IsNull())
            continue;
        const PMRect q = KivraPageItem(item).GetInnerBounds();
        // A circle is placed by its centre: edges at 40 and 60 with the main image at 10 give x
        // 40.
        SetReal(circle, u"x", (q.left + q.right) / 2 - m.left);
        SetReal(circle, u"y", (q.top + q.bottom) / 2 - m.top);
        // The shorter side sets the radius, so the circle fits inside its box: a box of 20 by 30
        // gives 10.
        SetReal(circle, u"radius", 0.5 * std::min(q.right - q.left, q.bottom - q.top));
        write(circle, q.right - q.left);
    }
}

void TarvoContentProcess::ProcessTableGraphic(int32_t eiId, DOMElement* graphic, host::UID tableFrame)
{
    // A preview name that could leave the preview folder renders nothing.
    const std::optional<std::wstring> name = MakeSafePathComponent(Attribute(graphic, u"preview"));
    // The frame id comes from an XML attribute, so it counts only once IsTextFrame has accepted
    // the item.
    const KivraPageItem frame(database_, tableFrame);
    ITarvoContentManager* manager = CurrentContentManager();
    if (name && manager != nullptr && frame.IsTextFrame())
    {
        const std::wstring path = PathToWide(WideToPath(previewFolder_) / WideToPath(*name));
        const PMRect bounds = frame.GetInnerBounds();
        // Uses the document's scale and resolution directly, not ResolutionAndScale, so a fixed
        // preview width plays no part here. The same two values are stored below, and only after
        // the picture was written, so they describe an existing preview.
        if (frame.WriteSnapshotPNG(path, true, scale_, scale_, resolution_, 0.0))
        {
            manager->SetTablePreview(kEIObjectKind, eiId, path);
            SetReal(graphic, u"width", bounds.right - bounds.left);
            SetReal(graphic, u"height", bounds.bottom - bounds.top);
            SetReal(graphic, u"res", resolution_);
            SetReal(graphic, u"scale", scale_);
        }
    }
    // The request is dropped whether or not a preview was written, so this element is not rendered
    // again on a later pass.
    graphic->removeAttribute(u"dopreview");
}

host::UIDRef TarvoContentProcess::FindTaggedItem(int32_t eiId, const DOMElement* element) const
{
    // A node id that is missing or no number becomes 0, which stands for no node.
    const int32_t nodeId = Number(Attribute(element, u"nodeid")).value_or(0);
    if (nodeId == 0)
        return {};
    const TarvoContentMap::Entry* entry = map_.Find(eiId, nodeId);
    // A node whose entry is a text run has no box to measure, so it gives a null reference, just
    // like a node the layout does not show.
    return entry != nullptr && entry->kind == TarvoContentMap::kPageItem ? entry->reference : host::UIDRef{};
}
