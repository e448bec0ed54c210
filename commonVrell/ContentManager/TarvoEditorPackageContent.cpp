// The content files of an editor package: each EI's node tree with the text, graphics and
// tables its layout holds, and the preview and embedded-file entries of its graphics.

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"

#include "commonVrell/ContentManager/ContentXmlAttributes.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"

#include "common/NorlaXMLChConv.h"
#include "common/SafePathComponent.h"
#include "common/TarvoCompression.h"
#include "common/TextConversions.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "host/text/TextStories.h"

#include <filesystem>
#include <set>

#include <xercesc/dom/DOM.hpp>

using xercesc::DOMDocument;
using xercesc::DOMElement;

using content_xml::SetInt;
using content_xml::SetReal;

namespace
{
// Owner kind handed on with the graphics from both WriteEIContent and WriteImageNode, so that
// image EIs and image nodes are labelled alike.
constexpr int32_t kEIOwnerKind = 6;

// The linked file of the frame's placed content; none when it has no link or it is embedded.
std::optional<std::filesystem::path> LinkedFile(const KivraPageItem& frame)
{
    const auto* doc = dynamic_cast<const host::Document*>(frame.GetDatabase());
    const host::UIDRef child = frame.GetFirstChild();
    if (doc == nullptr || child.IsNull())
        return std::nullopt;
    // With no link, or with several, there is no single file to name, so the content counts as not
    // linked.
    const auto links = host::Links::GetLinks(*doc, child.uid);
    if (links.size() != 1 || host::Links::IsEmbedded(*doc, links.front()))
        return std::nullopt;
    const juce::File file =
        host::Links::URIToFile(host::Links::GetURI(*doc, host::Links::GetResource(*doc, links.front())));
    // A link can outlast its file. Checking here keeps OnGraphic from naming and adding a file
    // that is gone.
    if (!file.existsAsFile())
        return std::nullopt;
    return WideToPath(file.getFullPathName().toWideCharPointer());
}
} // namespace

// An EI of type 1 is written from its graphic frames, without a node tree. For the others the tree
// decides the structure and the layout supplies text and pictures. The tree's root node gets no
// element of its own: its children go straight under CONTENT.
void TarvoContentManagerUtil::WriteEIContent(int32_t eiId, DOMElement* root)
{
    EITree& tree = GetEITree(eiId);
    if (tree.type == 1)
    {
        WriteImageEIContent(eiId, root, kEIOwnerKind, tree.eiId);
        return;
    }
    SetInt(root, u"lastid", tree.lastId);
    if (tree.root)
        WriteNodeTree(tree, root, *tree.root);
}

// Gives each graphic frame of the EI its own norlaimage element, in the order of the query. Other
// items are skipped, so an EI without graphic frames leaves CONTENT empty.
void TarvoContentManagerUtil::WriteImageEIContent(int32_t eiId, DOMElement* root, int32_t ownerKind,
                                                  int32_t ownerId)
{
    std::vector<KivraPageItem> items;
    document_.GetPageItemsOfEIs({eiId}, items, true, true);
    for (const KivraPageItem& item : items)
    {
        if (!item.IsGraphicFrame())
            continue;
        DOMElement* image = root->getOwnerDocument()->createElement(u"norlaimage");
        root->appendChild(image);
        WriteGraphicNode(item, image, ownerKind, ownerId);
    }
}

// Writes the children of the item, not the item itself, going down by recursion. The node type
// decides where the content comes from: 2 and 4 take tagged text from the layout, 3 and 5 a tagged
// graphic, 6 and 7 the text kept in the tree. Other types get just their element and attributes.
void TarvoContentManagerUtil::WriteNodeTree(EITree& tree, DOMElement* parent, const EITreeItem& item)
{
    for (const auto& child : item.children)
    {
        DOMElement* element = CreateNodeElement(tree, parent->getOwnerDocument(), *child);
        parent->appendChild(element);
        switch (child->nodeType)
        {
        case 2:
        case 4:
            WriteTaggedTextNode(element, tree.eiId, child->nodeId, tree.eiId);
            break;
        case 3:
            WriteImageNode(element, tree.eiId, child->nodeId, tree.eiId, false);
            break;
        case 5:
            WriteImageNode(element, tree.eiId, child->nodeId, tree.eiId, true);
            break;
        case 6:
        case 7:
            element->appendChild(
                parent->getOwnerDocument()->createTextNode(NorlaXMLChConv(child->text).GetXMLCh()));
            break;
        default:
            break;
        }
        // Comes after the node's own content, so text or graphics from the layout stand ahead of
        // the child elements.
        WriteNodeTree(tree, element, *child);
    }
}

// Sets attributes in three layers, each replacing equal names from the one before: schema
// defaults, the node's own values, then nodeid. A default of align="left" with an own value of
// "right" ends as "right". The element is returned unattached, and the caller has to append it.
DOMElement* TarvoContentManagerUtil::CreateNodeElement(EITree& tree, DOMDocument* document,
                                                       const EITreeItem& item) const
{
    DOMElement* element = document->createElement(NorlaXMLChConv(item.name).GetXMLCh());
    std::vector<std::pair<std::wstring, std::wstring>> defaults;
    if (!tree.schema.IsEmpty())
        tree.schema.DefaultAttributes(item.name, defaults);
    for (const auto& [name, value] : defaults)
        element->setAttribute(NorlaXMLChConv(name).GetXMLCh(), NorlaXMLChConv(value).GetXMLCh());
    for (const auto& [name, value] : item.attributes)
        element->setAttribute(NorlaXMLChConv(Utf8ToWide(name)).GetXMLCh(), NorlaXMLChConv(value).GetXMLCh());
    SetInt(element, u"nodeid", item.nodeId);
    return element;
}

// Looks for the node's text by tag index in the stories of the EI's text frames. Within a story
// the first matching run is used and the search stops; the other stories are still searched, so
// text tagged alike in two stories is written from both.
void TarvoContentManagerUtil::WriteTaggedTextNode(DOMElement* element, int32_t eiId, int32_t nodeId,
                                                  int32_t ownerId)
{
    (void)ownerId;
    std::vector<KivraPageItem> items;
    document_.GetPageItemsOfEIs({eiId}, items, true, false);
    const auto* doc = dynamic_cast<const host::Document*>(document_.GetDatabase());
    std::set<host::UID> stories;
    for (const KivraPageItem& item : items)
    {
        if (!item.IsTextFrame())
            continue;
        const host::UID story = host::TextStories::GetStory(*doc, item.GetUID());
        // Linked frames share one story. Without this check its text would be written once for
        // each frame.
        if (!stories.insert(story).second)
            continue;
        CNorlaKivraTagIterator runs(VrellTextRange::WholeText({document_.GetDatabase(), story}));
        while (runs.Next())
        {
            if (runs.GetTagIndex() != nodeId)
                continue;
            CNorlaKivraXMLGenerator generator(element->getOwnerDocument());
            // With this object as listener, OnGraphic can add the previews and files of graphics
            // met within the text.
            generator.AddListener(this);
            generator.WriteTextRange(
                {document_.GetDatabase(), story},
                CNorlaKivraXMLGenerator::MakeRange(runs.GetRange().start, runs.GetRange().end), element,
                static_cast<int32_t>(runs.GetTagObjectType()), runs.GetTagObjectId());
            break;
        }
    }
}

// Uses the first item with the node's tag index and stops there; without a match the element stays
// empty. For mathOnly the item must also be a graphic frame, and the query is made with its last
// flag off.
void TarvoContentManagerUtil::WriteImageNode(DOMElement* element, int32_t eiId, int32_t nodeId,
                                             int32_t ownerId, bool mathOnly)
{
    std::vector<KivraPageItem> items;
    document_.GetPageItemsOfEIs({eiId}, items, true, !mathOnly);
    for (const KivraPageItem& item : items)
        if ((!mathOnly || item.IsGraphicFrame()) && item.GetTagIndex() == nodeId)
        {
            WriteGraphicNode(item, element, kEIOwnerKind, ownerId);
            return;
        }
}

// Sends an item that is not inline straight to the generator. An inline one goes through
// WriteInlineGraphicNode, either as the graphic frame itself or as its first child, with the outer
// item's UID passed along. An inline item that is no graphic frame and has no child writes
// nothing.
void TarvoContentManagerUtil::WriteGraphicNode(const KivraPageItem& item, DOMElement* element,
                                               int32_t ownerKind, int32_t ownerId)
{
    if (!item.IsInline())
    {
        CNorlaKivraXMLGenerator generator(element->getOwnerDocument());
        generator.AddListener(this);
        generator.WriteGraphic(item.GetUIDRef(), element, document_.GetDocId(), ownerKind, ownerId, true);
        return;
    }
    if (item.IsGraphicFrame())
        WriteInlineGraphicNode(item, element, ownerKind, ownerId, item.GetUID());
    else if (const host::UIDRef child = item.GetFirstChild(); !child.IsNull())
        WriteInlineGraphicNode(KivraPageItem(child), element, ownerKind, ownerId, item.GetUID());
}

// Lets the generator write the graphic, then adds size and ids to the element it returns. For a
// frame 210 inside an inline item 205, itemid is 210 and inlineid 205; when the frame is itself
// the inline item, the two are equal.
void TarvoContentManagerUtil::WriteInlineGraphicNode(const KivraPageItem& frame, DOMElement* element,
                                                     int32_t ownerKind, int32_t ownerId,
                                                     host::UID inlineObject)
{
    if (!frame.IsGraphicFrame())
        return;
    CNorlaKivraXMLGenerator generator(element->getOwnerDocument());
    generator.AddListener(this);
    DOMElement* graphic =
        generator.WriteGraphic(frame.GetUIDRef(), element, document_.GetDocId(), ownerKind, ownerId, true);
    if (graphic == nullptr)
        return;
    double width = 0, height = 0;
    frame.GetDimensions(width, height);
    SetReal(graphic, u"height", height);
    SetReal(graphic, u"width", width);
    SetInt(graphic, u"itemid", frame.GetUID());
    if (inlineObject != host::kInvalidUID)
    {
        SetInt(graphic, u"inlineid", inlineObject);
        SetInt(graphic, u"INDDinlineUID", inlineObject);
    }
    if (frame.GetTagIndex() != 0)
        SetInt(graphic, u"nodeid", frame.GetTagIndex());
}

// Builds the transform from preview pixels to points, measured from the frame's box. Pixels are
// scaled first: at a resolution of 144 the factor is 72 / 144 = 0.5, so pixel 300 lies at 150
// points. The child's own placement follows, then the transform up to the spread. Both resolutions
// must be above zero, which OnGraphic checks before calling.
std::array<double, 6> TarvoContentManagerUtil::PreviewMatrix(const KivraPageItem& frame, double xResolution,
                                                             double yResolution)
{
    const auto* doc = dynamic_cast<const host::Document*>(frame.GetDatabase());
    const host::UIDRef child = frame.GetFirstChild();
    const host::Bounds box = host::Pages::GetInnerBounds(*doc, frame.GetUID());
    juce::AffineTransform toSpread = host::Pages::ParentToSpreadMatrix(*doc, child.uid);
    // Dropping the shift keeps rotation and scaling but not the position on the spread, so the
    // result stays relative to the box.
    toSpread.mat02 = toSpread.mat12 = 0;
    const juce::AffineTransform matrix =
        juce::AffineTransform::scale(static_cast<float>(72.0 / xResolution),
                                     static_cast<float>(72.0 / yResolution))
            .followedBy(host::Pages::InnerToParentMatrix(*doc, child.uid)
                            .translated(static_cast<float>(-box.getX()), static_cast<float>(-box.getY()))
                            .followedBy(toSpread));
    // The values go column by column. OnGraphic writes them under a list of names in this same
    // order, so the two must change together.
    return {matrix.mat00, matrix.mat10, matrix.mat01, matrix.mat11, matrix.mat02, matrix.mat12};
}

// Makes the preview of a frame in the temporary folder, moves it into the archive and records it
// on the element. The element may be null; the files are then still packed, but no attributes are
// written. The linked original follows only once the preview is in the package.
void TarvoContentManagerUtil::OnGraphic(const host::UIDRef& frameRef, DOMElement* graphic)
{
    const KivraPageItem frame(frameRef);
    const std::wstring stored = frame.GetPreviewName();
    // A name from the document that could leave the temporary folder writes nothing.
    const auto safe = MakeSafePathComponent(stored);
    const std::wstring name = safe && *safe == stored ? stored : std::wstring();
    const std::wstring file = PathToWide(WideToPath(tempFolder_) / WideToPath(name));
    int width = 0, height = 0;
    double xResolution = 72, yResolution = 72;
    std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
    bool produced = false;
    // With an empty name the path above is just the temporary folder, so nothing is exported.
    if (!name.empty())
    {
        if (frame.IsGraphicFrame())
        {
            produced = frame.ExportImagePixels(file, width, height, xResolution, yResolution);
            if (produced && graphic != nullptr && xResolution > 0 && yResolution > 0)
                matrix = PreviewMatrix(frame, xResolution, yResolution);
        }
        else
            produced = frame.WriteSnapshotPNG(file, true, 1.0, 1.0, 72.0, 0.0);
    }
    std::error_code error;
    bool written = false;
    if (produced && std::filesystem::is_regular_file(WideToPath(file), error))
    {
        written = archive_ != nullptr && archive_->AddFileEntry(L"previews/" + name, file);
        // Removed whether or not the archive took it, so no preview stays behind in the temporary
        // folder.
        std::filesystem::remove(WideToPath(file), error);
    }
    if (graphic != nullptr)
    {
        // The name is written just when the entry was added, so the XML does not point to a
        // preview the package lacks.
        content_xml::SetText(graphic, u"preview", written ? name : std::wstring());
        if (written)
        {
            const char16_t* names[] = {u"mat00", u"mat10", u"mat01", u"mat11", u"mat02", u"mat12"};
            for (std::size_t i = 0; i < matrix.size(); ++i)
                SetReal(graphic, names[i], matrix[i]);
            SetInt(graphic, u"previewwidth", width);
            SetInt(graphic, u"previewheight", height);
        }
    }
    if (!written)
        return;
    // The linked file goes into the package straight from where it lies, in blocks.
    if (const auto linked = LinkedFile(frame); linked && archive_ != nullptr)
    {
        // The folder part is dropped: a link to pics/logo.tif becomes the entry embedded/logo.tif,
        // and embedded-name holds logo.tif.
        const std::wstring embeddedName = linked->filename().wstring();
        if (graphic != nullptr)
            content_xml::SetText(graphic, u"embedded-name", embeddedName);
        archive_->AddFileEntry(L"embedded/" + embeddedName, PathToWide(*linked));
    }
}
