// Advert field values compare as a strict weak order per value type, so sorting by a field
// column is well defined even with values that do not read.
#include "ui/items/kinds/TarvoItemPublicity.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using AdvertField = TarvoItemPublicity::Field;

// The comparisons read the value type and the text, so the label and the 1 are fixed fillers that
// both sides of a pair share.
AdvertField Value(int32_t type, const std::wstring& value)
{
    return {L"f", 1, type, value};
}

// Reduces a result to -1, 0 or 1, since the sign of a comparison matters here and not its size.
int Sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

struct OrderCase
{
    int32_t type;
    std::wstring a;
    std::wstring b;
    int expected;
};
} // namespace

class AdvertFieldOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(AdvertFieldOrder, ComparesByValueType)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(Sign(TarvoItemPublicity::CompareFieldValues(Value(c.type, c.a), Value(c.type, c.b))),
              c.expected);
    // Swapping the arguments must flip the sign; an order that broke this would give a sort
    // contradictory answers.
    EXPECT_EQ(Sign(TarvoItemPublicity::CompareFieldValues(Value(c.type, c.b), Value(c.type, c.a))),
              -c.expected);
}

// Unreadable numbers compare as zero: "nope" is above -0.1, and "x" equals "0" for type 8. An
// unreadable date goes before a real one. The pair 0.4 and 0.2 differs by less than one, so a
// difference cut to an integer would wrongly read as equal.
INSTANTIATE_TEST_SUITE_P(Values, AdvertFieldOrder,
                         testing::Values(OrderCase{1, L"B 2", L"b 10", -1}, OrderCase{6, L"abc", L"ABC", 0},
                                         OrderCase{2, L"10", L"9", 1}, OrderCase{5, L"-3", L"x", -1},
                                         OrderCase{8, L"x", L"0", 0}, OrderCase{8, L"y", L"1", -1},
                                         OrderCase{3, L"0.4", L"0.2", 1}, OrderCase{3, L"1.5", L"1.25", 1},
                                         OrderCase{3, L"nope", L"-0.1", 1},
                                         OrderCase{4, L"20240102", L"20240101", 1},
                                         OrderCase{4, L"bad", L"20240101", -1}, OrderCase{7, L"1", L"2", 0}));

TEST(AdvertFieldOrderRules, DifferentValueTypesCompareEqual)
{
    EXPECT_EQ(TarvoItemPublicity::CompareFieldValues(Value(2, L"1"), Value(3, L"2")), 0);
}

TEST(AdvertFieldOrderRules, SortingMixedValuesIsConsistent)
{
    std::vector<AdvertField> fields = {Value(2, L"5"), Value(2, L"x"), Value(2, L"-2"), Value(2, L""),
                                       Value(2, L"3")};
    // "x" and the empty text tie at zero, between -2 and 3. The stable sort keeps them in input
    // order, which makes the expected list exact.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const AdvertField& a, const AdvertField& b)
                     { return TarvoItemPublicity::CompareFieldValues(a, b) < 0; });
    std::vector<std::wstring> values;
    for (const AdvertField& f : fields)
        values.push_back(f.value);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"-2", L"x", L"", L"3", L"5"}));
}
