#pragma once
// A publication.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemPublication : public TarvoItemOf<1>
{
public:
    TarvoItemPublication() = default;
    explicit TarvoItemPublication(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    int32_t GetSubType() const override { return value3_; }

    int32_t GetValue3() const { return value3_; }
    int32_t GetValue5() const { return value5_; }
    std::wstring GetDocStylesName() const { return docStylesName_; }
    std::wstring GetShortName() const { return shortName_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t value3_ = 0;
    int32_t value5_ = 0;
    std::wstring docStylesName_;
    std::wstring shortName_;
};
