/*
 * Exposes an SOTask record as an item through getters that mostly read a single record position.
 * The receiver can be a user or a department, each with its own id, and GetReceptorName and
 * GetAssignerName test the ids against 0 before they return a name.
 */
#pragma once
// A task assigned to a user or a department.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemTask : public TarvoItemOf<12, SOTask>
{
public:
    TarvoItemTask() = default;
    explicit TarvoItemTask(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOTask::Name); }
    std::wstring GetObservations() const override { return Read(SOTask::Observations); }
    std::wstring GetTypeName() const override;

    // Returned as the record has it, without the test of the department id that GetReceptorName
    // makes first.
    std::wstring GetReceptorDepartmentName() const { return Read(SOTask::Item8); }
    // 0 means no receiving user and makes GetReceptorName go on to the department.
    int32_t GetReceptorUserId() const { return Read(SOTask::Item4); }
    int32_t GetReceptorDepartmentId() const { return Read(SOTask::Item5); }
    int32_t GetAssignerUserId() const { return Read(SOTask::Item6); }
    std::string GetWantedInitialDate() const { return Read(SOTask::WantedInitialDate); }
    std::string GetEndDate() const { return Read(SOTask::FinalDate); }
    int32_t GetRealizationPercentage() const { return Read(SOTask::RealizationPercent); }
    std::wstring GetAssignerName() const;
    // The receiving user's name, else the receiving department's, else empty.
    std::wstring GetReceptorName() const;
    bool IsObsolete() const { return Read(SOTask::Obsolete); }
    // -1 pending, 0 rejected, 1 accepted.
    int32_t GetAcceptedState() const { return Read(SOTask::AcceptanceState); }
    std::wstring GetIdentityCode() const { return Read(SOTask::Item29); }
};
