#pragma once
// The plug-in's handle on one open document of the host: open, take the front document, save,
// close, read its path and name, list pages and items, the selection, and a few
// whole-document checks. Host failures are results, never exceptions.

#include "commonVrell/handles/IDHyperlink.h"
#include "commonVrell/handles/VrellObject.h"

#include <string>
#include <vector>

class VrellPage;
class VrellPageItem;
struct VrellItemWalk;

class VrellDocument : public VrellObject
{
public:
    VrellDocument() = default;
    VrellDocument(host::Database* database, host::UID root) : VrellObject(database, root) {}
    VrellDocument(const VrellDocument&) = default;
    VrellDocument& operator=(const VrellDocument&) = default;
    virtual ~VrellDocument();

    // flag: open for the user (with a layout view, as the front document) or only to read.
    virtual bool Open(const std::wstring& path, bool flag);
    virtual bool AttachToFrontDocument();
    virtual bool SaveAs(const std::wstring& path, bool scheduled);
    virtual bool Save();
    // Drops unsaved changes and closes; the handle stays set when the host refuses.
    virtual void Close();

    bool GetFilePath(std::wstring& path) const;
    std::wstring GetName() const;
    void GetPages(std::vector<VrellPage>& pages) const;
    VrellPage GetPageByIndex(int index) const;
    int GetPageCount() const;
    VrellPage GetCurrentPage() const;
    void CollectSpreadItems(host::UIDList& list, bool descend, bool masters, bool texts, bool cells) const;
    void GetPageItems(std::vector<VrellPageItem>& items, bool descend, bool masters, bool texts,
                      bool cells) const;
    void GetSelectedItems(host::UIDList& list, bool recurse, bool withTexts, bool flag) const;
    // Appends the page items held in the story's text from start over length, those in the texts
    // of its tables' cells too, as the walk asks.
    void CollectAnchoredItems(const host::UIDRef& story, int start, int length, host::UIDList& list,
                              const VrellItemWalk& options) const;
    bool DeletePageItems(const std::vector<VrellPageItem>& items);
    void RefreshLayout();
    void BringToFront();
    bool HasMissingFonts() const;
    bool HasOversetText() const;
    void CollectStories(host::UIDList& list) const;
    ArrayPtrIDHyperlink GetHyperlinks(int kind) const;
    ArrayPtrIDHyperlinkDestination GetHyperlinkDestinations(int kind) const;
    void PrepareForDrawing();
    // The host document's second state flag: opened read-only. False without a document.
    bool GetSecondStateFlag() const;

    // One handle per document of the application, in its order.
    static void GetOpenDocuments(std::vector<VrellDocument>& documents);

protected:
    host::Document* Doc() const;
};

// The first open document of exactly that name; a null handle when none.
VrellDocument FindOpenDocumentByName(const std::wstring& name);
