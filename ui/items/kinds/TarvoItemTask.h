#pragma once
// A task assigned to a user or a department.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemTask : public TarvoItemOf<12>
{
public:
    TarvoItemTask() = default;
    explicit TarvoItemTask(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;

    std::wstring GetReceptorDepartmentName() const { return receptorDepartmentName_; }
    int32_t GetReceptorUserId() const { return receptorUserId_; }
    int32_t GetReceptorDepartmentId() const { return receptorDepartmentId_; }
    int32_t GetAssignerUserId() const { return assignerUserId_; }
    std::string GetWantedInitialDate() const { return wantedInitialDate_; }
    std::string GetEndDate() const { return endDate_; }
    int32_t GetRealizationPercentage() const { return realizationPercentage_; }
    std::wstring GetAssignerName() const;
    // The receiving user's name, else the receiving department's, else empty.
    std::wstring GetReceptorName() const;
    bool IsObsolete() const { return obsolete_; }
    // -1 pending, 0 rejected, 1 accepted.
    int32_t GetAcceptedState() const { return acceptedState_; }
    std::wstring GetIdentityCode() const { return identityCode_; }
    const TarvoKeptValues& GetKeptValues() const { return kept_; }

protected:
    void Fill(const SOBase& record) override;

private:
    std::wstring receptorDepartmentName_;
    int32_t receptorUserId_ = 0;
    int32_t receptorDepartmentId_ = 0;
    int32_t assignerUserId_ = 0;
    std::string wantedInitialDate_;
    std::string endDate_;
    int32_t realizationPercentage_ = 0;
    std::wstring assignerName_;
    std::wstring receptorUserName_;
    bool obsolete_ = false;
    int32_t acceptedState_ = 0;
    std::wstring identityCode_;
    TarvoKeptValues kept_;
};
