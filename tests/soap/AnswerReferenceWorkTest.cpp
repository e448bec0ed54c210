// The work the runtime's references make once a message's body is read, as the client judges it
// from the runtime's table of ids (AnswerReferenceWork), and the lists the client's reader saves
// itself (AnswerSlotTable): every reference, before its value or after it, inside the same list or
// another, reaches the value it names once the message is read.
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FilesReferringToNames.h"

#include "soap/access/AnswerReferenceWork.h"
#include "soap/access/SoapResponseReader.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/bindings/SoapItemTypes.h"

#include <sstream>
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
// The message's data read by the client's reader from its envelope, with what the references would
// take judged before the runtime resolves them; null when it does not read.
struct Read
{
    norlas__CResponseData* data = nullptr;
    AnswerReferenceWork work;
};

Read ReadMessage(TestSoapContext& context, const std::string& items)
{
    const std::string xml =
        kEnvelopeOpen + kEncodingNamespace +
        "><SOAP-ENV:Body><data xsi:type=\"norlas:CResponseData\"><mData xsi:type=\"norlas:array\">" + items +
        "</mData></data></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    std::istringstream in(xml);
    struct soap* soap = context.soap;
    soap->is = &in;
    const SoapStreamedList list(-1, [](int, norlas__array*) {});
    Read read;
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
        soap_body_begin_in(soap))
        return read;
    norlas__CResponseData* data = ReadResponseData(soap, "data", &list);
    if (data == nullptr)
        return read;
    read.work = AnswerReferenceWork::Of(soap);
    if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap))
        return read;
    read.data = data;
    return read;
}

std::wstring TextAt(const norlas__array* list, int index)
{
    const auto* text =
        SoapItemAs<xsd__string_>(list != nullptr && index < list->__sizeitem ? list->item[index] : nullptr);
    return text != nullptr ? text->__item : L"(none)";
}

const norlas__array* ListAt(const norlas__CResponseData* data, int index)
{
    return SoapItemAs<norlas__array>(data->mData->item[index]);
}
} // namespace

// References to values that come later, in the same list and in a list after it, and to values
// that came before, each in lists of many slots: each slot holds the value its reference names.
TEST(AnswerReferenceWork, EveryReferenceInAListTheClientSavesReachesItsValue)
{
    constexpr int kCount = 3000;
    std::string refs = "<item xsi:type=\"norlas:array\">";
    std::string mixed = "<item xsi:type=\"norlas:array\">";
    std::string values = "<item xsi:type=\"norlas:array\">";
    for (int i = 0; i < kCount; ++i)
    {
        refs += fmt::format("<item SOAP-ENC:ref=\"v{}\"/>", i);
        // A reference, then the value of the one before it, in one list.
        mixed += fmt::format(
            "<item SOAP-ENC:ref=\"w{}\"/><item SOAP-ENC:id=\"w{}\" xsi:type=\"xsd:string\">w{}</item>", i,
            i > 0 ? i - 1 : kCount - 1, i > 0 ? i - 1 : kCount - 1);
        values += fmt::format("<item SOAP-ENC:id=\"v{0}\" xsi:type=\"xsd:string\">v{0}</item>", i);
    }
    std::string back = "<item xsi:type=\"norlas:array\">";
    for (int i = 0; i < kCount; ++i)
        back += fmt::format("<item SOAP-ENC:ref=\"v{}\"/>", kCount - 1 - i);
    TestSoapContext context;
    const Read read =
        ReadMessage(context, refs + "</item>" + mixed + "</item>" + values + "</item>" + back + "</item>");
    ASSERT_NE(read.data, nullptr) << context.soap->error;
    for (int i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(TextAt(ListAt(read.data, 0), i), L"v" + std::to_wstring(i)) << i;
        ASSERT_EQ(TextAt(ListAt(read.data, 1), 2 * i), L"w" + std::to_wstring(i)) << i;
        ASSERT_EQ(TextAt(ListAt(read.data, 3), i), L"v" + std::to_wstring(kCount - 1 - i)) << i;
    }
}

// The runtime's copies and walks, judged from its table: a name referred to by value from many files
// is a copy for each; names each referred to once are walked for each, in steps that grow as their
// square; ids that nothing waits for take steps in proportion to them.
TEST(AnswerReferenceWork, CopiesAndStepsAreJudgedFromTheTableOfIds)
{
    {
        TestSoapContext context;
        const Read read = ReadMessage(context, FilesReferringToNames(10, 1, 1000));
        ASSERT_NE(read.data, nullptr);
        // Ten copies of 1,000 wide characters and their end, with what the allocator takes beside each.
        EXPECT_GE(read.work.copiedBytes, 10 * 1001 * sizeof(wchar_t));
        EXPECT_LE(read.work.copiedBytes, 10 * (1001 * sizeof(wchar_t) + 64));
    }
    std::size_t steps[2] = {};
    for (const int count : {1000, 2000})
    {
        TestSoapContext context;
        const Read read = ReadMessage(context, FilesReferringToNames(count, count, 1));
        ASSERT_NE(read.data, nullptr);
        steps[count / 2000] = read.work.resolveSteps;
        EXPECT_GE(read.work.resolveSteps, static_cast<std::size_t>(count) * count);
    }
    EXPECT_GE(steps[1], 3 * steps[0]);
    std::string ids = "<item xsi:type=\"norlas:array\">";
    for (int id = 0; id < 20000; ++id)
        ids += fmt::format("<item SOAP-ENC:id=\"s{}\" xsi:type=\"xsd:string\"/>", id);
    TestSoapContext context;
    const Read read = ReadMessage(context, ids + "</item>");
    ASSERT_NE(read.data, nullptr);
    EXPECT_EQ(read.work.copiedBytes, 0u);
    EXPECT_LE(read.work.resolveSteps, 2u * 20000);
}
