// An attached file that an answer sends inline (<file>BASE64</file>) is its bytes, whatever they
// hold: a copy of the item, into another context or free-standing (as an item keeps an extra
// property's value), holds bytes of its own, read after the answer is freed; bytes that begin as
// the plug-in's file references of an earlier build began, then a pointer the server chose, are
// copied as bytes, and the pointer is never followed. The plug-in knows its own file references
// by what it made: each copy has its own, and each ends with its context or its item. The copies
// that references to one inline file would make count against what the client gives an answer.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "common/Encodings.h"
#include "common/TextConversions.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapFaultText.h"
#include "soap/bindings/SoapFileRef.h"
#include "soap/records/NorlasItemAccess.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{
// The answer of ExecCommand whose data holds the count 42, then an attached file sent inline.
std::string AnswerWithInlineFile(const std::string& bytes)
{
    return kEnvelopeOpen +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item "
           "xsi:type=\"xsd:int\">42</item><item xsi:type=\"norlas:attachedDataFile\"><file>" +
           Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) +
           "</file><mName>x</mName></item></mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body>"
           "</SOAP-ENV:Envelope>\n";
}

// The answer of ExecCommand whose data holds the count 42, the label "x", then a list of one
// attached file of `size` bytes sent inline and `references` more references to it.
std::string AnswerWithReferencesToAnInlineFile(size_t size, int references)
{
    const std::string bytes = PatternBytes(size);
    std::string list = "<item xsi:type=\"norlas:array\"><item SOAP-ENC:id=\"f\" "
                       "xsi:type=\"norlas:attachedDataFile\"><file>" +
                       Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) +
                       "</file><mName>x</mName></item>";
    for (int i = 0; i < references; ++i)
        list += "<item SOAP-ENC:ref=\"f\"/>";
    list += "</item>";
    return kEnvelopeOpen + kEncodingNamespace +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item "
           "xsi:type=\"xsd:int\">42</item><item xsi:type=\"xsd:string\">x</item>" +
           list + "</mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

// 32 bytes as an earlier build's file reference held them: its marker (the number "TARVFILE" in
// little-endian order), the heap flag, then a path pointer a server chose (no address of this
// process) and a null transfer.
std::string TheOldMarkerThenAPointer()
{
    std::string bytes = "ELIFVRAT";
    bytes += std::string("\x01\0\0\0\0\0\0\0", 8);
    bytes += std::string(8, '\x41');
    bytes += std::string(8, '\0');
    return bytes;
}

struct InlineFile
{
    const char* name;
    std::string bytes;
};

void PrintTo(const InlineFile& file, std::ostream* out)
{
    *out << file.name;
}

std::vector<InlineFile> InlineFiles()
{
    return {{"PlainBytes", PatternBytes(1000)}, {"TheOldMarkerThenAPointer", TheOldMarkerThenAPointer()}};
}

// The copy's bytes, as it holds them.
std::string BytesOf(const xsd__anyType* copy)
{
    const auto* file = static_cast<const norlas__attachedDataFile*>(copy);
    if (file == nullptr || file->file == nullptr || file->file->__ptr == nullptr || file->file->__size <= 0)
        return {};
    return {reinterpret_cast<const char*>(file->file->__ptr), static_cast<size_t>(file->file->__size)};
}

class AnswerFileItems : public testing::TestWithParam<InlineFile>
{
};
} // namespace

TEST_P(AnswerFileItems, AreCopiedAsTheirBytesAndTheCopiesOutliveTheAnswer)
{
    const InlineFile& sent = GetParam();
    const FramedAnswer framed =
        Framed(SoapStatusLines(200), {AnswerWithInlineFile(sent.bytes), 0, ""}, Framing::Length);
    OneAnswerServer server(framed.head, framed.body);
    KivraSSvrProxyConnect connection(false);
    connection.soap_endpoint = server.Endpoint().c_str();
    TestSoapContext target;

    xsd__anyType* freeStanding = nullptr;
    xsd__anyType* inContext = nullptr;
    const unsigned char* answered = nullptr;
    {
        ProbeCommand command;
        norlas__CResponseData* response = nullptr;
        ASSERT_EQ(connection.ExecCommand(command.PrepareRequest(), response), SOAP_OK)
            << WideToUtf8(FormatSoapFault(&connection, L""));
        ASSERT_NE(response, nullptr);
        const norlas__attachedDataFile* file = GetFileItem(response->mData, 1);
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->file, nullptr);
        ASSERT_EQ(file->file->__size, static_cast<int>(sent.bytes.size()));
        answered = file->file->__ptr;
        EXPECT_EQ(FindSoapFileRef(answered), nullptr);
        freeStanding = file->Clone(nullptr);
        inContext = file->Clone(target.soap);
    }
    // The answer and all it held are freed.
    connection.destroy();

    for (const xsd__anyType* copy : {freeStanding, inContext})
    {
        ASSERT_NE(copy, nullptr);
        const auto* file = static_cast<const norlas__attachedDataFile*>(copy);
        EXPECT_EQ(file->mName, L"x");
        ASSERT_NE(file->file, nullptr);
        EXPECT_NE(file->file->__ptr, answered);
        EXPECT_EQ(FindSoapFileRef(file->file->__ptr), nullptr);
        EXPECT_TRUE(BytesOf(copy) == sent.bytes) << "the copy holds other bytes than the answer sent";
    }
    EXPECT_EQ(inContext->soap, target.soap);

    // A copy of the free-standing copy holds bytes of its own too; each frees its own.
    xsd__anyType* again = freeStanding->Clone(nullptr);
    FreeItem(freeStanding);
    EXPECT_TRUE(BytesOf(again) == sent.bytes) << "the copy's copy holds other bytes than the answer sent";
    FreeItem(again);
}

INSTANTIATE_TEST_SUITE_P(Inline, AnswerFileItems, testing::ValuesIn(InlineFiles()),
                         [](const testing::TestParamInfo<InlineFile>& info) { return info.param.name; });

// A file the plug-in attaches is its own reference: a copy gets a reference of its own to the same
// file, and each is the plug-in's only until its item or its context frees it.
TEST(AnswerFileReferences, AreThePlugInsOwnUntilTheirItemOrContextFreesThem)
{
    TempFolder folder;
    const auto path = folder / "plan.pdf";
    WriteWholeFile(path, "12345");
    const void* attached = nullptr;
    const void* copied = nullptr;
    const void* delegated = nullptr;
    {
        TestSoapContext context;
        auto* array = soap_new_norlas__array(context.soap, -1);
        ResizeItems(array, 1);
        array->SetFileItem(0, path.string(), "PrevioPDF", L"");
        const norlas__attachedDataFile* file = GetFileItem(array, 0);
        ASSERT_NE(file, nullptr);
        attached = file->file->__ptr;
        ASSERT_NE(FindSoapFileRef(attached), nullptr);
        EXPECT_STREQ(FindSoapFileRef(attached)->path, path.c_str());

        xsd__anyType* copy = file->Clone(nullptr);
        copied = static_cast<norlas__attachedDataFile*>(copy)->file->__ptr;
        ASSERT_NE(FindSoapFileRef(copied), nullptr);
        EXPECT_NE(copied, attached);
        EXPECT_STREQ(FindSoapFileRef(copied)->path, path.c_str());
        FreeItem(copy);
        EXPECT_EQ(FindSoapFileRef(copied), nullptr);

        // A reference of a context whose instances another context takes over ends with that one.
        TestSoapContext other;
        xsd__anyType* moved = file->Clone(context.soap);
        delegated = static_cast<norlas__attachedDataFile*>(moved)->file->__ptr;
        soap_delegate_deletion(context.soap, other.soap);
        EXPECT_NE(FindSoapFileRef(delegated), nullptr);
        soap_destroy(other.soap);
        EXPECT_EQ(FindSoapFileRef(delegated), nullptr);
    }
    EXPECT_EQ(FindSoapFileRef(attached), nullptr);
}

// Each record copies what it reaches: an inline file that many references reach is copied once for
// each, and past what the client gives an answer it is refused in words before any copy is made.
TEST(AnswerFileItemCopies, CountAgainstTheMemoryAnAnswerIsGiven)
{
    constexpr size_t kFileBytes = size_t{8} << 20;
    struct Case
    {
        int references;
        bool read;
    };
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Int(42)});
    StandInServer().ScriptReply(ProbeCommand::kCode, reply);
    for (const Case& c : {Case{60, false}, Case{3, true}})
    {
        SCOPED_TRACE(fmt::format("{} references to a file of 8 MiB", c.references));
        const FramedAnswer framed =
            Framed(SoapStatusLines(200),
                   {AnswerWithReferencesToAnInlineFile(kFileBytes, c.references), 0, ""}, Framing::Chunks);
        OneAnswerServer server(framed.head, framed.body);
        AnswerCall call;
        call.receiveTimeout = 60;
        const Called called = CallThenNext(server.Endpoint(), call);
        if (c.read)
        {
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_EQ(called.label, L"x");
        }
        else
        {
            EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
            EXPECT_EQ(
                called.fault,
                "Error 29 fault: detected [no subcode]\n\"The server answered with HTTP status 200 and a "
                "message that would take more than the 402653184 bytes of memory this client gives "
                "one.\"\nDetail: [no detail]\n");
        }
        EXPECT_TRUE(called.nextWorks);
    }
}
