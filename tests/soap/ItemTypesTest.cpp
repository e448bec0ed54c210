// The table of item classes: each row makes an item of its own class and type number, in a
// context or on the heap, and reading an item's kind back gives the row's kind.
#include "soap/bindings/SoapItemTypes.h"
#include "tests/soap/SoapTestSupport.h"

#include <memory>

#include <gtest/gtest.h>

namespace
{
// The fixture is empty because typed tests need a class template to hang on. Each test builds its
// own context, so no state passes from one row to the next.
template <class T>
class ItemTypesTest : public testing::Test
{
};

using ItemClasses =
    testing::Types<norlas__empty, xsd__anyType, xsd__anySimpleType, xsd__string_, xsd__cstring_, xsd__double_,
                   xsd__float_, xsd__int_, xsd__boolean_, xsd__dateTime_, xsd__date_, xsd__time_,
                   xsd__base64Binary_, norlas__attachedDataFile, norlas__array>;
// Each TYPED_TEST below is compiled and run once for each of the 15 classes listed. A new item
// class gets these checks only when it is added to ItemClasses, and its kind also needs an entry
// in the rows array at the end.
TYPED_TEST_SUITE(ItemTypesTest, ItemClasses);
} // namespace

TYPED_TEST(ItemTypesTest, NewItemIsOfTheRowsClassInTheContext)
{
    TestSoapContext context;
    // The context is passed in here, so the test never deletes the item itself. The heap test
    // below has to free its own.
    TypeParam* item = NewSoapItem<TypeParam>(context.soap);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->soap, context.soap);
    EXPECT_EQ(item->soap_type(), SoapItemTraits<TypeParam>::kType);
    EXPECT_EQ(SoapItemKindOf(item), SoapItemTraits<TypeParam>::kKind);
    // Asked for its own class, the item comes back as the same pointer.
    // ItemOfADerivedClassIsNotTakenForItsBase covers the refusals.
    EXPECT_EQ(SoapItemAs<TypeParam>(item), item);
}

TYPED_TEST(ItemTypesTest, NewItemWithoutContextIsOnTheHeap)
{
    // The deleter takes the base pointer, so one FreeItem serves every row, and the item is
    // released even when an assertion ends the test early.
    std::unique_ptr<xsd__anyType, void (*)(xsd__anyType*)> item(NewSoapItem<TypeParam>(nullptr), FreeItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->soap, nullptr);
    EXPECT_EQ(SoapItemKindOf(item.get()), SoapItemTraits<TypeParam>::kKind);
}

TEST(ItemKindTest, NullSlotIsMissing)
{
    EXPECT_EQ(SoapItemKindOf(nullptr), SoapItemKind::Missing);
}

TEST(ItemKindTest, ItemOfADerivedClassIsNotTakenForItsBase)
{
    TestSoapContext context;
    xsd__int_* number = NewSoapItem<xsd__int_>(context.soap);
    // An xsd__int_ pointer converts to xsd__anyType, so an ordinary cast up the hierarchy would
    // succeed. SoapItemAs answers by exact class instead: the base classes get null just as the
    // unrelated string class does.
    EXPECT_EQ(SoapItemAs<xsd__anySimpleType>(number), nullptr);
    EXPECT_EQ(SoapItemAs<xsd__anyType>(number), nullptr);
    EXPECT_EQ(SoapItemAs<xsd__string_>(number), nullptr);
}

TEST(ItemKindTest, EveryKindButMissingHasOneRow)
{
    // The rows' kinds, in the kinds' order: a new kind without a row fails here.
    const SoapItemKind rows[] = {
        SoapItemTraits<norlas__empty>::kKind,      SoapItemTraits<xsd__anyType>::kKind,
        SoapItemTraits<xsd__anySimpleType>::kKind, SoapItemTraits<xsd__string_>::kKind,
        SoapItemTraits<xsd__cstring_>::kKind,      SoapItemTraits<xsd__double_>::kKind,
        SoapItemTraits<xsd__float_>::kKind,        SoapItemTraits<xsd__int_>::kKind,
        SoapItemTraits<xsd__boolean_>::kKind,      SoapItemTraits<xsd__dateTime_>::kKind,
        SoapItemTraits<xsd__date_>::kKind,         SoapItemTraits<xsd__time_>::kKind,
        SoapItemTraits<xsd__base64Binary_>::kKind, SoapItemTraits<norlas__attachedDataFile>::kKind,
        SoapItemTraits<norlas__array>::kKind};
    // Array has to carry the number of rows, 15. This is asserted before the loop, because
    // comparing places means little when the counts differ.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(SoapItemKind::Array));
    // Missing takes no row, so row 0 must have number 1 and row 14 number 15. A duplicated,
    // swapped or skipped kind shows up at its own index.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(static_cast<size_t>(rows[i]), i + 1) << "row " << i;
}
