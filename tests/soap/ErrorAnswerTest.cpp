// A server's HTTP error answer (a status the runtime takes as the error, its text as the detail):
// one that announces more text than the client reads fails the call in words before anything is
// allocated for it, and one whose text goes past that as it comes (in chunks, compressed, read to
// its end) fails in words there, through the generated reader and through the reader with a
// streamed list; the connection is closed with the rest unread. So does a SOAP fault, whatever
// the answer's status, whose strings together go past that as they come.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapFaultText.h"
#include "soap/access/SoapStreamedList.h"

#include "common/TextConversions.h"

#include <functional>
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
// What the client reads of an error's text or a fault, and more than it ever reads: a server sends
// such a text for as long as the client takes it.
constexpr size_t kBound = size_t{1} << 20;
constexpr size_t kEndless = size_t{16} << 30;

std::string NotFound(const std::string& contentLength, const std::string& text)
{
    return "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + contentLength +
           "\r\nConnection: close\r\n\r\n" + text;
}

struct Answered
{
    int result = SOAP_OK;
    std::wstring fault;  // as the user is shown it
    bool closed = false; // the client's end of the connection
};

// One ExecCommand against the server, through the generated reader or with a streamed list.
Answered Call(const std::string& endpoint, bool streamed)
{
    norlas__CResponseData* response = nullptr;
    if (!streamed)
    {
        TestClient client(endpoint);
        const int result = client.Exec(ProbeCommand::kCode, WireItem::Array({WireItem::Int(1)}), response);
        return {result, FormatSoapFault(&client.Proxy(), L""), !soap_valid_socket(client.Proxy().socket)};
    }
    KivraSSvrProxyConnect connection(false);
    connection.soap_endpoint = endpoint.c_str();
    const SoapStreamedList list(0, [](int, norlas__array*) {});
    connection.SetStreamedList(&list);
    ProbeCommand command;
    const int result = connection.ExecCommand(command.PrepareRequest(), response);
    connection.SetStreamedList(nullptr);
    return {result, FormatSoapFault(&connection, L""), !soap_valid_socket(connection.socket)};
}

// An error's text of `total` bytes: "<html>Not here</html>" and then "x"s.
FilledText NotHereText(size_t total)
{
    return {"<html>Not here</html>", total - 21, ""};
}

// A 404 whose text of `total` bytes comes as framed.
FramedAnswer NotFoundAs(Framing framing, size_t total)
{
    return Framed("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n", NotHereText(total), framing);
}

enum class SoapVersion
{
    Soap11,
    Soap12,
};

// The string of a fault that carries the long text.
enum class FaultPart
{
    Reason,        // faultstring, Reason/Text
    Code,          // faultcode, Code/Subcode/Value
    Actor,         // faultactor, Node
    DetailText,    // detail, Detail: text
    DetailElement, // detail, Detail: the text of an element in it
};

const char* NameOf(FaultPart part)
{
    switch (part)
    {
    case FaultPart::Reason:
        return "the reason";
    case FaultPart::Code:
        return "the code";
    case FaultPart::Actor:
        return "the actor";
    case FaultPart::DetailText:
        return "the detail";
    case FaultPart::DetailElement:
        return "an element of the detail";
    }
    return "";
}

// A fault's envelope whose part holds `size` "x"s. SOAP 1.1's declares its namespace on the Fault
// element itself, under a prefix of its own.
FilledText FaultText(SoapVersion version, FaultPart part, size_t size)
{
    const std::string marker = "\x01";
    auto at = [&](FaultPart here, const char* otherwise) { return part == here ? marker : otherwise; };
    const std::string detail = part == FaultPart::DetailElement
                                   ? "<e:why xmlns:e=\"urn:example\">" + marker + "</e:why>"
                                   : at(FaultPart::DetailText, "At step 3.");
    std::string xml;
    if (version == SoapVersion::Soap12)
        xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope "
              "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault><env:Code><env:"
              "Value>env:Receiver</env:Value>" +
              (part == FaultPart::Code ? "<env:Subcode><env:Value>" + marker + "</env:Value></env:Subcode>"
                                       : std::string()) +
              "</env:Code><env:Reason><env:Text xml:lang=\"en\">" +
              at(FaultPart::Reason, "The service failed.") + "</env:Text></env:Reason><env:Node>" +
              at(FaultPart::Actor, "urn:service") + "</env:Node><env:Detail>" + detail +
              "</env:Detail></env:Fault></env:Body></env:Envelope>\n";
    else
        xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope "
              "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><f:Fault "
              "xmlns:f=\"http://schemas.xmlsoap.org/soap/envelope/\"><faultcode>" +
              at(FaultPart::Code, "f:Server") + "</faultcode><faultstring>" +
              at(FaultPart::Reason, "The service failed.") + "</faultstring><faultactor>" +
              at(FaultPart::Actor, "urn:service") + "</faultactor><detail>" + detail +
              "</detail></f:Fault></s:Body></s:Envelope>\n";
    const size_t split = xml.find(marker);
    return {xml.substr(0, split), size, xml.substr(split + marker.size())};
}

// A fault of the version answered with the HTTP status, its part holding `size` "x"s, as framed.
FramedAnswer FaultAs(int status, SoapVersion version, FaultPart part, size_t size, Framing framing)
{
    const char* reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : "Internal Server Error";
    const char* type = version == SoapVersion::Soap12 ? "application/soap+xml" : "text/xml";
    return Framed(fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}; charset=utf-8\r\n", status, reason, type),
                  FaultText(version, part, size), framing);
}
} // namespace

TEST(ErrorAnswer, OneThatAnnouncesMoreThanTheClientReadsFailsInWordsBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        std::string contentLength;
        std::string announced; // as the words give it
    };
    const std::vector<Case> cases = {
        {"2 GB", "2147483648", "2147483648"},
        {"442 GB", "474592591872", "474592591872"},
        {"a negative length", "-2147483648", "18446744071562067968"},
        {"one byte past the bound", "1048577", "1048577"},
    };
    for (const bool streamed : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (streamed ? ", streamed" : ""));
            OneAnswerServer server(NotFound(c.contentLength, "<html>Not here</html>"));
            Answered answered;
            {
                const ScopedAddressSpaceHeadroom headroom(1u << 30);
                answered = Call(server.Endpoint(), streamed);
            }
            EXPECT_EQ(answered.result, SOAP_HTTP_ERROR) << WideToUtf8(answered.fault);
            EXPECT_NE(answered.fault.find(L"The server answered with HTTP status 404 and an error text of " +
                                          Utf8ToWide(c.announced) +
                                          L" bytes, more than the 1048576 this client reads of one."),
                      std::wstring::npos)
                << WideToUtf8(answered.fault);
            EXPECT_TRUE(answered.closed);
        }
}

// Past the bound as it comes, however it is framed, the text is read no further: the call fails
// in words, with nothing of the text, and the connection is closed with the rest of it unread.
// Without a length or chunks, the runtime reads none of a text that is not compressed.
TEST(ErrorAnswer, OneWhoseTextGoesPastTheBoundAsItComesFailsInWordsWithTheRestUnread)
{
    struct Case
    {
        Framing framing;
        size_t total;
        bool read; // false: the runtime reads none of it
    };
    const std::vector<Case> cases = {
        {Framing::Chunks, kEndless, true},     {Framing::Chunks, kBound + 1, true},
        {Framing::OneChunk, kEndless, true},   {Framing::Gzip, size_t{64} << 20, true},
        {Framing::GzipChunks, kEndless, true}, {Framing::GzipToClose, kEndless, true},
        {Framing::ToClose, kEndless, false},
    };
    const std::wstring refused = L"\"The server answered with HTTP status 404 and an error text longer than "
                                 L"the 1048576 bytes this client reads of one.\"\nDetail: [no detail]";
    for (const bool streamed : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(
                fmt::format("{}, {} bytes{}", NameOf(c.framing), c.total, streamed ? ", streamed" : ""));
            const FramedAnswer answer = NotFoundAs(c.framing, c.total);
            OneAnswerServer server(answer.head, answer.body);
            Answered answered;
            {
                const ScopedAddressSpaceHeadroom headroom(64u << 20);
                answered = Call(server.Endpoint(), streamed);
            }
            EXPECT_EQ(answered.result, c.read ? SOAP_HTTP_ERROR : 404) << WideToUtf8(answered.fault);
            EXPECT_NE(answered.fault.find(c.read ? refused : L"\"HTTP Error\"\nDetail: [no detail]"),
                      std::wstring::npos)
                << WideToUtf8(answered.fault.substr(0, 300));
            EXPECT_TRUE(answered.closed);
            if (c.total == kEndless)
            {
                EXPECT_TRUE(server.CutOff());
            }
        }
}

// Up to the bound, in any framing the runtime reads, the error's text is its detail, as before.
TEST(ErrorAnswer, OneWithinTheBoundIsTheErrorWithItsText)
{
    for (const Framing framing :
         {Framing::Length, Framing::Chunks, Framing::Gzip, Framing::GzipChunks, Framing::GzipToClose})
        for (const size_t size : {size_t{21}, size_t{1} << 20})
        {
            SCOPED_TRACE(fmt::format("{}, {} bytes", NameOf(framing), size));
            const FramedAnswer answer = NotFoundAs(framing, size);
            OneAnswerServer server(answer.head, answer.body);
            const Answered answered = Call(server.Endpoint(), true);
            EXPECT_EQ(answered.result, 404);
            EXPECT_NE(answered.fault.find(L"\"HTTP Error\"\nDetail: <html>Not here</html>"),
                      std::wstring::npos)
                << WideToUtf8(answered.fault.substr(0, 300));
            EXPECT_NE(answered.fault.find(L"</html>" + std::wstring(size - 21, L'x') + L"\n"),
                      std::wstring::npos);
            EXPECT_TRUE(answered.closed);
        }
}

// A fault, whatever the answer's status (200, 400 or 500), its SOAP version, the string that
// carries its text and its framing, is read only up to the bound as it is decoded: past it the
// call fails in words, with nothing of the fault, and the connection is closed with the rest
// unread. Of a text without end (a gigabyte gzip'd or more) the server sends no more than the
// client takes.
TEST(ErrorAnswer, AFaultWhoseTextGoesPastTheBoundFailsInWordsWithTheRestUnread)
{
    const std::vector<Framing> framings = {Framing::Length,       Framing::ToClose, Framing::Chunks,
                                           Framing::LargestChunk, Framing::Gzip,    Framing::GzipChunks,
                                           Framing::GzipToClose};
    const int statuses[] = {200, 400, 500};
    size_t index = 0;
    for (const Framing framing : framings)
        for (const SoapVersion version : {SoapVersion::Soap11, SoapVersion::Soap12})
            for (const FaultPart part : {FaultPart::Reason, FaultPart::Code, FaultPart::Actor,
                                         FaultPart::DetailText, FaultPart::DetailElement})
            {
                const int status = statuses[index % 3];
                const bool streamed = index % 2 == 1;
                // Just past the bound, or without end (a gigabyte where the whole is made first).
                const size_t size = index % 4 == 3             ? kBound + 1
                                    : framing == Framing::Gzip ? size_t{1} << 30
                                                               : kEndless;
                ++index;
                SCOPED_TRACE(fmt::format("{}, status {}, SOAP 1.{}, {} of {} bytes{}", NameOf(framing),
                                         status, version == SoapVersion::Soap11 ? 1 : 2, NameOf(part), size,
                                         streamed ? ", streamed" : ""));
                const FramedAnswer answer = FaultAs(status, version, part, size, framing);
                OneAnswerServer server(answer.head, answer.body);
                Answered answered;
                {
                    const ScopedAddressSpaceHeadroom headroom(64u << 20);
                    answered = Call(server.Endpoint(), streamed);
                }
                EXPECT_EQ(answered.result, SOAP_HTTP_ERROR) << WideToUtf8(answered.fault.substr(0, 300));
                EXPECT_EQ(answered.fault, Utf8ToWide(fmt::format(
                                              "Error 29 fault: detected [no subcode]\n\"The server answered "
                                              "with HTTP status {} and a SOAP fault whose text is longer "
                                              "than the 1048576 bytes this client reads of one.\"\nDetail: "
                                              "[no detail]\n",
                                              status)))
                    << WideToUtf8(answered.fault.substr(0, 300));
                EXPECT_TRUE(answered.closed);
                if (size == kEndless)
                {
                    EXPECT_TRUE(server.CutOff());
                }
            }
}

// A fault within the bound, in every framing, is the error it says, with its text whole.
TEST(ErrorAnswer, AFaultWithinTheBoundIsTheErrorWithItsText)
{
    // The text and the rest of the fault's markup within the bound.
    constexpr size_t kText = kBound - 1024;
    const std::wstring text(kText, L'x');
    size_t index = 0;
    for (const Framing framing : {Framing::Length, Framing::ToClose, Framing::Chunks, Framing::Gzip,
                                  Framing::GzipChunks, Framing::GzipToClose})
        for (const SoapVersion version : {SoapVersion::Soap11, SoapVersion::Soap12})
        {
            const bool soap12 = version == SoapVersion::Soap12;
            const FaultPart part = index++ % 3 == 0 ? FaultPart::DetailText : FaultPart::Reason;
            SCOPED_TRACE(fmt::format("{}, SOAP 1.{}, {}", NameOf(framing), soap12 ? 2 : 1, NameOf(part)));
            const FramedAnswer answer = FaultAs(500, version, part, kText, framing);
            OneAnswerServer server(answer.head, answer.body);
            const Answered answered = Call(server.Endpoint(), index % 2 == 0);
            EXPECT_EQ(answered.result, SOAP_FAULT);
            const std::wstring reason = part == FaultPart::Reason ? text : L"The service failed.";
            const std::wstring detail = part == FaultPart::DetailText ? text : L"At step 3.";
            EXPECT_EQ(answered.fault, std::wstring(soap12 ? L"SOAP 1.2 fault: SOAP-ENV:Receiver [no subcode]"
                                                          : L"SOAP 1.1 fault: SOAP-ENV:Server [no subcode]") +
                                          L"\n\"" + reason + L"\"\nDetail: " + detail + L"\n")
                << WideToUtf8(answered.fault.substr(0, 300));
            EXPECT_TRUE(answered.closed);
        }
}
