#pragma once
// An advertisement, with the values of its workflow's advert fields.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemPublicity : public TarvoItemOf<9>
{
public:
    // One advert field's value; the value type says how values compare.
    struct Field
    {
        std::wstring name;
        int32_t id = 0;
        int32_t valueType = 0;
        std::wstring value;
    };

    TarvoItemPublicity() = default;
    explicit TarvoItemPublicity(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    int32_t GetSubType() const override { return subTypeValue_; }

    // Negative, zero or positive as a sorts before, with or after b: a strict weak order for
    // fields of one value type (a value that does not read counts as 0, on either side);
    // fields of different value types compare equal.
    static int32_t CompareFieldValues(const Field& a, const Field& b);

    std::wstring GetCode() const { return code_; }
    int32_t GetValue3() const { return value3_; }
    int32_t GetHorizontalUnit() const { return horizontalUnit_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetVerticalUnit() const { return verticalUnit_; }
    int32_t GetHeight() const { return height_; }
    std::wstring GetFile() const { return file_; }
    int32_t GetFolio() const { return folio_; }
    int32_t GetColour() const { return colour_; }
    int32_t GetOddOrEven() const { return oddOrEven_; }
    int32_t GetSubTypeValue() const { return subTypeValue_; }
    int32_t GetValue16() const { return value16_; }
    std::vector<Field> GetFields() const { return fields_; }

protected:
    void Fill(const SOBase& record) override;

private:
    std::wstring code_;
    int32_t value3_ = 0;
    int32_t horizontalUnit_ = 0;
    int32_t width_ = 0;
    int32_t verticalUnit_ = 0;
    int32_t height_ = 0;
    std::wstring file_;
    int32_t folio_ = 0;
    int32_t colour_ = 0;
    int32_t oddOrEven_ = 0;
    int32_t subTypeValue_ = 0;
    int32_t value16_ = 0;
    std::vector<Field> fields_;
};
