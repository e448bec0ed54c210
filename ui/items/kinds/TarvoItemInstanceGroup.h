/*
 * Presents an instance group through getters that read the kept record on each call. The parent is
 * the exception: it is an item of its own, replaced by FillLists at each fill and released with
 * the group.
 */
#pragma once
// A group of publication instances, inside its publication.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemInstanceGroup : public TarvoItemOf<2, SOInstanceGroup>
{
public:
    TarvoItemInstanceGroup() = default;
    // Fill must run here and not in the base constructor, where the virtual call would not yet
    // reach this class's FillLists.
    explicit TarvoItemInstanceGroup(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOInstanceGroup::Name); }
    std::wstring GetTypeName() const override;
    // Adds a reference that the caller must release; null when there is no parent.
    TarvoItem* GetParent() const override { return parent_.Get(); }
    int32_t GetSubType() const override { return GetSubTypeValue(); }

    bool IsTemplate() const { return Read(SOInstanceGroup::IsTemplate); }
    int32_t GetStageId() const { return Read(SOInstanceGroup::StageId); }
    std::string GetWantedInitialDate() const { return Read(SOInstanceGroup::WantedInitialDate); }
    std::string GetWantedFinalDate() const { return Read(SOInstanceGroup::WantedFinalDate); }
    std::wstring GetText12() const { return Read(SOInstanceGroup::Item12); }
    int32_t GetValue3() const { return Read(SOInstanceGroup::Item3); }
    int32_t GetValue13() const { return Read(SOInstanceGroup::Item13); }
    int32_t GetSubTypeValue() const { return Read(SOInstanceGroup::Item4); }
    int32_t GetCopyNumber() const { return Read(SOInstanceGroup::CopyNumber); }
    bool GetManualNumeration() const { return Read(SOInstanceGroup::ManualNumeration); }
    int32_t GetValue17() const { return Read(SOInstanceGroup::Item17); }
    std::wstring GetDocStylesName() const { return Read(SOInstanceGroup::StylesDocName); }

protected:
    void FillLists(const SOBase& record) override;

private:
    // Kept apart because the kept record drops nested arrays.
    TarvoParentItem parent_;
};
