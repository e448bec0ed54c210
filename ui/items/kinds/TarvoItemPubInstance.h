#pragma once
// A publication instance, inside its group, with the summary of its pages' stages.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemPubInstance : public TarvoItemOf<3>
{
public:
    TarvoItemPubInstance() = default;
    explicit TarvoItemPubInstance(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    TarvoItem* GetParent() const override { return parent_.Get(); }
    int32_t GetSubType() const override { return ceId_; }

    int32_t GetStageId() const { return stageId_; }
    int32_t GetCEId() const { return ceId_; }
    // The stage's name in the workflow's instance stages; empty when unknown.
    std::wstring GetStageName() const;
    std::wstring GetIdentityCode() const { return identityCode_; }
    int32_t GetSchemaId() const { return schemaId_; }
    int32_t GetFlatPlanType() const { return flatPlanType_; }
    int32_t GetGeneratorDocNames() const { return generatorDocNames_; }
    int32_t GetGeneratorPdfNames() const { return generatorPdfNames_; }
    int32_t GetGeneratorPageInfo() const { return generatorPageInfo_; }
    std::wstring GetDocStylesName() const { return docStylesName_; }
    std::string GetClosedDate() const { return closedDate_; }
    int32_t GetClosedBy() const { return closedBy_; }
    bool GetTrackChanges() const { return trackChanges_; }
    bool GetNotifyPublicity() const { return notifyPublicity_; }
    double GetPrice() const { return price_; }
    uint8_t GetUseNumberedFolio() const { return useNumberedFolio_; }
    bool GetLastPageBeforeFirst() const { return lastPageBeforeFirst_; }
    int32_t GetDummyLayoutId() const { return dummyLayoutId_; }
    const std::vector<PageStageInfo>& GetPageStages() const { return pageStages_; }
    const TarvoKeptValues& GetKeptValues() const { return kept_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t stageId_ = 0;
    int32_t ceId_ = 0;
    std::wstring identityCode_;
    int32_t schemaId_ = 0;
    int32_t flatPlanType_ = 0;
    int32_t generatorDocNames_ = 0;
    int32_t generatorPdfNames_ = 0;
    int32_t generatorPageInfo_ = 0;
    std::wstring docStylesName_;
    std::string closedDate_;
    int32_t closedBy_ = 0;
    bool trackChanges_ = false;
    bool notifyPublicity_ = false;
    double price_ = 0;
    uint8_t useNumberedFolio_ = 0;
    bool lastPageBeforeFirst_ = false;
    int32_t dummyLayoutId_ = 0;
    std::vector<PageStageInfo> pageStages_;
    TarvoParentItem parent_;
    TarvoKeptValues kept_;
};
