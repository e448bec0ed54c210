#pragma once
// A server library of page items.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemLibrary : public TarvoItemOf<8>
{
public:
    TarvoItemLibrary() = default;
    explicit TarvoItemLibrary(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;

    int32_t GetVersion() const { return version_; }
    // 0 when nobody has it checked out.
    int32_t GetCheckedOutBy() const { return checkedOutBy_; }
    // That user's name; empty for an unknown user.
    std::wstring GetCheckedOutByName() const;

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t version_ = 0;
    int32_t checkedOutBy_ = 0;
};
