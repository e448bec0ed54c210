#pragma once
// A page: named by its Tarvo number, with its stage, document, grid and check-out holders.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemPage : public TarvoItemOf<5>
{
public:
    TarvoItemPage() = default;
    explicit TarvoItemPage(const SOBase& record) { Fill(record); }

    // Its Tarvo number in decimal.
    std::wstring GetName() const override;
    std::wstring GetTypeName() const override;
    TarvoItem* GetParent() const override { return parent_.Get(); }
    int32_t GetSubType() const override { return ceId_; }

    // The item when it is a page, else null.
    static TarvoItemPage* FromItem(TarvoItem* item);

    int32_t GetTarvoNumber() const { return tarvoNumber_; }
    int32_t GetNumberOfInks() const { return numberOfInks_; }
    int32_t GetDocumentId() const { return documentId_; }
    int32_t GetDocumentVersion() const { return documentVersion_; }
    std::wstring GetDocumentVersionText() const;
    int32_t GetPageNumberInDocument() const { return pageNumberInDocument_; }
    int32_t GetColumns() const { return columns_; }
    int32_t GetRows() const { return rows_; }
    int32_t GetTemplateId() const { return templateId_; }
    double GetHorizontalGutter() const { return horizontalGutter_; }
    double GetVerticalGutter() const { return verticalGutter_; }
    int32_t GetStageId() const { return stageId_; }
    int32_t GetCEId() const { return ceId_; }
    // Packed 0xRRGGBB; a server 0 reads white.
    int32_t GetStageColour() const { return stageColour_; }
    std::string GetLastCheckInDate() const { return lastCheckInDate_; }
    int32_t GetInDesignNumber() const { return inDesignNumber_; }
    bool IsPdfValid() const { return pdfValid_; }
    std::wstring GetFolio() const { return folio_; }
    std::wstring GetPublicationInstanceName() const { return publicationInstanceName_; }
    std::wstring GetLayoutCheckedOutBy() const { return layoutCheckedOutBy_; }
    std::wstring GetContentCheckedOutBy() const { return contentCheckedOutBy_; }
    std::wstring GetDocumentName() const { return documentName_; }
    int32_t GetSide() const { return side_; }
    const std::set<int32_t>& GetObjectFunctions() const { return objectFunctions_; }
    std::wstring GetParentName() const;
    const TarvoKeptValues& GetKeptValues() const { return kept_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t tarvoNumber_ = 0;
    int32_t numberOfInks_ = 0;
    int32_t documentId_ = 0;
    int32_t documentVersion_ = 0;
    int32_t pageNumberInDocument_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    int32_t templateId_ = 0;
    double horizontalGutter_ = 0;
    double verticalGutter_ = 0;
    int32_t stageId_ = 0;
    int32_t ceId_ = 0;
    int32_t stageColour_ = 0;
    std::string lastCheckInDate_;
    int32_t inDesignNumber_ = 0;
    bool pdfValid_ = false;
    std::wstring folio_;
    std::wstring publicationInstanceName_;
    std::wstring layoutCheckedOutBy_;
    std::wstring contentCheckedOutBy_;
    std::wstring documentName_;
    int32_t side_ = 0;
    std::set<int32_t> objectFunctions_;
    TarvoParentItem parent_;
    TarvoKeptValues kept_;
};
