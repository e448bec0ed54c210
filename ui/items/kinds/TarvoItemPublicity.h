#pragma once
// An advertisement, with the values of its workflow's advert fields.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemPublicity : public TarvoItemOf<9, SOPublicity>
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

    // An advert has no name; its observations come from item 14.
    std::wstring GetObservations() const override { return Read(SOPublicity::Item14); }
    std::wstring GetTypeName() const override;
    int32_t GetSubType() const override { return GetSubTypeValue(); }

    // Negative, zero or positive as a sorts before, with or after b: a strict weak order for
    // fields of one value type (a value that does not read counts as 0, on either side);
    // fields of different value types compare equal.
    static int32_t CompareFieldValues(const Field& a, const Field& b);

    std::wstring GetCode() const { return Read(SOPublicity::Item4); }
    int32_t GetValue3() const { return Read(SOPublicity::Item3); }
    int32_t GetHorizontalUnit() const { return Read(SOPublicity::Item5); }
    int32_t GetWidth() const { return Read(SOPublicity::Item6); }
    int32_t GetVerticalUnit() const { return Read(SOPublicity::Item7); }
    int32_t GetHeight() const { return Read(SOPublicity::Item8); }
    std::wstring GetFile() const { return Read(SOPublicity::Item9); }
    int32_t GetFolio() const { return Read(SOPublicity::Item11); }
    int32_t GetColour() const { return Read(SOPublicity::Item12); }
    int32_t GetOddOrEven() const { return Read(SOPublicity::Item13); }
    int32_t GetSubTypeValue() const { return Read(SOPublicity::Item15); }
    int32_t GetValue16() const { return Read(SOPublicity::Item16); }
    std::vector<Field> GetFields() const { return fields_; }

protected:
    void FillLists(const SOBase& record) override;

private:
    std::vector<Field> fields_;
};
