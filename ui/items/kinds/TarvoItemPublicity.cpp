/*
 * Copies an advert's field values out of its server record and orders two such values by their
 * value type. The values stay text in fields_; CompareFieldValues converts them at each
 * comparison, with helpers that turn unreadable numbers into 0.
 */
#include "ui/items/kinds/TarvoItemPublicity.h"

#include "soap/records/QueryRecords.h"

#include "common/DateUtils.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <juce_core/juce_core.h>

#include <locale>
#include <sstream>

namespace
{
template <class T>
int32_t Sign(T a, T b)
{
    // Gives -1, 0 or 1 without subtracting the operands, so nothing can overflow: for 2 and 5 it
    // is 0 - 1 = -1.
    return (a > b) - (a < b);
}

int64_t IntegerOrZero(const std::wstring& text)
{
    try
    {
        return LexicalCastWideToLong(text, "C");
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

double RealOrZero(const std::wstring& text)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0;
    in >> std::ws;
    // Only white space may follow the number: "2.5 " gives 2.5, but "2.5x" gives 0.
    return in.eof() ? value : 0;
}

int32_t NaturalCompare(const std::wstring& a, const std::wstring& b)
{
    // Runs of digits compare by value and case is ignored, so "Page 2" sorts before "page 10".
    return juce::String(a.c_str()).compareNatural(juce::String(b.c_str()), false);
}
} // namespace

std::wstring TarvoItemPublicity::GetTypeName() const
{
    return TranslateText(L"Advertisement");
}

int32_t TarvoItemPublicity::CompareFieldValues(const Field& a, const Field& b)
{
    if (a.valueType != b.valueType)
        return 0;
    switch (a.valueType)
    {
    case 1:
    case 6:
        return NaturalCompare(a.value, b.value);
    case 2:
    case 5:
    case 8:
        return Sign(IntegerOrZero(a.value), IntegerOrZero(b.value));
    case 3:
        return Sign(RealOrZero(a.value), RealOrZero(b.value));
    case 4:
        return Sign(ParseWideTime(a.value, L"%Y%m%d"), ParseWideTime(b.value, L"%Y%m%d"));
    default:
        return 0;
    }
}

void TarvoItemPublicity::FillLists(const SOBase& record)
{
    fields_.clear();
    for (int i = 0; i < record.Count(SOPublicity::Fields); ++i)
    {
        SDPubField field;
        // An element that cannot be read is skipped, so fields_ may be shorter than the record's
        // count.
        if (!record.GetElement(SOPublicity::Fields, i, field))
            continue;
        // The braces fill Field in declaration order (name, id, value type, value), which is why
        // Item3 stands before Item2.
        fields_.push_back({field.Get(SDPubField::Item1), field.Get(SDPubField::Id),
                           field.Get(SDPubField::Item3), field.Get(SDPubField::Item2)});
    }
}
