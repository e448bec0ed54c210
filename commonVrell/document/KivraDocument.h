#pragma once
// The handle on one open document that knows its place on the content server: a VrellDocument
// holding one reference on the document's shared record (KivraDocRecord), which the session
// plug-in keeps while any handle holds it and this handle writes into the document when it
// closes. A document belongs to the server exactly when GetDocId is not 0.
//
// The handle is a facade: the orders and the session plug-in call these members by name, and
// most of them forward to a collaborator with its own state, which is why the class is long
// on members and short on work. The record, the document's settings and the finders are its
// own (KivraDocument.cpp); the EI entries are a KivraEITable and the passes that bring boxes
// into line with them a KivraBoxPasses (KivraDocumentEIs.cpp); pages and their order are in
// KivraDocumentPages.cpp, the merge of a newer server copy a KivraPageMerge; files, previews
// and server data are in KivraDocumentFiles.cpp.

#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/VrellDocument.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KivraDocRecord;
class KivraDocData;
class KivraEITable;

enum KivraDocKind : int32_t
{
    kKivraDocNone = 0,
    kKivraDocLayout = 1,
    kKivraDocStyles = 9,
};

// One rectangle of an EI's boxes on one page, in ten-thousandths of the page's size.
struct KivraEIPageRect
{
    int32_t eiId = 0;
    int32_t pageId = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t stacking = 0;
    friend bool operator==(const KivraEIPageRect&, const KivraEIPageRect&) = default;
};

// A style of the document with its groups: "Group/Style", and the same path joined with "#\#".
struct KivraStylePath
{
    std::wstring path;
    std::wstring hashPath;
    friend bool operator==(const KivraStylePath&, const KivraStylePath&) = default;
};

class KivraDocument : public VrellDocument
{
public:
    KivraDocument() = default;
    KivraDocument(host::Database* database, host::UID root);
    explicit KivraDocument(const VrellDocument& document);
    KivraDocument(const KivraDocument& other);
    KivraDocument& operator=(const KivraDocument& other);
    KivraDocument& operator=(const VrellDocument& other);
    // The first open writable document whose record has the kind and server id.
    KivraDocument(int32_t docId, int32_t kind);
    // The open document whose file is the same file as the path.
    explicit KivraDocument(const std::wstring& path);
    ~KivraDocument() override;

    static KivraDocument FindReadOnlyCopy(int32_t docId, int32_t kind);
    static KivraDocument FindByEI(int32_t eiId, int32_t kind);
    // Kind 0 also takes documents without record.
    static void GetOpenDocumentsOfKind(int32_t kind, std::vector<KivraDocument>& documents);
    // Start-up: every open server document is closed (its record written, nothing saved).
    static void CloseServerDocuments();

    bool Open(const std::wstring& path, bool flag) override;
    bool AttachToFrontDocument() override;
    // Writes the record into the document and closes it without saving.
    void Close() override;

    // The record.
    int32_t GetDocId() const;
    bool SetDocId(int32_t value);
    int32_t GetDocKind() const;
    void SetDocKind(int32_t value);
    bool IsReadOnly() const;
    void SetReadOnly(bool value);
    int32_t GetVersion() const;
    void SetVersion(int32_t value);
    int32_t GetLastId() const;
    int32_t NextBoxId();
    int32_t GetLastTextFlowId() const;
    void SetLastTextFlowId(int32_t value);
    int32_t GetStylesValueA() const;
    void SetStylesValueA(int32_t value);
    int32_t GetStylesValueB() const;
    void SetStylesValueB(int32_t value);
    void SetStylesDocName(const std::wstring& value);
    int32_t GetCheckInValue() const;
    void SetCheckInValue(int32_t value);
    int32_t GetDamValue() const;
    void SetDamValue(int32_t value);
    void SaveRecord();
    // Erases the stored record and binds a fresh one.
    void ResetRecord();
    KivraDocRecord* GetRecord() const { return record_; }

    // The session plug-in's settings of the document.
    void CloseMarkedA();
    void CloseMarkedB();
    void SetCEId(int32_t value);
    int32_t GetCEId() const;
    void SetDocDataValue2(int32_t value);
    int32_t GetDocDataValue2() const;
    void SetInstPupId(int32_t value);
    int32_t GetInstPupId() const;
    void SetPreviewResolution(int32_t value);
    int32_t GetPreviewResolution() const;
    void SetPreviewScale(int32_t value);
    int32_t GetPreviewScale() const;
    void SetPreviewWidth(int32_t value);
    int32_t GetPreviewWidth() const;

    // Saves a copy without check-out flags; the open document keeps them.
    bool SaveCleanCopy();

    // Server-bound page items: collector flags descend into groups, masters, texts, cells.
    void GetPageItems(std::vector<KivraPageItem>& items, bool descend, bool masters, bool texts,
                      bool cells) const;
    void GetPageItems(std::vector<KivraPageItem>& items, const KivraDocumentBoxes& which) const
    {
        GetPageItems(items, which.descend, which.masters, which.texts, which.cells);
    }
    void GetSelectedPageItems(std::vector<KivraPageItem>& items, bool recurse, bool withTexts) const;

    // EI entries: the record's table, and the same through the document.
    KivraEITable EITable() const;
    void SetEIInfo(int32_t eiId, int32_t linkedId, int32_t pageId, bool flagB, bool flagA);
    void SetEILinkedId(int32_t eiId, int32_t linkedId);
    void SetEIFlagsA(int32_t eiId, bool firstFlag, bool flagA);
    void SetEIFlagsB(int32_t eiId, bool firstFlag, bool flagB);
    void SetEIKind(int32_t eiId, int32_t kind);
    void SetEIName(int32_t eiId, const std::wstring& name);
    void RemoveEI(int32_t eiId);
    void ClearEIs();
    bool IsEIFlagA(int32_t eiId) const;
    bool IsEIFlagB(int32_t eiId) const;
    bool IsEICheckedOut(int32_t eiId) const;
    int32_t GetEIKind(int32_t eiId) const;
    int32_t GetEIPageId(int32_t eiId) const;
    bool IsEIInLayout(int32_t eiId) const;
    int CountCheckedOutEIs() const;
    void GetCheckedOutEIIds(std::set<int32_t>& ids) const;
    void GetEditedEIIds(std::set<int32_t>& ids) const;
    void GetAllEIIds(std::set<int32_t>& ids) const;
    void GetEIIdsOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids, bool checkedOutOnly) const;
    int32_t EIIdFromLinkedId(int32_t linkedId) const;
    int32_t LinkedIdFromEIId(int32_t eiId) const;
    static int32_t FindEILinkedId(int32_t eiId, int32_t kind);

    // Passes over the boxes.
    void ApplyEILocks(bool unused);
    void UnlockAllItems();
    void ReindexEIs();
    void StampDocIdOnItems();
    void GetPageItemsOfEIs(const std::set<int32_t>& eiIds, std::vector<KivraPageItem>& items, bool descend,
                           bool texts) const;
    bool GetEIPageRects(int32_t eiId, std::vector<KivraEIPageRect>& rects) const;
    // The boxes of the EIs on pages become their page's own, their tags leave the stories and
    // their entries the record.
    void DetachEIs(const std::set<int32_t>& eiIds);
    // Asks the server which of the document's EIs it deleted and detaches those; orphan
    // insertion points go in any case.
    void CheckDeletedEIs();
    // Deletes every insertion point of an EI that has no box in the document.
    void RemoveOrphanInsPoints();
    // The selected boxes, and the boxes tied to them, leave their EI; false without a selection.
    bool RemoveSelectionFromEI(bool expandToAnchoredItems);
    // Points the insertion points of the document's stories at the new ids (old EI -> new EI).
    static void RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& eiIds);

    // Pages.
    void GetPages(std::vector<KivraPage>& pages) const;
    void GetCheckedOutPages(std::vector<KivraPage>& pages) const;
    void GetPagesOfEIs(const std::set<int32_t>& eiIds, std::vector<VrellPage>& pages) const;
    KivraPage GetPageByServerId(int32_t pageId) const;
    // Puts the pages into the order of their order values; throws on a failed move.
    void SortPages();
    // Merges the source copy into this document; false when a text thread could not be rebuilt.
    bool MergePages(const std::set<int32_t>& eiIds, const KivraDocument& source, int unused, bool takeOthers);

    // Finds a page of one document by its server page id.
    class LocatePage
    {
    public:
        explicit LocatePage(const KivraDocument* document) : document_(document) {}
        virtual ~LocatePage() = default;
        virtual KivraPage operator()(int32_t pageId) const;

    private:
        const KivraDocument* document_;
    };

    // Files of the server, downloaded into the document's folder. The binary's interchange file:
    // empty when the call failed or the file did not arrive.
    std::wstring GetBinaryFile(int32_t binaryId);
    // The file of the virtual path; throws for a document never saved.
    bool DownloadVirtualPathFile(int32_t pathId, const std::wstring& relativePath, std::wstring& localPath,
                                 bool report);

    // Previews and server data.
    bool MakeItemPreviews(const std::wstring& previewsFolder);
    void UpdateItemSnapshotHashes();
    void ResetPreviewHashes();
    void ClearServerData();
    void ResetRecordAndPages();
    // ClearServerData, then RemoveTagsAndInsPoints.
    void DetachFromServer();
    // The whole document leaves the server: item data reset (binary ids kept), items unlocked,
    // page data and the stored record gone, content tags removed. A saved copy of a server
    // document must not pass for it.
    void RemoveServerBinding() { DetachFromServer(); }
    // Only the stored record and the pages' data go; the items keep theirs. GetDocId gives 0.
    void DetachRecord() { ResetRecordAndPages(); }
    // Clears every tag and deletes every insertion point of every story.
    void RemoveTagsAndInsPoints();

    // Marks, in the content XML of the EIs, the inline objects that hold boxes of other EIs.
    void WriteInlineUIDs();
    // The document's character styles with their group paths, depth first.
    void GetStylePaths(std::vector<KivraStylePath>& paths) const;
    // Other users' annotations become the source copy's; the user's own and anonymous ones stay.
    void CopyAnnotationsFrom(const KivraDocument& source, int32_t userId);
    // Change tracking of every story on or off.
    void SetAllStoriesFlag(bool flag);
    // Accepts the tracked changes of every story.
    void RunStoriesCommand();

private:
    friend class KivraBoxPasses;

    void Bind();
    void Unbind();
    std::unique_ptr<KivraDocData> DocData() const;

    KivraDocRecord* record_ = nullptr;
};
