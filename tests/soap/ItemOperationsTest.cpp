// The hand-written operations of the generated item classes: copies, text forms, array growth,
// empty slots and attached files.
#include "common/NorlaException.h"
#include "soap/bindings/SoapFileRef.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TempFolder.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
// The tests describe items as WireItem values, build real ones from them, run an operation and
// read the result back, so that whole trees compare with ==. Ownership runs through all of it:
// items made without a context live on the heap and are deleted by hand, while those made in a
// TestSoapContext belong to it. Operations that copy or store items must respect that border,
// which is why pointers and soap members are checked besides the values.
WireItem Sample()
{
    // The order matters: the clone test addresses the AnySimpleType item as 13 and the nested
    // array as 14.
    return WireItem::Array(
        {WireItem::Int(3), WireItem::Missing(), WireItem::String(L"ß"), WireItem::CString("c"),
         WireItem::Double(2.5), WireItem::Float(1.5f), WireItem::Bool(true),
         WireItem::DateTime("2024-01-01T00:00:00"), WireItem::Date("2024-01-01"), WireItem::Time("10:00:00"),
         WireItem::Base64("bytes"), WireItem::Empty(), WireItem::Of(WireItem::Kind::AnyType),
         WireItem::Of(WireItem::Kind::AnySimpleType),
         WireItem::Array({WireItem::Int(9), WireItem::Array({})})});
}

struct TextCase
{
    WireItem item;
    std::wstring text;
};
} // namespace

TEST(ItemOperations, ValueAsTextAndIsEmpty)
{
    // Floating-point values get six decimals and booleans become 1 or 0. Base64, AnyType and
    // arrays have no text form and give an empty string, so empty text does not imply IsEmpty,
    // which holds for the Empty kind alone. The CString bytes c3 a9 are UTF-8 for one character,
    // so narrow text is decoded and not widened byte by byte.
    const std::vector<TextCase> cases = {
        {WireItem::Double(2.5), L"2.500000"},
        {WireItem::Float(0.25f), L"0.250000"},
        {WireItem::Int(-12), L"-12"},
        {WireItem::Bool(true), L"1"},
        {WireItem::Bool(false), L"0"},
        {WireItem::String(L"wide ß"), L"wide ß"},
        {WireItem::CString("\xc3\xa9"), L"é"},
        {WireItem::DateTime("2024-01-01T10:00:00"), L"2024-01-01T10:00:00"},
        {WireItem::Date("2024-01-01"), L"2024-01-01"},
        {WireItem::Time("10:00:00"), L"10:00:00"},
        {WireItem::Base64("x"), L""},
        {WireItem::Empty(), L""},
        {WireItem::Of(WireItem::Kind::AnyType), L""},
        {WireItem::Array({WireItem::Int(1)}), L""},
    };
    for (const auto& c : cases)
    {
        // A null context puts the item on the heap, hence the delete at the end of the loop.
        xsd__anyType* item = MakeSoapItem(nullptr, c.item);
        EXPECT_EQ(item->ValueAsText(), c.text) << Describe(c.item);
        EXPECT_EQ(item->IsEmpty(), c.item.kind == WireItem::Kind::Empty) << Describe(c.item);
        delete item;
    }
}

TEST(ItemOperations, CloneCopiesIntoAContextOrOntoTheHeap)
{
    TestSoapContext context;
    norlas__array* heap = MakeSoapArray(nullptr, Sample());
    auto* inContext = static_cast<norlas__array*>(heap->Clone(context.soap));
    // Cloned from the copy in the context, so that both directions across the border are covered.
    auto* onHeap = static_cast<norlas__array*>(inContext->Clone(nullptr));
    delete heap; // the copies own their values
    WireItem expected = Sample();
    expected.items[13] = WireItem::Of(WireItem::Kind::AnyType); // the simple base copies as the root class
    EXPECT_EQ(ReadWireItem(inContext), expected);
    EXPECT_EQ(ReadWireItem(onHeap), expected);
    EXPECT_EQ(inContext->soap, context.soap);
    // The nested array must have the same owner as its parent, so cloning has to pass the target
    // context down. ItemAt returns the address of the slot, hence the second dereference.
    EXPECT_EQ((*inContext->ItemAt(14))->soap, context.soap);
    EXPECT_EQ(onHeap->soap, nullptr);
    EXPECT_EQ((*onHeap->ItemAt(14))->soap, nullptr);
    // Only the heap copy is deleted here; inContext belongs to the context.
    delete onHeap;
}

TEST(ItemOperations, AppendStoresOwnItemsAndClonesOthers)
{
    TestSoapContext context;
    // In gSOAP, -1 asks for a single object instead of an array of them.
    auto* array = soap_new_norlas__array(context.soap, -1);
    auto* own = soap_new_xsd__int_(context.soap, -1);
    own->__item = 1;
    // The item has the same context as the array, so the pointer itself is stored.
    array->Append(own);
    xsd__int_ foreign;
    foreign.__item = 2;
    // This item lives on the stack without a context, so the array takes a clone; keeping the
    // pointer would leave it with an object it does not own.
    array->Append(&foreign);
    // Null still takes up a slot: the size becomes 3 and the last item reads as Missing.
    array->Append(nullptr);
    ASSERT_EQ(array->__sizeitem, 3);
    EXPECT_EQ(*array->ItemAt(0), own);
    EXPECT_NE(*array->ItemAt(1), &foreign);
    EXPECT_EQ((*array->ItemAt(1))->soap, context.soap);
    EXPECT_EQ(ReadWireItem(array),
              WireItem::Array({WireItem::Int(1), WireItem::Int(2), WireItem::Missing()}));

    norlas__array heap;
    // The reverse case: a heap array must not keep an item that disappears with its context, so it
    // clones it without one.
    heap.Append(own);
    EXPECT_NE(heap.item[0], own);
    EXPECT_EQ(heap.item[0]->soap, nullptr);
}

TEST(ItemOperations, FillEmptySlotsKeepsFilledOnesAndIsIdempotent)
{
    norlas__array* array =
        MakeSoapArray(nullptr, WireItem::Array({WireItem::Missing(), WireItem::Int(1), WireItem::Missing()}));
    xsd__anyType* kept = array->item[1];
    array->FillEmptySlots();
    // Remembered after the first call, to show that the second one keeps the item placed in the
    // slot and does not replace it.
    xsd__anyType* first = array->item[0];
    array->FillEmptySlots();
    EXPECT_EQ(array->item[1], kept);
    EXPECT_EQ(array->item[0], first);
    EXPECT_EQ(ReadWireItem(array), WireItem::Array({WireItem::Empty(), WireItem::Int(1), WireItem::Empty()}));
    delete array;
}

TEST(ItemOperations, ResizeKeepsTheFirstItemsAndLeavesNewSlotsEmpty)
{
    TestSoapContext context;
    // Runs once with a context and once on the heap. The cast gives both list elements the same
    // type, without which the loop would not compile.
    for (struct soap* owner : {context.soap, static_cast<struct soap*>(nullptr)})
    {
        norlas__array* array =
            MakeSoapArray(owner, WireItem::Array({WireItem::Int(1), WireItem::Int(2), WireItem::Int(3)}));
        // Shrinking from 3 to 1 drops the items 2 and 3; growing back to 3 does not bring them
        // back but yields two Missing slots.
        ResizeItems(array, 1);
        EXPECT_EQ(ReadWireItem(array), WireItem::Array({WireItem::Int(1)}));
        ResizeItems(array, 3);
        EXPECT_EQ(ReadWireItem(array),
                  WireItem::Array({WireItem::Int(1), WireItem::Missing(), WireItem::Missing()}));
        // At size 0 the item pointer becomes null as well.
        ResizeItems(array, 0);
        EXPECT_EQ(array->__sizeitem, 0);
        EXPECT_EQ(array->item, nullptr);
        FreeItem(array);
    }
}

TEST(ItemOperations, AttachedFileNamesAndContentIds)
{
    TempFolder folder;
    const auto path = folder / "plan.pdf";
    // Five bytes, which reappear as the size and as the ":5" at the end of the content ids.
    WriteWholeFile(path, "12345");
    TestSoapContext context;
    auto* array = soap_new_norlas__array(context.soap, -1);
    ResizeItems(array, 2);
    // An empty name is replaced by the file name from the path; the next call shows that a given
    // name wins over it.
    array->SetFileItem(0, path.string(), "PrevioPDF", L"");
    array->SetFileItem(1, path.string(), "PrevioPDF", L"Página.pdf");

    auto* unnamed = static_cast<norlas__attachedDataFile*>(array->item[0]);
    EXPECT_EQ(unnamed->mName, L"plan.pdf");
    EXPECT_STREQ(unnamed->file->id, "plan.pdf:5");
    EXPECT_STREQ(unnamed->file->type, "PrevioPDF");
    EXPECT_EQ(unnamed->file->options, nullptr);
    EXPECT_EQ(unnamed->file->__size, 5);
    // The __ptr member leads to a file reference holding the path, which FindSoapFileRef looks up.
    ASSERT_NE(FindSoapFileRef(unnamed->file->__ptr), nullptr);
    EXPECT_STREQ(FindSoapFileRef(unnamed->file->__ptr)->path, path.c_str());
    EXPECT_STREQ(static_cast<norlas__attachedDataFile*>(array->item[1])->file->id, "Página.pdf:5");

    // Both setters rebuild the id as name, colon and size, so an empty name and size 0 give ":0".
    unnamed->SetName(L"");
    unnamed->SetSize(0);
    EXPECT_STREQ(unnamed->file->id, ":0");

    // Set on the original to show that a clone takes over the name, type and file reference, but
    // neither the source path nor the delete flag.
    unnamed->mSrcFilePath = L"/somewhere";
    unnamed->mDeleteOnClose = true;
    unnamed->SetName(L"copy.pdf");
    auto* copy = static_cast<norlas__attachedDataFile*>(unnamed->Clone(nullptr));
    EXPECT_EQ(copy->mName, L"copy.pdf");
    EXPECT_TRUE(copy->mSrcFilePath.empty());
    EXPECT_FALSE(copy->mDeleteOnClose);
    EXPECT_STREQ(copy->file->type, "PrevioPDF");
    // The size comes from SetSize(0) on the original, not from the file, which still has five
    // bytes.
    EXPECT_STREQ(copy->file->id, "copy.pdf:0");
    ASSERT_NE(FindSoapFileRef(copy->file->__ptr), nullptr);
    EXPECT_NE(copy->file->__ptr, unnamed->file->__ptr); // each item frees only its own reference
    EXPECT_STREQ(FindSoapFileRef(copy->file->__ptr)->path, path.c_str());
    delete copy;

    // A file that does not exist is reported by an exception when the item is set, not later when
    // it is sent.
    EXPECT_THROW(array->SetFileItem(0, (folder / "missing").string(), "x", L""), NorlaException);
}

TEST(ItemOperations, RequestConstructionAndClientVersion)
{
    norlas__CRequest request;
    EXPECT_EQ(request.mCommandType, 0);
    EXPECT_TRUE(request.mSessionNeeded);
    EXPECT_FALSE(request.mIsQueued);
    EXPECT_FALSE(request.mNonOwnedTransaction);
    EXPECT_EQ(request.mClientVersion, nullptr);
    // Set twice to show that the second value replaces the first. The request has no context, so
    // neither does its version item.
    request.SetClientVersion("6.1.16");
    request.SetClientVersion("6.1.17");
    ASSERT_NE(request.mClientVersion, nullptr);
    EXPECT_EQ(request.mClientVersion->__item, L"6.1.17");
    EXPECT_EQ(request.mClientVersion->soap, nullptr);
}
