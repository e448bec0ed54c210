/*
 * Copies an entity's content XML into a tree of items that can be looked up by node id, and keeps
 * one tree per entity. GetEITree creates a tree on the first request, Load fetches the record with
 * its schema, and BuildFromXml and BuildChildren turn elements into items through ItemOf. Items
 * own their children from the root down, while the index and the parent links are plain pointers
 * into that tree.
 */
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"

#include "commonVrell/document/TarvoContentManagerAccess.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "session/api/ContentRecord.h"
#include "session/api/ITarvoContentManager.h"

#include <xercesc/dom/DOM.hpp>

#include <array>
#include <optional>

using namespace xercesc;

namespace
{
constexpr int kEntityKind = 6;

std::wstring Attribute(const DOMElement* element, const char16_t* name)
{
    return NorlaXMLChConv(element->getAttribute(name)).GetWide();
}

// A whole number in the "C" locale; none for text that is not one.
std::optional<int> Number(const std::wstring& text)
{
    try
    {
        return WideToInt(text, "C");
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// The item of an element: a node id that is not a number makes id and type 0.
std::unique_ptr<TarvoContentManagerUtil::EITreeItem> ItemOf(const DOMElement* element)
{
    // A missing id still lets the type be read: no nodeid with nodeType "image" gives id 0 and
    // type 3, while nodeid "x" gives 0 for both.
    const std::wstring idText = Attribute(element, u"nodeid");
    const std::optional<int> id = idText.empty() ? std::optional<int>(0) : Number(idText);
    const int type = id ? ContentNodeTypeFromName(Attribute(element, u"nodeType")) : 0;
    auto item = std::make_unique<TarvoContentManagerUtil::EITreeItem>(
        id.value_or(0), type, NorlaXMLChConv(element->getTagName()).GetWide());
    if (type == 6 || type == 7)
        item->text = NorlaXMLChConv(element->getTextContent()).GetWide();
    return item;
}
} // namespace

int ContentNodeTypeFromName(const std::wstring& name)
{
    // The position plus one is the type, so "table" at index 3 gives 4. ItemOf tests for 6 and 7,
    // so the order must stay.
    static const std::array<const wchar_t*, 8> kNames = {L"structure", L"text",     L"image",  L"table",
                                                         L"math",      L"external", L"manual", L"geometry"};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i])
            return static_cast<int>(i) + 1;
    return 0;
}

TarvoContentManagerUtil::EITreeItem::~EITreeItem()
{
    while (!children.empty())
    {
        children.back()->parent = nullptr;
        children.pop_back();
    }
}

TarvoContentManagerUtil::EITree::~EITree()
{
    root.reset();
    schema.Unload();
    index.clear();
}

void TarvoContentManagerUtil::EITree::Load(int id)
{
    ITarvoContentManager* manager = CurrentContentManager();
    ContentRecord* record = manager == nullptr ? nullptr : manager->GetContentRecord(kEntityKind, id, 1, 0);
    if (record == nullptr)
        return;
    schema.Load(record->GetSchemaBytes());
    BuildFromXml(record->GetDocument());
    type = record->GetEntityType();
    eiId = record->GetObjectId();
    ReleaseContentRecord(record);
}

void TarvoContentManagerUtil::EITree::BuildFromXml(const DOMDocument* document)
{
    const DOMElement* rootElement = document == nullptr ? nullptr : document->getDocumentElement();
    if (rootElement == nullptr)
        return;
    // Without a readable lastid the function leaves before touching the tree, so root and index
    // stay as they were.
    const std::optional<int32_t> last = ReadLastNodeId(std::wstring_view(Attribute(rootElement, u"lastid")));
    if (!last)
        return;
    lastId = *last;
    // Cleared before the old root goes, as its entries point into the old items.
    index.clear();
    root = ItemOf(rootElement);
    index[root->nodeId] = root.get();
    BuildChildren(*root, rootElement);
}

void TarvoContentManagerUtil::EITree::BuildChildren(EITreeItem& item, const DOMElement* element)
{
    for (const DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
    {
        const std::wstring name = NorlaXMLChConv(child->getTagName()).GetWide();
        // Leaves out the graphic with everything below it.
        if (name == L"GRAPHIC" || name == L"TABLEGRAPHIC")
            continue;
        auto built = ItemOf(child);
        const DOMNamedNodeMap* attributes = child->getAttributes();
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
        {
            const std::wstring attribute = NorlaXMLChConv(attributes->item(i)->getNodeName()).GetWide();
            // These three are kept as fields of the item or the tree. The root's other attributes
            // are not copied, since only child elements pass through this loop.
            if (attribute != L"nodeid" && attribute != L"nodeType" && attribute != L"lastid")
                built->attributes[WideToUtf8(attribute)] =
                    NorlaXMLChConv(attributes->item(i)->getNodeValue()).GetWide();
        }
        // Entered before its descendants, so one of them with the same id replaces it. Moving the
        // unique_ptr below does not move the item, so the pointer stays valid.
        index[built->nodeId] = built.get();
        BuildChildren(*built, child);
        built->parent = &item;
        item.children.push_back(std::move(built));
    }
}

TarvoContentManagerUtil::EITree& TarvoContentManagerUtil::GetEITree(int eiId)
{
    auto& tree = trees_[eiId];
    if (!tree)
    {
        tree = std::make_unique<EITree>();
        tree->Load(eiId);
    }
    return *tree;
}
