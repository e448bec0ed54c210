// The typed item accessors by position and the command base, outside any exchange.
#include "soap/access/SoapCommand.h"
#include "soap/records/NorlasItemAccess.h"

#include <gtest/gtest.h>

namespace
{
// A SOAP context for the test's length.
class ContextScope
{
public:
    ContextScope() : context_(soap_new()) {}
    ~ContextScope()
    {
        // The order matters: soap_destroy deletes the class objects and soap_end the other data
        // the context manages, and both need the context that soap_free then releases.
        soap_destroy(context_);
        soap_end(context_);
        soap_free(context_);
    }
    struct soap* Get() const { return context_; }

private:
    struct soap* context_;
};

// The array lies on the heap with no context, so whoever receives it must hand it to an owner; the
// tests use a unique_ptr or a response. Its slots start out empty.
norlas__array* HeapArray(int count)
{
    auto* array = soap_new_norlas__array(nullptr, -1);
    ResizeItems(array, count);
    return array;
}

// Builds the flat list in which the command base reads codes and texts: {{1, "one"}, {2, "two"}}
// becomes 1, "one", 2, "two". With dropLastText the final text goes and three items remain, which
// needs at least one pair.
norlas__array* Info(std::initializer_list<std::pair<int32_t, const wchar_t*>> pairs,
                    bool dropLastText = false)
{
    auto* array = HeapArray(0);
    for (const auto& [code, text] : pairs)
    {
        xsd__int_ number;
        // A local item is enough, because AppendItem stores a copy of its own.
        number.__item = code;
        AppendItem(array, &number);
        xsd__string_ words;
        words.__item = text;
        AppendItem(array, &words);
    }
    if (dropLastText)
        ResizeItems(array, ItemCount(array) - 1);
    return array;
}

class Probe : public SoapCommand
{
public:
    // CreateParams runs for a given request too, but has no effect there: the test of the borrowed
    // request finds its parameters still null.
    explicit Probe(norlas__CRequest* request = nullptr) : SoapCommand(77, request) { CreateParams(3); }
    norlas__array* GetParams() const { return Params(); }
};
} // namespace

TEST(Items, GettersToleratePositionTypeAndEmptinessAndSettersReplace)
{
    std::unique_ptr<norlas__array> array(HeapArray(3));
    SetTextItem(array.get(), 0, L"12");
    // A getter does not convert: the text "12" read as a number gives 0, the same answer as for an
    // empty slot.
    EXPECT_EQ(GetIntItem(array.get(), 0), 0);
    EXPECT_EQ(GetTextItem(array.get(), 0), L"12");
    SetIntItem(array.get(), 0, -12);
    EXPECT_EQ(GetRawItem(array.get(), 0)->soap_type(), SOAP_TYPE_xsd__int_);
    EXPECT_EQ(GetIntItem(array.get(), 0), -12);
    EXPECT_EQ(GetRawItem(array.get(), 0)->ValueAsText(), L"-12");

    // For three slots, 3 is the first position past the end. Both sides of the range give the
    // default instead of reading outside the array.
    EXPECT_EQ(GetIntItem(array.get(), 3), 0);
    EXPECT_EQ(GetIntItem(array.get(), -1), 0);
    EXPECT_FALSE(GetBoolItem(array.get(), 1));
    EXPECT_EQ(GetDoubleItem(array.get(), 1), 0.0);
    EXPECT_TRUE(GetBase64Item(array.get(), 1).empty());
    EXPECT_EQ(GetFileItem(array.get(), 1), nullptr);
    EXPECT_EQ(GetSubArray(nullptr, 0), nullptr);

    SetBoolItem(array.get(), 1, true);
    EXPECT_EQ(GetRawItem(array.get(), 1)->ValueAsText(), L"1");
    SetDoubleItem(array.get(), 2, 2.5);
    // The text of a double has six decimals, so 2.5 becomes "2.500000".
    EXPECT_EQ(GetRawItem(array.get(), 2)->ValueAsText(), L"2.500000");
    const unsigned char bytes[] = {0, 1, 2, 255};
    SetBase64Item(array.get(), 2, bytes, 4);
    const auto block = GetBase64Item(array.get(), 2);
    EXPECT_EQ(std::vector<unsigned char>(block.begin(), block.end()),
              std::vector<unsigned char>({0, 1, 2, 255}));
    SetCStringItem(array.get(), 1, "narrow");
    EXPECT_EQ(GetCStringItem(array.get(), 1), "narrow");
    EXPECT_EQ(GetTextItem(array.get(), 1), L""); // a narrow text is no wide text
    SetDateItem(array.get(), 1, "2026-03-01");
    EXPECT_EQ(GetDateItem(array.get(), 1), "2026-03-01");
    // Dates and date-times are separate item types, so a stored date is not found by the date-time
    // getter.
    EXPECT_EQ(GetDateTimeItem(array.get(), 1), "");
}

TEST(Items, ListsResizeAppendCopyAndFill)
{
    std::unique_ptr<norlas__array> array(HeapArray(4));
    const norlas__array* created = GetOrCreateSubArray(array.get(), 1);
    EXPECT_EQ(created, GetSubArray(array.get(), 1));
    AddIntToListItem(array.get(), 1, 5);
    AddIntToListItem(array.get(), 1, 6);
    EXPECT_EQ(GetIntItem(GetSubArray(array.get(), 1), 1), 6);
    SetIntItem(array.get(), 2, 9);
    created = GetOrCreateSubArray(array.get(), 2);
    EXPECT_EQ(created, GetSubArray(array.get(), 2)); // the int made way
    EXPECT_EQ(ItemCount(GetSubArray(array.get(), 2)), 0);

    // Shrinking frees what lies beyond; growing again gives empty slots.
    SetIntItem(array.get(), 3, 1);
    // Positions 2 and 3, a list and a number, are cut off here. After growing back to four they
    // must be empty and not show their old items.
    ResizeItems(array.get(), 2);
    ResizeItems(array.get(), 4);
    EXPECT_EQ(GetRawItem(array.get(), 2), nullptr);
    EXPECT_EQ(GetRawItem(array.get(), 3), nullptr);

    FillEmptyItems(array.get());
    const xsd__anyType* placeholder = GetRawItem(array.get(), 0);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsEmpty());
    FillEmptyItems(array.get());
    EXPECT_EQ(GetRawItem(array.get(), 0), placeholder); // filled slots stay as they are
    EXPECT_EQ(ItemCount(GetSubArray(array.get(), 1)), 2);

    ContextScope context;
    auto* inContext = soap_new_norlas__array(context.Get(), -1);
    {
        auto heapItem = std::make_unique<xsd__int_>();
        heapItem->__item = 3;
        AppendItem(inContext, heapItem.get());
    } // the caller's item goes; the array holds its own copy
    EXPECT_EQ(GetIntItem(inContext, 0), 3);
    // The copy belongs to the context of the array that receives it, so it is released together
    // with that array.
    EXPECT_EQ(GetRawItem(inContext, 0)->soap, context.Get());
    SetSubArray(inContext, 0, array.get());
    // The list is copied with all it contains: the next line still finds the 5 added to the inner
    // list.
    EXPECT_NE(GetSubArray(inContext, 0), array.get());
    EXPECT_EQ(GetIntItem(GetSubArray(GetSubArray(inContext, 0), 1), 0), 5);

    std::unique_ptr<norlas__array> copy(CopyArray(inContext, nullptr));
    // Copying without a context gives a heap array, owned here by the unique_ptr; the nested list
    // must have left the context as well, or it would have two owners.
    EXPECT_EQ(copy->soap, nullptr);
    EXPECT_EQ(GetSubArray(copy.get(), 0)->soap, nullptr);
    EXPECT_EQ(CopyArray(nullptr, nullptr), nullptr);

    xsd__int_ raw;
    raw.__item = 8;
    SetRawItem(inContext, 0, &raw);
    EXPECT_EQ(GetRawItem(inContext, 0)->soap, context.Get());
    SetRawItem(inContext, 5, &raw); // beyond the count: nothing
    EXPECT_EQ(ItemCount(inContext), 1);
}

TEST(Command, OwnsANewRequestAndBorrowsAGivenOne)
{
    {
        Probe command;
        ASSERT_NE(command.GetRequest(), nullptr);
        EXPECT_TRUE(command.OwnsRequest());
        EXPECT_EQ(command.GetRequest()->mCommandType, 77);
        EXPECT_TRUE(command.GetRequest()->mSessionNeeded);
        EXPECT_EQ(command.GetRequest()->mTransaction, 0);
        EXPECT_EQ(ItemCount(command.GetParams()), 3);
        command.SetTransactionStart();
        EXPECT_EQ(command.GetRequest()->mTransaction, 1);
        command.SetTransactionEnd(12);
        EXPECT_EQ(command.GetRequest()->mTransaction, 3);
        EXPECT_EQ(command.GetRequest()->mTransactionId, 12);
        command.SetNonOwnedTransaction(true);
        EXPECT_TRUE(command.GetRequest()->mNonOwnedTransaction);

        // PrepareRequest fills the three untouched slots with placeholders, so each position is
        // present when the request is sent.
        command.PrepareRequest();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(GetRawItem(command.GetParams(), i)->IsEmpty());
    }

    // The caller keeps ownership. If the command deleted a borrowed request, the last check would
    // read freed memory and the unique_ptr would delete it again.
    auto borrowed = std::make_unique<norlas__CRequest>();
    {
        Probe command(borrowed.get());
        EXPECT_FALSE(command.OwnsRequest());
        EXPECT_EQ(command.GetParams(), nullptr); // a borrowed request is left as it is
        command.SetUserId(8);
    }
    EXPECT_EQ(borrowed->mIdUsuario, 8); // still alive after the command
}

TEST(Command, ErrorInformationAndUpdateGroupOfTheResponse)
{
    // Before a response is set, every query must give a neutral answer instead of following a null
    // pointer.
    Probe command;
    EXPECT_FALSE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 0);
    EXPECT_EQ(command.GetErrorText(), L"");
    EXPECT_EQ(command.GetInfoCount(), 0);
    EXPECT_EQ(command.GetUpdateGroup(), nullptr);

    auto* response = new norlas__CResponseData();
    response->mError = Info({{22, L"locked"}});
    command.SetResponse(response); // a heap response goes with the command
    EXPECT_EQ(response->mCommandType, 77);
    EXPECT_TRUE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 22);
    EXPECT_EQ(command.GetErrorText(), L"locked");
    // Errors and information are separate lists; the locked error does not count as information.
    EXPECT_EQ(command.GetInfoCount(), 0);

    auto* second = new norlas__CResponseData();
    second->mInfo = Info({{1, L"one"}, {2, L"two"}}, true);
    second->mUpdateGroup = HeapArray(3);
    command.SetResponse(second);
    // Nothing of the first response may show through: the second has no error list, so the error
    // is gone.
    EXPECT_FALSE(command.HasError());
    // Three items make 3 / 2 = 1 full pair. The code at index 1 can still be read as 2, but its
    // text lies past the end and comes back empty.
    EXPECT_EQ(command.GetInfoCount(), 1); // the odd item is no pair
    EXPECT_EQ(command.GetInfoText(0), L"one");
    EXPECT_EQ(command.GetInfoCode(1), 2);
    EXPECT_EQ(command.GetInfoText(1), L"");
    EXPECT_EQ(command.GetInfoText(-1), L"");
    EXPECT_EQ(command.GetUpdateGroup(), second->mUpdateGroup);
    // Probe gives the base nothing but the number 77, so the name is derived from the command
    // type. The expected text is compared letter for letter.
    EXPECT_EQ(command.GetCommandName(), L"Get EI tpes");
}
