#pragma once
// The content code's shared helpers. Here: the entity trees, in-memory copies of an entity's
// content-node tree (node id, content type, element name, attributes, and the text of external
// and manual nodes) with an index by node id, built once per entity from its content record
// and kept for the helper's life; and the editor package of a layout document, written from
// those trees (TarvoEditorPackage*.cpp: the document and layout files, the content files and
// previews), uploaded and merged back. One class because the package's three parts share the
// trees, the open archive and the counters of one run.

#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"
#include "commonVrell/ContentManager/ContentSchema.h"
#include "commonVrell/document/KivraDocument.h"

#include <array>
#include <cstdint>
#include <set>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

// "structure" 1, "text" 2, "image" 3, "table" 4, "math" 5, "external" 6, "manual" 7,
// "geometry" 8; anything else (case matters) 0.
int ContentNodeTypeFromName(const std::wstring& name);

class TarvoCompression;
class TarvoEditorPackageEntries;
class KivraPageItem;

class TarvoContentManagerUtil : public CNorlaKivraXMLGenerator::Listener
{
public:
    TarvoContentManagerUtil();
    // The writer of the document's editor package; the id becomes the package's docid. The
    // temporary folder (previews, packages) is the current user's repository's unless given.
    TarvoContentManagerUtil(const KivraDocument& document, int32_t relatedEditorDocId,
                            std::wstring tempFolder = {});
    ~TarvoContentManagerUtil() override;
    TarvoContentManagerUtil(const TarvoContentManagerUtil&) = delete;
    TarvoContentManagerUtil& operator=(const TarvoContentManagerUtil&) = delete;

    class EITreeItem
    {
    public:
        EITreeItem(int nodeId, int nodeType, std::wstring name)
            : nodeId(nodeId), nodeType(nodeType), name(std::move(name))
        {
        }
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

    // Writes a new package "<Temp>/<UUID>.tarvoe". False, leaving no file and the document's
    // text-flow counter as it was, when the archive cannot be written or its root document
    // cannot be made. Throws NorlaException when an entry cannot be serialised.
    bool GenerateEditorFileDocument();
    const std::wstring& GetPackagePath() const { return packagePath_; }
    void SetDocId(int32_t docId) { docId_ = docId; }

    // The import's upload: creates the related editor document on the server and uploads the
    // document's package to it, deleting the package afterwards; false when either failed.
    bool UploadEditorDocument();

    // The merge of a package the editor side produced. EIs to leave out (checked out for
    // editing: local edits win); package EI id -> EI id handed to the merge; the merge's source.
    void SetEIs(std::set<int32_t> eiIds) { mergeLeftOut_ = std::move(eiIds); }
    void SetIdMap(std::map<int32_t, int32_t> ids) { mergeIds_ = std::move(ids); }
    void SetMergeSource(int32_t number, std::wstring path)
    {
        mergeSourceNumber_ = number;
        mergeSourcePath_ = std::move(path);
    }
    // Hands every EI content file of the package to the session's merge; throws NorlaException
    // for a package that is no file, cannot be read whole or inflates past its bound
    // (TarvoEditorPackageEntries), has no readable "document.xml", holds an entry that is not
    // XML or XML that builds more nodes than a package may (SafeXmlParser::kMaxNodes, all its
    // entries together; these are found before anything is merged), or whose EI the session
    // refuses (EIs merged before stay merged); std::bad_alloc when memory runs out.
    void MakeMerge(const std::wstring& packagePath);

    // A preview for every graphic the content writer writes, into the open package.
    void OnGraphic(const host::UIDRef& frame, xercesc::DOMElement* graphic) override;

private:
    using Element = xercesc::DOMElement;

    std::wstring MakeEditorFilePath() const;
    // Serialises the document into the open archive; EI files escape TAB, LF and CR.
    void AddXmlEntry(const std::wstring& name, xercesc::DOMDocument* document, bool escapeBreaks,
                     const char* what);
    void WriteDocumentLayout(Element* root);
    // The package's document.xml; false when it cannot be made.
    bool WriteDocumentEntry();
    // The layout and content files of every EI.
    void WriteEIEntries();
    std::map<int32_t, KivraPage> MapEIsToPages() const;
    void WriteEILayout(int32_t eiId, int32_t linkedId, Element* root);
    void WriteBoxItem(const KivraPageItem& item, Element* items);
    uint32_t GetTextFlowId(const KivraPageItem& frame);
    int GetSpreadIndex(const KivraPageItem& item) const;
    void WriteStoryItems(const KivraPageItem& frame, Element* items);
    void WriteTextFlow(const KivraPageItem& frame, Element* flows);
    void WriteTableFlow(const host::UIDRef& story, int start, int end, Element* node);
    // The preview name the cell graphic stores, made and stored when it has none.
    std::wstring CellGraphicPreviewName(KivraPageItem& graphic) const;
    // Adds the file as the entry and deletes it; nothing when it is no regular file.
    void AddAndDeleteTempFile(const std::wstring& entry, const std::wstring& file);

    void WriteEIContent(int32_t eiId, Element* root);
    void WriteImageEIContent(int32_t eiId, Element* root, int32_t ownerKind, int32_t ownerId);
    void WriteNodeTree(EITree& tree, Element* parent, const EITreeItem& item);
    Element* CreateNodeElement(EITree& tree, xercesc::DOMDocument* document, const EITreeItem& item) const;
    void WriteTaggedTextNode(Element* element, int32_t eiId, int32_t nodeId, int32_t ownerId);
    void WriteImageNode(Element* element, int32_t eiId, int32_t nodeId, int32_t ownerId, bool mathOnly);
    void WriteGraphicNode(const KivraPageItem& item, Element* element, int32_t ownerKind, int32_t ownerId);
    void WriteInlineGraphicNode(const KivraPageItem& frame, Element* element, int32_t ownerKind,
                                int32_t ownerId, host::UID inlineObject);
    // The placement of the image in its frame, in preview pixels: a, b, c, d, tx, ty.
    static std::array<double, 6> PreviewMatrix(const KivraPageItem& frame, double xResolution,
                                               double yResolution);

    struct EIFile
    {
        int32_t eiId = 0;
        int32_t contentId = 0;
    };
    void ReadEIFiles(const xercesc::DOMDocument* document, std::map<int32_t, EIFile>& files) const;
    void MergeEIFile(const std::wstring& packagePath, const std::wstring& entry, int32_t targetEIId,
                     int32_t contentId);
    // Hands the parsed content to the session's merge, which takes it over.
    void MergeContent(const std::wstring& packagePath, xercesc::DOMDocument* content, int32_t targetEIId,
                      int32_t contentId);

    std::map<int, std::unique_ptr<EITree>> trees_;
    std::set<int32_t> mergeLeftOut_;
    std::map<int32_t, int32_t> mergeIds_;
    int32_t mergeSourceNumber_ = 0;
    std::wstring mergeSourcePath_;
    KivraDocument document_;
    std::wstring tempFolder_;
    int32_t docId_ = 0;
    uint32_t lastTextFlowId_ = 0;
    uint32_t lastId_ = 0;
    int32_t firstPageId_ = 0;
    std::wstring packagePath_;
    TarvoCompression* archive_ = nullptr;
    // The merge's package, read once.
    std::unique_ptr<TarvoEditorPackageEntries> package_;
};
