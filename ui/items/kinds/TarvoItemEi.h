#pragma once
// An information entity: the unit of content, with its stage, check-out holders and the function
// objects it belongs to.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemEi : public TarvoItemOf<6, SOInfEntity>
{
public:
    TarvoItemEi() = default;
    explicit TarvoItemEi(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOInfEntity::Name); }
    std::wstring GetObservations() const override { return Read(SOInfEntity::Observations); }
    std::wstring GetTypeName() const override;
    int32_t GetSubType() const override { return GetCEId(); }

    int32_t GetEntityTypeId() const { return Read(SOInfEntity::ClassId); }
    // The entity type's name among the server's entity types; empty when unknown.
    std::wstring GetEntityTypeName() const;
    int32_t GetStageId() const { return Read(SOInfEntity::StageId); }
    int32_t GetCEId() const { return Read(SOInfEntity::Item11); }
    int32_t GetStageColour() const { return Read(SOInfEntity::Item5); }
    int32_t GetSchemaId() const { return Read(SOInfEntity::SchemaId); }
    int32_t GetContentFlag() const { return Read(SOInfEntity::Item12); }
    int32_t GetEIType() const { return GetEntityTypeId(); }
    // The export group of the entity's preview; 0 when it has none.
    int32_t GetExportGroup() const { return Read(SOInfEntity::Item29); }
    int32_t GetPlaceMode() const { return Read(SOInfEntity::Item31); }
    // The EI id the entity's boxes carry.
    int32_t GetBoxEIId() const { return Read(SOInfEntity::Item33); }
    int32_t GetItem34() const { return Read(SOInfEntity::Item34); }
    std::string GetLastCheckInDate() const { return Read(SOInfEntity::LastCheckInDate); }
    std::string GetCreationDate() const { return Read(SOInfEntity::CreationDate); }
    std::wstring GetPublicationInstanceName() const { return Read(SOInfEntity::PubInstanceName); }
    std::wstring GetText15() const { return Read(SOInfEntity::Item15); }
    std::wstring GetLayoutCheckedOutBy() const { return Read(SOInfEntity::CheckedOutBy); }
    std::wstring GetCreatedBy() const { return Read(SOInfEntity::Creator); }
    std::wstring GetContentCheckedOutBy() const { return Read(SOInfEntity::Item35); }
    int32_t GetContentsSequence() const { return Read(SOInfEntity::ContentsSequence); }
    bool IsTemplate() const { return Read(SOInfEntity::IsTemplate); }
    int32_t GetInDesignPage() const { return Read(SOInfEntity::Item37); }
    const std::set<int32_t>& GetObjectFunctions() const { return objectFunctions_; }

protected:
    void FillLists(const SOBase& record) override;

private:
    std::set<int32_t> objectFunctions_;
};
