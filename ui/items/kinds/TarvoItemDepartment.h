#pragma once
// A department of users.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemDepartment : public TarvoItemOf<14>
{
public:
    TarvoItemDepartment() = default;
    explicit TarvoItemDepartment(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;

protected:
    void Fill(const SOBase& record) override;
};
