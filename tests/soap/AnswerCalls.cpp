/*
 * Makes one probe call at an endpoint the test supplies, records its outcome, then makes a second
 * call on the same connection to show that it still works. The outcome is taken from the
 * connection before the second call, which would overwrite it. The fixture scripts the reply that
 * the second call checks for, and the expectation helper compares the record with a label or a
 * fault.
 */
#include "tests/soap/AnswerCalls.h"

#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapFaultText.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/access/SoapUserContext.h"

#include <chrono>

#include <fmt/format.h>

Called CallThenNext(const std::string& endpoint, const AnswerCall& call)
{
    Called called;
    KivraSSvrProxyConnect connection(false);
    connection.soap_endpoint = endpoint.c_str();
    if (call.receiveTimeout > 0)
        connection.recv_timeout = call.receiveTimeout;
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(call.files));
    connection.user = call.files.empty() ? nullptr : &transfer;
    const SoapStreamedList list(3, [&called](int, norlas__array*) { ++called.listed; });
    if (call.streamed)
        connection.SetStreamedList(&list);
    SetLargeAnswerAdvice(&connection, call.advice);
    {
        ProbeCommand command;
        norlas__CResponseData* response = nullptr;
        const auto start = std::chrono::steady_clock::now();
        {
            // The limit on address space covers the call alone, so formatting the fault and the
            // next call run without it.
            const ScopedAddressSpaceHeadroom bounded(call.headroom);
            called.result = connection.ExecCommand(command.PrepareRequest(), response);
        }
        called.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The command only borrows the response: the label is copied out and the pointer cleared
        // before destroy() below frees what the connection deserialized.
        command.SetResponse(response);
        if (called.result == SOAP_OK)
            called.label = command.GetLabel();
        command.SetResponse(nullptr);
    }
    called.fault = WideToUtf8(FormatSoapFault(&connection, L""));
    called.closed = !soap_valid_socket(connection.socket);
    // The transfer and the list are declared after the connection, so they die before it;
    // detaching them leaves it no dangling pointers.
    connection.user = nullptr;
    connection.SetStreamedList(nullptr);
    SetLargeAnswerAdvice(&connection, {});
    connection.destroy();

    connection.SetTransport(false);
    ProbeCommand next;
    norlas__CResponseData* response = nullptr;
    if (connection.ExecCommand(next.PrepareRequest(), response) == SOAP_OK)
    {
        next.SetResponse(response);
        called.nextWorks = next.GetCount() == 42;
        next.SetResponse(nullptr);
    }
    return called;
}

std::string RefusedFault(const std::string& what)
{
    // No full stop is added after the words, so `what` must bring its own.
    return fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server answered with HTTP status 200 and {}\"\n"
        "Detail: [no detail]\n",
        what);
}

void ExpectReadOrRefused(const Called& called, const std::string& words, const std::wstring& label)
{
    if (words.empty())
    {
        EXPECT_EQ(called.result, SOAP_OK) << called.fault;
        EXPECT_EQ(called.label, label);
    }
    else
    {
        EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
        EXPECT_EQ(called.fault, RefusedFault(words));
    }
    EXPECT_TRUE(called.nextWorks);
}

AnswerCallTest::AnswerCallTest()
{
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Int(42)});
    StandInServer().ScriptReply(ProbeCommand::kCode, reply);
}
