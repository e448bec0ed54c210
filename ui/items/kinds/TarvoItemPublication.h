/*
 * Wraps an SOPublication record as an item whose getters each pass one record position to Read; it
 * adds no data members of its own.
 */
#pragma once
// A publication.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemPublication : public TarvoItemOf<1, SOPublication>
{
public:
    TarvoItemPublication() = default;
    explicit TarvoItemPublication(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOPublication::Name); }
    std::wstring GetTypeName() const override;
    // The subtype is item 3 of the record, the same number GetValue3 returns.
    int32_t GetSubType() const override { return GetValue3(); }

    int32_t GetValue3() const { return Read(SOPublication::Item3); }
    int32_t GetValue5() const { return Read(SOPublication::Item5); }
    std::wstring GetDocStylesName() const { return Read(SOPublication::StylesDocName); }
    std::wstring GetShortName() const { return Read(SOPublication::ShortName); }
};
