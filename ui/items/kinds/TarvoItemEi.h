#pragma once
// An information entity: the unit of content, with its stage, check-out holders and the function
// objects it belongs to.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemEi : public TarvoItemOf<6>
{
public:
    TarvoItemEi() = default;
    explicit TarvoItemEi(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    int32_t GetSubType() const override { return ceId_; }

    int32_t GetEntityTypeId() const { return entityTypeId_; }
    // The entity type's name among the server's entity types; empty when unknown.
    std::wstring GetEntityTypeName() const;
    int32_t GetStageId() const { return stageId_; }
    int32_t GetCEId() const { return ceId_; }
    int32_t GetStageColour() const { return stageColour_; }
    int32_t GetSchemaId() const { return schemaId_; }
    int32_t GetContentFlag() const { return contentFlag_; }
    int32_t GetEIType() const { return entityTypeId_; }
    // The export group of the entity's preview; 0 when it has none.
    int32_t GetExportGroup() const { return kept_.GetInt(29); }
    int32_t GetPlaceMode() const { return kept_.GetInt(31); }
    // The EI id the entity's boxes carry.
    int32_t GetBoxEIId() const { return kept_.GetInt(33); }
    int32_t GetItem34() const { return kept_.GetInt(34); }
    std::string GetLastCheckInDate() const { return lastCheckInDate_; }
    std::string GetCreationDate() const { return creationDate_; }
    std::wstring GetPublicationInstanceName() const { return publicationInstanceName_; }
    std::wstring GetText15() const { return text15_; }
    std::wstring GetLayoutCheckedOutBy() const { return layoutCheckedOutBy_; }
    std::wstring GetCreatedBy() const { return createdBy_; }
    std::wstring GetContentCheckedOutBy() const { return contentCheckedOutBy_; }
    int32_t GetContentsSequence() const { return contentsSequence_; }
    bool IsTemplate() const { return template_; }
    int32_t GetInDesignPage() const { return inDesignPage_; }
    const std::set<int32_t>& GetObjectFunctions() const { return objectFunctions_; }
    const TarvoKeptValues& GetKeptValues() const { return kept_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t entityTypeId_ = 0;
    int32_t stageId_ = 0;
    int32_t ceId_ = 0;
    int32_t stageColour_ = 0;
    int32_t schemaId_ = 0;
    int32_t contentFlag_ = 0;
    std::string lastCheckInDate_;
    std::string creationDate_;
    std::wstring publicationInstanceName_;
    std::wstring text15_;
    std::wstring layoutCheckedOutBy_;
    std::wstring createdBy_;
    std::wstring contentCheckedOutBy_;
    int32_t contentsSequence_ = 0;
    bool template_ = false;
    int32_t inDesignPage_ = 0;
    std::set<int32_t> objectFunctions_;
    TarvoKeptValues kept_;
};
