#pragma once
// A group of publication instances, inside its publication.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemInstanceGroup : public TarvoItemOf<2>
{
public:
    TarvoItemInstanceGroup() = default;
    explicit TarvoItemInstanceGroup(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    TarvoItem* GetParent() const override { return parent_.Get(); }
    int32_t GetSubType() const override { return subTypeValue_; }

    bool IsTemplate() const { return template_; }
    int32_t GetStageId() const { return stageId_; }
    std::string GetWantedInitialDate() const { return wantedInitialDate_; }
    std::string GetWantedFinalDate() const { return wantedFinalDate_; }
    std::wstring GetText12() const { return text12_; }
    int32_t GetValue3() const { return value3_; }
    int32_t GetValue13() const { return value13_; }
    int32_t GetSubTypeValue() const { return subTypeValue_; }
    int32_t GetCopyNumber() const { return copyNumber_; }
    bool GetManualNumeration() const { return manualNumeration_; }
    int32_t GetValue17() const { return value17_; }
    std::wstring GetDocStylesName() const { return docStylesName_; }

protected:
    void Fill(const SOBase& record) override;

private:
    bool template_ = false;
    int32_t stageId_ = 0;
    std::string wantedInitialDate_;
    std::string wantedFinalDate_;
    std::wstring text12_;
    int32_t value3_ = 0;
    int32_t value13_ = 0;
    int32_t subTypeValue_ = 0;
    int32_t copyNumber_ = 0;
    bool manualNumeration_ = false;
    int32_t value17_ = 0;
    std::wstring docStylesName_;
    TarvoParentItem parent_;
};
