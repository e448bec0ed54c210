/*
 * Supplies cell texts, titles, widths and ordering for an advertisement table whose column count
 * varies with the workflow. Columns 0 to 10 come from the static table in Columns() through the
 * base class, and column 11 + n stands for definition n that TarvoCEManager returns for a
 * workflow. The column count and titles take that workflow from the list's sub-type, while cell
 * texts and comparisons take it from the advertisement itself. Definitions are looked up anew on
 * each use, so none are kept here.
 */
#include "ui/displays/TarvoItemDisplayAd.h"

#include "soap/lookups/TarvoCEManager.h"
#include "ui/displays/TarvoReorderDrag.h"

#include <optional>

using namespace display_cells;

namespace
{
using A = TarvoItemPublicity;

const std::vector<TarvoDefAuxData>& Definitions(int32_t workflowId)
{
    return TarvoCEManager::Instance().GetPublicityAuxData(workflowId);
}

// The advertisement's value of definition n of its own workflow; none without one.
std::optional<A::Field> FieldOf(const A& ad, std::size_t n)
{
    // n is only a position among the definitions; the match is made on the id found there, so the
    // order in which the advertisement holds its fields does not matter. With definitions of ids 7
    // and 9, n = 1 finds the field of id 9 wherever it stands.
    const std::vector<TarvoDefAuxData>& definitions = Definitions(ad.GetSubType());
    if (n >= definitions.size())
        return std::nullopt;
    for (const A::Field& field : ad.GetFields())
        if (field.id == definitions[n].id)
            return field;
    return std::nullopt;
}

int32_t NumbersOf(int32_t (A::*field)() const, const A& a, const A& b)
{
    return TarvoItemDisplay::CompareNumbers((a.*field)(), (b.*field)());
}

int32_t TextsOf(std::wstring (A::*field)() const, const A& a, const A& b)
{
    return TarvoItemDisplay::CompareTexts(Text((a.*field)()), Text((b.*field)()));
}
} // namespace

int TarvoItemDisplayAd::GetColumnCount(int32_t subType) const
{
    // A workflow with 3 definitions gives 11 + 3 = 14 columns, numbered 0 to 13.
    return kFixedColumns + static_cast<int>(Definitions(subType).size());
}

juce::String TarvoItemDisplayAd::GetCellText(const TarvoItem* item, int column) const
{
    if (column < kFixedColumns)
        return TarvoTableDisplay::GetCellText(item, column);
    const A* ad = Own(item);
    // Column 11 becomes n = 0 and column 13 becomes n = 2. The fixed columns have already
    // returned, so the subtraction cannot go negative before the cast to an unsigned index.
    const auto field =
        ad != nullptr ? FieldOf(*ad, static_cast<std::size_t>(column - kFixedColumns)) : std::nullopt;
    return field ? Text(field->value) : juce::String();
}

juce::String TarvoItemDisplayAd::GetColumnTitle(int column, int32_t subType) const
{
    if (column < kFixedColumns)
        return TarvoTableDisplay::GetColumnTitle(column, subType);
    const std::vector<TarvoDefAuxData>& definitions = Definitions(subType);
    const auto n = static_cast<std::size_t>(column - kFixedColumns);
    return n < definitions.size() ? Text(definitions[n].name) : juce::String();
}

int32_t TarvoItemDisplayAd::Compare(const TarvoItem* a, const TarvoItem* b, int column) const
{
    if (column < kFixedColumns)
        return TarvoTableDisplay::Compare(a, b, column);
    const A* first = Own(a);
    const A* second = Own(b);
    // The same n may mean another field in another workflow, so advertisements of different
    // sub-types are reported as equal instead of having unrelated values compared.
    if (first == nullptr || second == nullptr || first->GetSubType() != second->GetSubType())
        return 0;
    const auto n = static_cast<std::size_t>(column - kFixedColumns);
    const auto firstField = FieldOf(*first, n);
    const auto secondField = firstField ? FieldOf(*second, n) : std::nullopt;
    return firstField && secondField ? A::CompareFieldValues(*firstField, *secondField) : 0;
}

int TarvoItemDisplayAd::GetColumnWidth(int column, int32_t subType) const
{
    const Column* fixed = At(column);
    // The fallback of 60 serves columns for which At() has no entry.
    return fixed != nullptr ? fixed->width : 60;
}

juce::String TarvoItemDisplayAd::GetDragDescription(TarvoItemsListContext& list) const
{
    return DescriptionWhenSelected(list, kDragDescription);
}

std::span<const TarvoItemDisplayAd::Column> TarvoItemDisplayAd::Columns() const
{
    // Entry order is the column numbering, and the length must match kFixedColumns: a twelfth
    // entry would stay hidden, because column 11 is already read as the first definition. The
    // array is static because the returned span only points at it.
    static const Column columns[] = {
        {L"ID", 60, [](const A& a) { return Number(a.GetId()); },
         [](const A& a, const A& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Code", 80, [](const A& a) { return Text(a.GetCode()); },
         [](const A& a, const A& b) { return TextsOf(&A::GetCode, a, b); }},
        {L"Horizontal Unit", 60, [](const A& a) { return Number(a.GetHorizontalUnit()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetHorizontalUnit, a, b); }},
        {L"Width", 60, [](const A& a) { return Number(a.GetWidth()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetWidth, a, b); }},
        {L"Vertical Unit", 60, [](const A& a) { return Number(a.GetVerticalUnit()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetVerticalUnit, a, b); }},
        {L"Height", 60, [](const A& a) { return Number(a.GetHeight()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetHeight, a, b); }},
        {L"File", 160, [](const A& a) { return Text(a.GetFile()); },
         [](const A& a, const A& b) { return TextsOf(&A::GetFile, a, b); }},
        {L"Observations", 300, [](const A& a) { return Text(a.GetObservations()); },
         [](const A& a, const A& b) { return TextsOf(&A::GetObservations, a, b); }},
        {L"Folio", 60, [](const A& a) { return Number(a.GetFolio()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetFolio, a, b); }},
        {L"Color", 60, [](const A& a) { return Number(a.GetColour()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetColour, a, b); }},
        {L"Odd Even", 60, [](const A& a) { return Number(a.GetOddOrEven()); },
         [](const A& a, const A& b) { return NumbersOf(&A::GetOddOrEven, a, b); }},
    };
    return columns;
}
