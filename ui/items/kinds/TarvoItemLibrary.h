#pragma once
// A server library of page items.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemLibrary : public TarvoItemOf<8, SOLibrary>
{
public:
    TarvoItemLibrary() = default;
    explicit TarvoItemLibrary(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOLibrary::Name); }
    std::wstring GetTypeName() const override;

    int32_t GetVersion() const { return Read(SOLibrary::Item6); }
    // 0 when nobody has it checked out.
    int32_t GetCheckedOutBy() const { return Read(SOLibrary::CheckedOutByUserId); }
    // That user's name; empty for an unknown user.
    std::wstring GetCheckedOutByName() const;

protected:
    void FillLists(const SOBase& record) override;
};
