#pragma once
// The content code's shared helpers. Here: the entity trees, in-memory copies of an entity's
// content-node tree (node id, content type, element name, attributes, and the text of external
// and manual nodes) with an index by node id, built once per entity from its content record
// and kept for the helper's life.

#include "commonVrell/ContentManager/ContentSchema.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

// "structure" 1, "text" 2, "image" 3, "table" 4, "math" 5, "external" 6, "manual" 7,
// "geometry" 8; anything else (case matters) 0.
int ContentNodeTypeFromName(const std::wstring& name);

class TarvoContentManagerUtil
{
public:
    class EITreeItem
    {
    public:
        EITreeItem(int nodeId, int nodeType, std::wstring name) : nodeId(nodeId), nodeType(nodeType), name(std::move(name)) {}
        virtual ~EITreeItem();
        EITreeItem(const EITreeItem&) = delete;
        EITreeItem& operator=(const EITreeItem&) = delete;

        int nodeId;
        int nodeType;
        std::wstring name;
        // By attribute name as UTF-8, in byte order.
        std::map<std::string, std::wstring> attributes;
        // Only for external and manual nodes.
        std::wstring text;
        EITreeItem* parent = nullptr;
        std::vector<std::unique_ptr<EITreeItem>> children;
    };

    class EITree
    {
    public:
        EITree() = default;
        virtual ~EITree();
        EITree(const EITree&) = delete;
        EITree& operator=(const EITree&) = delete;

        // Fills the tree from the entity's content record; stays empty without one.
        void Load(int eiId);
        void BuildFromXml(const xercesc::DOMDocument* document);
        void BuildChildren(EITreeItem& item, const xercesc::DOMElement* element);

        // Not owning; of several nodes with one id the one built last.
        std::map<int, EITreeItem*> index;
        std::unique_ptr<EITreeItem> root;
        ContentSchema schema;
        int lastId = 0;
        int type = 0;
        int contentId = 0;
        int eiId = 0;
    };

    // The entity's tree, loaded on the first request; empty when its record cannot be had.
    EITree& GetEITree(int eiId);

private:
    std::map<int, std::unique_ptr<EITree>> trees_;
};
