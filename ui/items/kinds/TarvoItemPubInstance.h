/*
 * Presents one SOPubInstance record as an item. Scalar getters pass a record position to Read,
 * while the parent and the page stages live in members that FillLists derives from the record.
 * Those two change only when FillLists runs, so they show the record it was last given.
 */
#pragma once
// A publication instance, inside its group, with the summary of its pages' stages.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemPubInstance : public TarvoItemOf<3, SOPubInstance>
{
public:
    // An item built this way has an empty list of page stages until a record is filled in.
    TarvoItemPubInstance() = default;
    explicit TarvoItemPubInstance(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOPubInstance::Name); }
    std::wstring GetObservations() const override { return Read(SOPubInstance::Observations); }
    std::wstring GetTypeName() const override;
    // FillLists replaces what parent_ holds, so do not keep this pointer across a refill.
    TarvoItem* GetParent() const override { return parent_.Get(); }
    // The subtype is the CE id, the same number GetStageName passes together with the stage id.
    int32_t GetSubType() const override { return GetCEId(); }

    int32_t GetStageId() const { return Read(SOPubInstance::StageId); }
    int32_t GetCEId() const { return Read(SOPubInstance::Item9); }
    // The stage's name in the workflow's instance stages; empty when unknown.
    std::wstring GetStageName() const;
    std::wstring GetIdentityCode() const { return Read(SOPubInstance::Item10); }
    int32_t GetSchemaId() const { return Read(SOPubInstance::SchemaId); }
    int32_t GetFlatPlanType() const { return Read(SOPubInstance::FlatPlanType); }
    int32_t GetGeneratorDocNames() const { return Read(SOPubInstance::DocNameGenerator); }
    int32_t GetGeneratorPdfNames() const { return Read(SOPubInstance::PdfNameGenerator); }
    int32_t GetGeneratorPageInfo() const { return Read(SOPubInstance::Item20); }
    std::wstring GetDocStylesName() const { return Read(SOPubInstance::StylesDocName); }
    std::string GetClosedDate() const { return Read(SOPubInstance::ClosedDate); }
    int32_t GetClosedBy() const { return Read(SOPubInstance::ClosedByUserId); }
    bool GetTrackChanges() const { return Read(SOPubInstance::TrackChanges); }
    bool GetNotifyPublicity() const { return Read(SOPubInstance::NotifyAdvertising); }
    double GetPrice() const { return Read(SOPubInstance::Price); }
    // 0 manual, 1 InDesign, 2 order.
    uint8_t GetUseNumberedFolio() const { return static_cast<uint8_t>(Read(SOPubInstance::FolioNumbering)); }
    bool GetLastPageBeforeFirst() const { return Read(SOPubInstance::LastPageBeforeFirst); }
    int32_t GetDummyLayoutId() const { return Read(SOPubInstance::DummyLayoutId); }
    // Refers to the member itself: the list must not be used after the item is gone, and a refill
    // changes its contents.
    const std::vector<PageStageInfo>& GetPageStages() const { return pageStages_; }

protected:
    // Replaces the page stages instead of adding to them, so no entry of an earlier record stays
    // behind.
    void FillLists(const SOBase& record) override;

private:
    std::vector<PageStageInfo> pageStages_;
    TarvoParentItem parent_;
};
