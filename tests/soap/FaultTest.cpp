// SOAP faults and transport failures are reported with their code, subcode, reason and detail.
#include "soap/access/SoapFaultText.h"
#include "tests/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kBusy = 77;

class FaultTest : public testing::Test
{
protected:
    void SetUp() override
    {
        server.Start();
        client = std::make_unique<TestClient>(server.Endpoint());
    }

    // Members are destroyed in reverse order, so the client goes before the server it is connected
    // to.
    ContentServer server{{}};
    std::unique_ptr<TestClient> client;
};
} // namespace

TEST_F(FaultTest, Soap12FaultWithSubcodeAndDetailIsFormatted)
{
    // The receiver flag keeps its default here, which gives the Receiver code and SOAP_SVR_FAULT.
    ScriptedFault fault;
    fault.subcode = "nskivra:Busy";
    fault.reason = "The server is busy";
    fault.detail = "<retry>30</retry>";
    server.ScriptFault(kBusy, fault);

    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client->Exec(kBusy, WireItem::Array({}), response), SOAP_SVR_FAULT);
    EXPECT_EQ(response, nullptr);
    // Empty extra text leaves out the "Additional Information" section altogether. The second call
    // repeats the same fault lines, so formatting does not use up the fault.
    EXPECT_EQ(FormatSoapFault(&client->Proxy(), L""),
              L"SOAP 1.2 fault: SOAP-ENV:Receiver [nskivra:Busy]\n\"The server is busy\"\nDetail: "
              L"<retry>30</retry>\n");
    EXPECT_EQ(FormatSoapFault(&client->Proxy(), L"while checking out"),
              L"SOAP 1.2 fault: SOAP-ENV:Receiver [nskivra:Busy]\n\"The server is busy\"\nDetail: "
              L"<retry>30</retry>\nAdditional Information: \nwhile checking out");
    EXPECT_STREQ(client->Proxy().soap_fault_subcode(), "nskivra:Busy");
}

TEST_F(FaultTest, SenderFaultWithoutSubcodeOrDetail)
{
    ScriptedFault fault;
    // Clearing the flag changes both results: the text says Sender, and Exec returns
    // SOAP_CLI_FAULT.
    fault.receiver = false;
    fault.reason = "Bad request";
    server.ScriptFault(kBusy, fault);

    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client->Exec(kBusy, WireItem::Array({}), response), SOAP_CLI_FAULT);
    EXPECT_EQ(client->Proxy().soap_fault_subcode(), nullptr);
    EXPECT_EQ(FormatSoapFault(&client->Proxy(), L""),
              L"SOAP 1.2 fault: SOAP-ENV:Sender [no subcode]\n\"Bad request\"\nDetail: [no detail]\n");
    // Formatting added an empty subcode and detail; the allocating-free accessor still gives none.
    EXPECT_EQ(client->Proxy().soap_fault_subcode(), nullptr);
}

TEST_F(FaultTest, ClosedConnectionAndRefusedConnectionAreReported)
{
    ScriptedFault fault;
    fault.kind = ScriptedFault::Kind::CloseConnection;
    server.ScriptFault(kBusy, fault);
    norlas__CResponseData* response = nullptr;
    // The exact error code is left open for a broken connection; the text is likewise checked only
    // for its common prefix.
    EXPECT_NE(client->Exec(kBusy, WireItem::Array({}), response), SOAP_OK);
    EXPECT_EQ(response, nullptr);
    EXPECT_NE(FormatSoapFault(&client->Proxy(), L"").find(L"SOAP 1.2 fault: SOAP-ENV:"), std::wstring::npos);
    EXPECT_FALSE(IsServerUnreachable(&client->Proxy())) << "the server was reached";
    // What a user reads of it: the connection to that address broke off.
    const std::string endpointOfLost = server.Endpoint();
    const std::string lostAddress = endpointOfLost.substr(endpointOfLost.find("//") + 2);
    EXPECT_TRUE(IsConnectionLost(&client->Proxy()));
    EXPECT_EQ(ConnectionFaultText(&client->Proxy()),
              L"The connection to the server " + std::wstring(lostAddress.begin(), lostAddress.end()) +
                  L" was lost before it answered.");

    // Copied before Stop, so that the address stays at hand once nothing listens there.
    const std::string endpoint = server.Endpoint();
    server.Stop();
    // A new client, so that the error comes from its own connect attempt and not from the
    // connection lost above.
    TestClient refused(endpoint);
    EXPECT_EQ(refused.Exec(1, WireItem::Array({}), response), SOAP_TCP_ERROR);
    EXPECT_EQ(
        FormatSoapFault(&refused.Proxy(), L""),
        L"SOAP 1.2 fault: SOAP-ENV:Receiver [no subcode]\n\"Connection refused\"\nDetail: connect failed in "
        L"tcp_connect()\n");
    // What a user reads of it: the address that could not be reached.
    EXPECT_TRUE(IsServerUnreachable(&refused.Proxy()));
    const std::string address = endpoint.substr(endpoint.find("//") + 2);
    EXPECT_EQ(UnreachableServerText(&refused.Proxy()),
              L"The server " + std::wstring(address.begin(), address.end()) + L" cannot be reached.");
    // ConnectionFaultText covers both failures: for a refused connection it gives the unreachable
    // text, for a broken one the text about the lost connection.
    EXPECT_EQ(ConnectionFaultText(&refused.Proxy()), UnreachableServerText(&refused.Proxy()));
    EXPECT_FALSE(IsConnectionLost(&refused.Proxy()));
}

TEST(FaultText, UninitialisedAndErrorFreeContexts)
{
    EXPECT_EQ(FormatSoapFault(nullptr, L""), L"Error: soap structure not initialized.");
    struct soap context;
    // Without an error the result is empty even though extra text was passed, unlike the null
    // context, which gets a message.
    EXPECT_EQ(FormatSoapFault(&context, L"ignored"), L"");
    EXPECT_FALSE(IsServerUnreachable(nullptr));
    EXPECT_FALSE(IsServerUnreachable(&context));
    EXPECT_EQ(ConnectionFaultText(&context), L"");
}
