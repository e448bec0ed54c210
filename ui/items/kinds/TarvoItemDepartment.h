/*
 * Reads a department's name from the kept record; with no lists or parent, it needs no FillLists
 * of its own.
 */
#pragma once
// A department of users.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemDepartment : public TarvoItemOf<14, SODepartment>
{
public:
    TarvoItemDepartment() = default;
    explicit TarvoItemDepartment(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SODepartment::Name); }
    std::wstring GetTypeName() const override;
};
