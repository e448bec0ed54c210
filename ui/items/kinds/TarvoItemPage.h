/*
 * Presents a page whose getters read the kept record on each call, some converting the value on
 * the way. The parent item and the function object ids are held separately, because the kept
 * record has no lists; FillLists rebuilds them on construction and on each refresh. FromItem is
 * the way from a general item to a page.
 */
#pragma once
// A page: named by its Tarvo number, with its stage, document, grid and check-out holders.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemPage : public TarvoItemOf<5, SOPage>
{
public:
    TarvoItemPage() = default;
    // Fill calls the virtual FillLists, which reaches this class's version only from this
    // constructor onwards, not from the base's.
    explicit TarvoItemPage(const SOBase& record) { Fill(record); }

    // Its Tarvo number in decimal, whatever the record names it.
    std::wstring GetName() const override;
    std::wstring GetObservations() const override { return Read(SOPage::Observations); }
    std::wstring GetTypeName() const override;
    // Each call takes a new reference that the caller must release; GetParentName reads the name
    // without one.
    TarvoItem* GetParent() const override { return parent_.Get(); }
    // The subtype is the page's CE id, read from the record's WorkflowId.
    int32_t GetSubType() const override { return GetCEId(); }

    // The item when it is a page, else null.
    static TarvoItemPage* FromItem(TarvoItem* item);
    static const TarvoItemPage* FromItem(const TarvoItem* item);

    int32_t GetTarvoNumber() const { return Read(SOPage::ServerNumber); }
    int32_t GetNumberOfInks() const { return Read(SOPage::InkCount); }
    int32_t GetDocumentId() const { return Read(SOPage::DocumentId); }
    int32_t GetDocumentVersion() const { return Read(SOPage::Item8); }
    std::wstring GetDocumentVersionText() const;
    int32_t GetPageNumberInDocument() const { return Read(SOPage::DocumentPageCount); }
    int32_t GetColumns() const { return Read(SOPage::Columns); }
    int32_t GetRows() const { return Read(SOPage::Rows); }
    int32_t GetTemplateId() const { return Read(SOPage::Item20); }
    // The record holds thousandths: a stored 4250 gives 4.25. Dividing by 1000.0 keeps the
    // fraction.
    double GetHorizontalGutter() const { return Read(SOPage::HorizontalGutter) / 1000.0; }
    double GetVerticalGutter() const { return Read(SOPage::VerticalGutter) / 1000.0; }
    int32_t GetStageId() const { return Read(SOPage::PageStageId); }
    int32_t GetCEId() const { return Read(SOPage::WorkflowId); }
    // Packed 0xRRGGBB; a server 0 reads white.
    int32_t GetStageColour() const;
    std::string GetLastCheckInDate() const { return Read(SOPage::LastCheckInDate); }
    int32_t GetInDesignNumber() const { return Read(SOPage::InDesignPageNumber); }
    bool IsPdfValid() const { return Read(SOPage::PdfValid); }
    std::wstring GetFolio() const { return Read(SOPage::Item29); }
    std::wstring GetPublicationInstanceName() const { return Read(SOPage::Item27); }
    std::wstring GetLayoutCheckedOutBy() const { return Read(SOPage::LayoutCheckedOutBy); }
    std::wstring GetContentCheckedOutBy() const { return Read(SOPage::ContentCheckedOutBy); }
    std::wstring GetDocumentName() const { return Read(SOPage::Item44); }
    int32_t GetSide() const { return Read(SOPage::Item42); }
    // Ascending and without repeats. The set belongs to the item and changes on refresh, so copy
    // it to keep it across an Update.
    const std::set<int32_t>& GetObjectFunctions() const { return objectFunctions_; }
    std::wstring GetParentName() const;

protected:
    void FillLists(const SOBase& record) override;

private:
    // Holds one reference, given back when the parent is replaced or the page is destroyed.
    TarvoParentItem parent_;
    std::set<int32_t> objectFunctions_;
};
