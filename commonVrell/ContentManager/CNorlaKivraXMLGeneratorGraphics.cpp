// Graphics: the GRAPHIC element of a frame with its preview name and size, the objects
// anchored in text, the graphic cells of tables and the formula of a formula frame.

#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"

#include "commonVrell/ContentManager/ContentNodeAttributes.h"
#include "commonVrell/ContentManager/ContentXmlFormat.h"
#include "commonVrell/ContentManager/ContentXmlSink.h"
#include "commonVrell/ContentManager/ContentXmlTextParts.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/textstyles/NorlaSwatchHelpers.h"

#include "common/Logger.h"
#include "common/NorlaXMLChConv.h"
#include "common/SafeXmlParser.h"
#include "common/TextConversions.h"
#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/Hyperlinks.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace xercesc;

namespace
{
void SetAttribute(DOMElement* element, const char16_t* name, const std::wstring& value)
{
    // Xerces copies the value into the document's own storage, so the converter may be a temporary
    // that ends with this statement.
    element->setAttribute(name, NorlaXMLChConv(value).GetXMLCh());
}

// The placed file of a frame with exactly one child: its local file URL and whether the
// document keeps its bytes.
struct PlacedFile
{
    // Can be valid while url is empty: a child without a link is still a graphic, and
    // CellImageMatrix needs only this id.
    host::UID graphic = host::kInvalidUID;
    std::wstring url;
    bool embedded = false;
};

// Fills the result in stages and returns early with what is known so far. No child, or several,
// leaves all defaults; a single child without a link sets only graphic; a linked one also sets
// embedded, and url if its resource is a local file.
PlacedFile PlacedFileOf(const host::Document& doc, host::UID frame)
{
    PlacedFile placed;
    const auto children = doc.GetChildren(frame);
    if (children.size() != 1)
        return placed;
    placed.graphic = children.front();
    const auto links = host::Links::GetLinks(doc, placed.graphic);
    if (links.empty())
        return placed;
    const juce::File file =
        host::Links::URIToFile(host::Links::GetURI(doc, host::Links::GetResource(doc, links.front())));
    // A default File means that the URI names no local file. The url then stays empty and "src" is
    // written as an empty attribute, while embedded is still read from the link.
    if (file != juce::File())
        placed.url = L"file://" + std::wstring(file.getFullPathName().toWideCharPointer());
    placed.embedded = host::Links::IsEmbedded(doc, links.front());
    return placed;
}

// The width is 0 when the item's owner is not a page, so "pagewidth" is written in either case and
// a reader has to expect 0.
double PageWidthOf(const host::Document& doc, host::UID item)
{
    const host::UID owner = host::Pages::GetOwner(doc, item);
    return owner != host::kInvalidUID && doc.GetType(owner) == host::ObjectType::Page
               ? doc.GetBounds(owner).getWidth()
               : 0.0;
}

// A stored "inl_" name is kept; anything else gets a new one.
std::wstring InlinePreviewName(const std::wstring& stored)
{
    // Keeping the stored name makes repeated writes of one frame point to the same preview file. A
    // name of the other form, such as "prev_12_7.png", is replaced, which happens when a frame was
    // written outside text and cells before. Both callers store the result back on the item.
    return stored.size() >= 4 && stored.starts_with(L"inl_") ? stored
                                                             : fmt::format(L"inl_{}.png", NewUuidString());
}

// The preview resolution and scale: the document's, or those that make a fixed preview width.
std::pair<double, double> PreviewResolution(const KivraDocument& document, double frameWidth,
                                            bool noFixedWidth)
{
    const int32_t resolution = document.GetPreviewResolution();
    const int32_t scale = document.GetPreviewScale();
    const int32_t fixedWidth = document.GetPreviewWidth();
    // A fixed width wins over the stored resolution and scale. With 600 pixels for a frame 300
    // points wide the resolution is 600 * 72 / 300 = 144, and at scale 1 the preview comes out 600
    // pixels wide. The test for a positive width also keeps the division away from zero.
    if (fixedWidth != 0 && !noFixedWidth && frameWidth > 0.0)
        return {fixedWidth * 72.0 / frameWidth, 1.0};
    // The stored scale counts thousandths, so 500 gives 0.5. A stored 0 stands for "not set" in
    // both values and becomes 72 and 1.0.
    return {resolution == 0 ? 72.0 : resolution, scale == 0 ? 1.0 : scale / 1000.0};
}

// Image pixels to points from the top-left of the cell frame, as the frame turns and scales
// the image on its spread, without the spread's translation.
juce::AffineTransform CellImageMatrix(const host::Document& doc, host::UID frame, host::UID graphic)
{
    // The identity matrix is returned for a frame without an image, so WriteCellGraphic still
    // writes all six entries.
    if (graphic == host::kInvalidUID)
        return {};
    const host::Bounds bounds = doc.GetBounds(frame);
    juce::AffineTransform toSpread = host::Pages::ParentToSpreadMatrix(doc, graphic);
    // Only turning, scaling and skewing are kept. With the translation left in, the result would
    // depend on where the frame lies on its spread instead of being measured from the frame's
    // corner.
    toSpread.mat02 = toSpread.mat12 = 0.0f;
    const host::ImageInfo info = host::Links::GetImageInfo(doc, graphic);
    // The resolutions are fixed-point numbers with 16 fraction bits: 19660800 / 65536 is 300
    // pixels per inch, which makes one pixel 72 / 300 = 0.24 points below.
    const double xResolution = info.xResolution / 65536.0, yResolution = info.yResolution / 65536.0;
    // The steps apply from left to right: pixels to points, the image's place in its parent, the
    // shift that brings the frame's top-left corner to the origin, then the spread's turn and
    // scale. The shift has to come before the last step, because a matrix without translation
    // leaves the origin in place and so turns the image around that corner.
    return juce::AffineTransform::scale(static_cast<float>(72.0 / xResolution),
                                        static_cast<float>(72.0 / yResolution))
        .followedBy(host::Pages::InnerToParentMatrix(doc, graphic)
                        .translated(static_cast<float>(-bounds.getX()), static_cast<float>(-bounds.getY()))
                        .followedBy(toSpread));
}

// Gives the invalid id both when the database is no document and when nothing is anchored at the
// index. A valid id therefore proves that the database is a document, which WriteInlineItem relies
// on.
host::UID InlineObjectAt(const host::UIDRef& text, int index)
{
    const auto* doc = dynamic_cast<const host::Document*>(text.database);
    return doc == nullptr ? host::kInvalidUID : host::TextStories::GetInlineAt(*doc, text.uid, index);
}
} // namespace

// Writes the GRAPHIC element and also changes the frame's own record: preview name, snapshot
// tracking and tag. Returns null, with nothing written, when the parent is null or the frame is
// not in a document. The order matters near the end: the tag is set before the tag index is read,
// and listeners run once the attributes are complete.
DOMElement* CNorlaKivraXMLGenerator::WriteGraphic(const host::UIDRef& frame, DOMElement* parent,
                                                  int32_t docId, int32_t tagObjectType, int32_t tagObjectId,
                                                  bool insertFirst)
{
    auto* doc = dynamic_cast<host::Document*>(frame.database);
    if (doc == nullptr || parent == nullptr || !doc->Contains(frame.uid))
        return nullptr;
    const host::UID anchored = content_xml::AnchoredItemOf(*doc, frame.uid);
    // The reference goes on the parent, not on the GRAPHIC element, and only for callers that
    // insert first; WriteInlineItem passes false and never sets it.
    if (insertFirst && anchored != host::kInvalidUID)
        SetAttribute(parent, u"inlineref", content_xml::Reference(docId, anchored));
    const PlacedFile placed = PlacedFileOf(*doc, frame.uid);
    DOMElement* graphic = document_->createElement(u"GRAPHIC");
    KivraPageItem item(frame);
    const bool isInline = host::TextStories::GetAnchorStory(*doc, frame.uid) != host::kInvalidUID;
    const host::UID cell = host::Tables::FindCell(*doc, frame.uid);
    std::wstring preview;
    // Several anchored or cell graphics can share one parent node, so a name built from the node
    // id would not tell them apart. They get a name of their own from InlinePreviewName instead.
    if (isInline || cell != host::kInvalidUID)
    {
        if (isInline)
            SetAttribute(graphic, u"isinline", L"true");
        preview = InlinePreviewName(item.GetPreviewName());
        if (cell != host::kInvalidUID)
            SetAttribute(parent, u"tableref",
                         content_xml::Reference(docId, host::Tables::GetTableOfCell(*doc, cell)));
    }
    else
        preview = fmt::format(L"prev_{:d}_{:d}.png", tagObjectId, ContentNodeIdOf(parent));
    // Stored on the frame as well as in the XML, so both name the same file and a later write can
    // find an "inl_" name again.
    item.SetPreviewName(preview.c_str());
    SetAttribute(graphic, u"src", placed.url);
    SetAttribute(graphic, u"preview", preview);
    SetAttribute(graphic, u"docid", std::to_wstring(docId));
    SetAttribute(graphic, u"boxid", std::to_wstring(frame.uid));
    SetAttribute(graphic, u"pagewidth", content_xml::Decimal(PageWidthOf(*doc, frame.uid)));
    SetAttribute(graphic, u"backgroundcolor",
                 SwatchToHexColor(host::PageItems::GetFill(*doc, frame.uid), doc));
    SetAttribute(graphic, u"binaryId", std::to_wstring(item.GetBinaryId()));
    // Only hyperlinks that lead to a URL are written; for another kind of destination the
    // attribute is left out rather than written empty.
    if (const host::UID hyperlink = host::Hyperlinks::FindHyperlinkOfItem(*doc, frame.uid);
        hyperlink != host::kInvalidUID &&
        host::Hyperlinks::GetKind(*doc, hyperlink) == host::DestinationKind::URL)
        SetAttribute(graphic, u"HYPERLINK",
                     host::Hyperlinks::GetURL(*doc, host::Hyperlinks::GetDestination(*doc, hyperlink)));
    const bool isMath = item.IsMath();
    SetAttribute(graphic, u"ismath", content_xml::Boolean(isMath));
    // Inserting before the first child puts the graphic ahead of content that the parent already
    // has. An empty parent has no such child, so the graphic is appended.
    if (insertFirst && parent->hasChildNodes())
        parent->insertBefore(graphic, parent->getFirstChild());
    else
        parent->appendChild(graphic);
    SetAttribute(graphic, u"embedded-image", content_xml::Boolean(placed.embedded));
    item.SetSnapshotTracking(true);
    item.SetTagObjectType(static_cast<uint32_t>(tagObjectType));
    item.SetTagObjectId(tagObjectId);
    // An item without a tag index does not take over the parent's "nofixedimagewidth": its own
    // flag stays as it is, and the document's fixed preview width applies to it if there is one.
    const bool tagged = item.GetTagIndex() != 0;
    const bool noFixedWidth = tagged && ContentNodeHasNoFixedImageWidth(parent);
    if (tagged)
        item.SetNoFixedImageWidth(noFixedWidth);
    const host::Bounds bounds = doc->GetBounds(frame.uid);
    const auto [resolution, scale] = PreviewResolution(
        KivraDocument(frame.database, host::Database::kRootUID), bounds.getWidth(), noFixedWidth);
    SetAttribute(graphic, u"width", content_xml::Decimal(bounds.getWidth()));
    SetAttribute(graphic, u"height", content_xml::Decimal(bounds.getHeight()));
    SetAttribute(graphic, u"res", content_xml::Decimal(resolution));
    SetAttribute(graphic, u"scale", content_xml::Decimal(scale));
    // Text around an anchored graphic has a size that a reader needs to relate the image to; it is
    // the point size of the story holding the anchor.
    if (isInline)
        SetAttribute(graphic, u"textsize",
                     content_xml::Decimal(host::TextStories::GetPointSize(
                         *doc, host::TextStories::GetAnchorStory(*doc, frame.uid))));
    // At this point the element is in the tree with the attributes of this method. What
    // WriteInlineItem adds afterwards, such as "itemid" and "inlineid", is not there yet, and
    // neither is the formula.
    for (Listener* listener : listeners_)
        listener->OnGraphic(frame, graphic);
    // The formula goes into the parent as its last child, beside the GRAPHIC element and not
    // inside it.
    if (isMath)
        WriteMathContent(frame, parent);
    return graphic;
}

// The counterpart of WriteGraphic for a frame that is the content of a graphic cell, called by
// WriteTableStructure inside the cell's TABLECELL pair. It sets no tag, calls no listener and
// writes no formula, but adds the image's matrix and pixel size, from which the image can be
// placed in the cell.
void CNorlaKivraXMLGenerator::WriteCellGraphic(DOMElement* parent, const host::UIDRef& frame)
{
    auto* doc = dynamic_cast<host::Document*>(frame.database);
    if (doc == nullptr)
        return;
    KivraPageItem item(frame);
    const PlacedFile placed = PlacedFileOf(*doc, frame.uid);
    const std::wstring preview = InlinePreviewName(item.GetPreviewName());
    item.SetPreviewName(preview.c_str());
    item.SetSnapshotTracking(true);
    DOMElement* graphic = document_->createElement(u"GRAPHIC");
    SetAttribute(graphic, u"src", placed.url);
    SetAttribute(graphic, u"preview", preview);
    SetAttribute(graphic, u"docid", std::to_wstring(content_xml::DocumentIdOf(frame.database)));
    SetAttribute(graphic, u"boxid", L"0");
    SetAttribute(graphic, u"pagewidth", content_xml::Decimal(PageWidthOf(*doc, frame.uid)));
    SetAttribute(graphic, u"backgroundcolor",
                 SwatchToHexColor(host::PageItems::GetFill(*doc, frame.uid), doc));
    SetAttribute(graphic, u"binaryId", std::to_wstring(item.GetBinaryId()));
    const juce::AffineTransform matrix = CellImageMatrix(*doc, frame.uid, placed.graphic);
    // A pixel (x, y) lands at mat00 * x + mat01 * y + mat02 across and mat10 * x + mat11 * y +
    // mat12 down.
    const std::pair<const char16_t*, float> entries[] = {{u"mat00", matrix.mat00}, {u"mat10", matrix.mat10},
                                                         {u"mat01", matrix.mat01}, {u"mat11", matrix.mat11},
                                                         {u"mat02", matrix.mat02}, {u"mat12", matrix.mat12}};
    for (const auto& [name, value] : entries)
        SetAttribute(graphic, name, content_xml::Decimal(value));
    // Without an image the pixel sizes count as 0.
    const host::ImageInfo info = placed.graphic == host::kInvalidUID
                                     ? host::ImageInfo{}
                                     : host::Links::GetImageInfo(*doc, placed.graphic);
    SetAttribute(graphic, u"previewwidth", std::to_wstring(info.width));
    SetAttribute(graphic, u"previewheight", std::to_wstring(info.height));
    parent->appendChild(graphic);
}

// Marks the place of an anchored object in the text. WriteCellText calls this before
// WriteInlineItem, and the mark is written even when that method then passes over the object, for
// example because it is a text frame.
void CNorlaKivraXMLGenerator::WriteObjectReplacement(const host::UIDRef& text, int index, DOMElement* parent)
{
    const host::UID inlineObject = InlineObjectAt(text, index);
    if (inlineObject == host::kInvalidUID)
        return;
    // This sink writes to the same parent as the caller's, so the caller has to flush its own text
    // first to keep the reading order.
    ContentXmlSink sink(document_, parent);
    sink.Instruction(u"OBJECTREPLACEMENTCHAR",
                     content_xml::Reference(content_xml::DocumentIdOf(text.database), inlineObject));
}

void CNorlaKivraXMLGenerator::WriteInlineItem(const host::UIDRef& text, int index, DOMElement* parent)
{
    const host::UID inlineObject = InlineObjectAt(text, index);
    if (inlineObject == host::kInvalidUID)
        return;
    // Needs no null check: InlineObjectAt returned a valid id, which it does only for a document.
    auto* doc = dynamic_cast<host::Document*>(text.database);
    // An anchored frame is its own inline object; of a group, the first frame counts.
    host::UID frame = inlineObject;
    if (doc->GetType(inlineObject) == host::ObjectType::Group)
    {
        const auto children = doc->GetChildren(inlineObject);
        frame = children.empty() ? host::kInvalidUID : children.front();
    }
    if (frame == host::kInvalidUID || doc->GetType(frame) != host::ObjectType::Frame ||
        doc->GetFrameContent(frame) == host::FrameContent::Text)
        return;
    KivraPageItem item(text.database, frame);
    // An item of another entity (ids as the document stores them) is that entity's content.
    if (const int32_t eiId = item.GetStoredEIId(); eiId != 0 && eiId != tagObjectId_)
        return;
    const int32_t docId = content_xml::DocumentIdOf(text.database);
    // The last argument appends the graphic at the end of the parent, which is the current reading
    // position while the text is being written.
    DOMElement* graphic =
        WriteGraphic({text.database, frame}, parent, docId, tagObjectType_, tagObjectId_, false);
    if (graphic == nullptr)
        return;
    // The two ids differ for a group: with group 40 and its first child 41, "itemid" is 41 while
    // "inlineid" and "INDDinlineUID" are 40. For a frame anchored by itself all three are equal.
    SetAttribute(graphic, u"itemid", std::to_wstring(frame));
    SetAttribute(graphic, u"inlineid", std::to_wstring(inlineObject));
    SetAttribute(graphic, u"INDDinlineUID", std::to_wstring(inlineObject));
    // WriteGraphic leaves the fixed width flag alone for an item without a tag index, so it is set
    // here.
    if (const int32_t tagIndex = item.GetTagIndex(); tagIndex != 0)
        SetAttribute(graphic, u"relatednodeid", std::to_wstring(tagIndex));
    else
        item.SetNoFixedImageWidth(true);
}

// Parses the stored formula into a document of its own and appends a copy of its root to the
// parent. A formula that is refused is logged and skipped, so one bad formula does not stop the
// export.
void CNorlaKivraXMLGenerator::WriteMathContent(const host::UIDRef& frame, DOMElement* parent)
{
    // The record keeps the formula's MathML itself.
    const std::string formula = KivraPageItem(frame).GetMathML();
    if (formula.empty())
        return;
    // The formula comes from outside: nothing it names is loaded, and it parses within bounds.
    SafeXmlParser parser(XmlDocumentType::Allowed);
    // The source reads the string's bytes without copying or owning them, so formula has to
    // outlive the parse. The last argument is only a label for the buffer, not a file to open.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(formula.data()), formula.size(), "dummy");
    // The rest of the content is written without it.
    const auto leaveOut = [&frame](const std::string& why)
    {
        Logger::Instance().LogFormat(
            Logger::Warn, "the formula of frame {} is left out of the content XML: {}", frame.uid, why);
    };
    DOMNode* copied = nullptr;
    try
    {
        // A DOM node belongs to the document that made it and cannot be appended to another. The
        // deep import makes a copy owned by document_, which no longer depends on the parsed one.
        copied = document_->importNode(parser.ParseSafely(source)->getDocumentElement(), true);
    }
    catch (const SafeXmlError& refused)
    {
        leaveOut(refused.what());
        return;
    }
    catch (const DOMException& refused)
    {
        // The reader takes names the tree refuses to copy: one with a character past U+FFFF.
        leaveOut("its MathML cannot be copied into the content XML: " +
                 WideToUtf8(NorlaXMLChConv(refused.getMessage()).GetWide()));
        return;
    }
    // Reached only when parsing and copying both succeeded, so a refused formula leaves the parent
    // unchanged.
    parent->appendChild(copied);
}
