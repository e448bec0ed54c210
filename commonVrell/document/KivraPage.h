#pragma once
// The server-bound handle of a page: its record (NorlaVrellPageData) through one accessor call
// each, and the page-level work of the orders: template boxes, copies of frames between pages,
// tag replacement, adverts, marks and the diagnostic dump. Adds no state to VrellPage.

#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/VrellPage.h"

#include <cstdint>
#include <string>
#include <vector>

class KivraDocument;
class SDApplyDocPage;

class KivraPage : public VrellPage
{
public:
    KivraPage() = default;
    KivraPage(host::Database* database, host::UID page) : VrellPage(database, page) {}
    KivraPage(const KivraPage&) = default;
    KivraPage& operator=(const KivraPage&) = default;
    // The page with that server id in the first writable open document of the kind; the
    // document is bound to the output handle.
    KivraPage(int32_t pageId, int32_t kind, KivraDocument& document);
    ~KivraPage() override;

    int32_t GetPageId() const;
    int32_t GetStoredEIId() const;
    // The stored EI mapped through the owning document's record; 0 stays 0.
    int32_t GetEIId() const;
    int32_t GetOrder() const;
    void SetOrder(int32_t value);
    // The page keeps no server binding.
    void ClearPageData();

    // The page's items as VrellPage::GetPageItems collects them, skipped ones left out.
    void GetPageItems(std::vector<KivraPageItem>& items, bool descend, bool texts, bool groups,
                      bool cells) const;
    void GetPageItems(std::vector<KivraPageItem>& items, const KivraPageBoxes& which) const
    {
        GetPageItems(items, which.descend, which.texts, which.groups, which.cells);
    }
    // Copies the frames of the source page onto this one; the new frames go to `made`.
    bool CopyItemsFrom(const std::vector<KivraPageItem>& frames, const KivraPage& source,
                       std::vector<KivraPageItem>* made) const;
    // Replaces this page's template boxes by copies of the model page's.
    void ApplyTemplateBoxes(const KivraPage& model) const;
    void ReplaceTags(const SDApplyDocPage& layout) const;
    // Lays the layout's adverts out on the page's module grid, reusing the frames of adverts
    // already placed and deleting those of adverts no longer listed.
    void PlaceAdverts(const SDApplyDocPage& layout) const;
    void SetTemplateMarkA(bool value) const;
    void SetTemplateMarkB(bool value) const;
    void SetAdvertsMark(bool value) const;
    // The stored data as the text-info palette shows it.
    std::wstring DumpText() const;

    KivraDocument GetDocument() const;
};
