// A parameter array of every item type travels to the stand-in server and back.
#include "tests/soap/SoapTestSupport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
// SetUp installs a handler that answers this code with the request's own parameters; commands 500
// and 123456 do not reach it.
constexpr int32_t kEcho = 9001;

// Each call builds an equal tree from scratch, so one can be sent and another serve as the
// expectation.
WireItem EveryItemType()
{
    // The values sit at the edges of their types: text beyond ASCII and with XML markup, an empty
    // string, nested and empty arrays, negative infinity and the smallest int32_t. The binary
    // string is given a length because it begins with a zero byte, at which a plain C string would
    // end.
    return WireItem::Array({
        WireItem::Int(-12),
        WireItem::String(L"Grüße \u4e16\u754c \U0001F600 <&> \"quoted\""),
        WireItem::Missing(), // travels as an empty slot
        WireItem::CString("narrow \xe9"),
        WireItem::Double(2.5),
        WireItem::Float(0.1f),
        WireItem::Bool(true),
        WireItem::DateTime("2024-02-29T23:59:59Z"),
        WireItem::Date("2024-02-29"),
        WireItem::Time("23:59:59+01:00"),
        WireItem::Base64(std::string("\0\1\2\xff binary", 10)),
        WireItem::String(L""),
        WireItem::Of(WireItem::Kind::AnyType),
        WireItem::Of(WireItem::Kind::AnySimpleType),
        WireItem::Array({WireItem::Int(1), WireItem::Empty(),
                         WireItem::Array({WireItem::String(L"deep"), WireItem::Array({})})}),
        WireItem::Double(-std::numeric_limits<double>::infinity()),
        WireItem::Int(std::numeric_limits<int32_t>::min()),
    });
}

// What arrives: the request's empty slots became empty items before sending.
WireItem Filled(WireItem item)
{
    // Only direct children are visited, which is enough here: the one missing item sits at the top
    // level, and the nested array already uses an empty item. The argument is a copy, so the
    // caller's tree stays as it was.
    for (auto& child : item.items)
        if (child.kind == WireItem::Kind::Missing)
            child = WireItem::Empty();
    return item;
}

// Googletest builds a new fixture for each test, so each has its own server and request record,
// and the first recorded request is the test's own.
class RoundTripTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler is in place before the server starts, so no request can arrive ahead of it.
        server.SetHandler(kEcho, [](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                          { reply.data = request.params; });
        server.Start();
    }

    ContentServer server{{}};
};
} // namespace

TEST_F(RoundTripTest, EveryItemTypeComesBackEqualWithPositionsKept)
{
    TestClient client(server.Endpoint());
    client.SetHeader(77, 5);
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client.Exec(kEcho, EveryItemType(), response), SOAP_OK) << client.Proxy().soap_fault_string();
    ASSERT_NE(response, nullptr);

    // The expectation is the tree as it arrives: its third item is empty, not missing, and the
    // items after it keep their positions.
    const WireItem expected = Filled(EveryItemType());
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    const RecordedRequest request = server.Requests().at(0);
    // The descriptions are compared first so that a mismatch prints as readable text; the next
    // check compares the items themselves.
    EXPECT_EQ(Describe(request.params), Describe(expected));
    EXPECT_EQ(request.params, expected);
    EXPECT_EQ(ReadWireItem(response->mData), expected) << Describe(ReadWireItem(response->mData));
    EXPECT_EQ(response->mCommandType, kEcho);
    EXPECT_EQ(response->mError, nullptr);
}

TEST_F(RoundTripTest, RequestCarriesHeaderVersionAndTravelsChunkedAndDeflated)
{
    TestClient client(server.Endpoint());
    client.SetHeader(4242, 17);
    // The request is built by hand to set the ids and the version. Its parameters stay unset,
    // which is why the server is expected to record them as missing.
    norlas__CRequest request;
    request.mCommandType = kEcho;
    request.mIdSesion = 4242;
    request.mIdUsuario = 17;
    request.SetClientVersion("6.1.16");
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client.Exec(request, response), SOAP_OK);

    const RecordedRequest recorded = server.Requests().at(0);
    EXPECT_EQ(recorded.operation, "ExecCommand");
    EXPECT_EQ(recorded.soapVersion, 2);
    EXPECT_EQ(recorded.transferEncoding, "chunked");
    EXPECT_EQ(recorded.contentEncoding, "deflate");
    ASSERT_TRUE(recorded.header.has_value());
    EXPECT_EQ(recorded.header->sessionId, 4242u);
    EXPECT_TRUE(recorded.header->compressedResponse);
    EXPECT_EQ(recorded.header->userId, 17u);
    EXPECT_EQ(recorded.sessionId, 4242);
    EXPECT_EQ(recorded.userId, 17);
    EXPECT_TRUE(recorded.sessionNeeded); // a constructed request, not a reset one
    EXPECT_EQ(recorded.clientVersion, std::wstring(L"6.1.16"));
    EXPECT_EQ(recorded.params.kind, WireItem::Kind::Missing); // no mParams element at all
    EXPECT_GT(client.Proxy().z_ratio_in, 0.0f) << "the header asked for a compressed answer";
}

TEST_F(RoundTripTest, ServerErrorWarningsAndInformationArrive)
{
    ScriptedReply reply;
    // The error is part of a successful exchange: Exec still returns SOAP_OK, and the test finds
    // the error in the response.
    reply.error = {42, L"Sesión caducada"};
    reply.warnings = {{2, L"careful"}};
    reply.information = {{1, L"one"}, {3, L"three"}};
    server.ScriptReply(500, reply);

    TestClient client(server.Endpoint());
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client.Exec(500, WireItem::Array({WireItem::Int(1)}), response), SOAP_OK);
    ASSERT_NE(response->mError, nullptr);
    EXPECT_EQ(ReadWireItem(response->mError),
              WireItem::Array({WireItem::Int(42), WireItem::String(L"Sesión caducada")}));
    EXPECT_EQ(ReadWireItem(response->mWarnings),
              WireItem::Array({WireItem::Int(2), WireItem::String(L"careful")}));
    // Entries arrive flattened into one array of code and text in turn, so entry n has its code at
    // 2n and its text at 2n + 1: the second entry's 3 and "three" are items 2 and 3.
    EXPECT_EQ(ReadWireItem(response->mInfo), WireItem::Array({WireItem::Int(1), WireItem::String(L"one"),
                                                              WireItem::Int(3), WireItem::String(L"three")}));
}

TEST_F(RoundTripTest, UnknownCommandIsAServerErrorNotAFault)
{
    TestClient client(server.Endpoint());
    norlas__CResponseData* response = nullptr;
    // This code has neither a handler nor a script in this test, yet the exchange itself succeeds
    // and the refusal arrives as error code 36.
    ASSERT_EQ(client.Exec(123456, WireItem::Array({}), response), SOAP_OK);
    ASSERT_NE(response->mError, nullptr);
    EXPECT_EQ(ReadWireItem(response->mError).items.at(0), WireItem::Int(36));
}
