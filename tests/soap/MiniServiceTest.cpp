// Messages of the plug-in's own service, read from and written to envelopes as a companion
// application sends them: the request is one child of any name whose xsi:type, under any prefix
// bound to "urn:dunmark-mini", names the order.
#include "common/TextConversions.h"
#include "soapKivraMiniSSvrProxy.h"
#include "soapKivraMiniSSvrService.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/LoopbackSoapService.h"
#include "tests/support/ScopedMiniCommandExecutors.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{
// The service as the workflow layer will serve it: Command runs the request's Execute.
class MiniService : public KivraMiniSSvrService
{
public:
    // A request whose type is not known arrives as null. The reply then has no response inside but
    // is still sent with SOAP_OK, so the client gets an empty Response element instead of a fault.
    int Command(mkivra__Command_Request* command, mkivra__Response& reply) override
    {
        reply._response = command != nullptr ? command->Execute() : nullptr;
        return SOAP_OK;
    }
    int InicioCliente(mkivra__dummy&) override { return SOAP_OK; }
    int LoginInDesignUserID(mkivra__LoginInDesignUserID_Response& reply) override
    {
        // An arbitrary value that the login test looks for in the reply, to show that it came
        // through this method.
        reply.mUserID = 4711;
        return SOAP_OK;
    }
};

using MiniServer = LoopbackSoapService<MiniService>;

// A plain HTTP POST; the reply's body.
std::string Post(uint16_t port, const std::string& body)
{
    // Written on bare sockets so that the tests decide every byte of the envelope, including
    // prefixes and element names that a generated client would not produce.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "connect failed";
    // Content-Length counts the bytes of the body, which is what size() gives for a UTF-8 string.
    // "Connection: close" makes the server end the connection after its reply, and the read loop
    // relies on that to find the end. MSG_NOSIGNAL turns a write to a closed connection into an
    // error rather than a signal that would end the test process.
    const std::string request = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; "
                                "charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    // A reply can arrive in several pieces, so reading goes on until recv reports the end of the
    // connection (0) or an error (-1).
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(s);
    // The first blank line ends the HTTP headers, and 4 is the length of that separator. If there
    // is none, the whole text is returned, so a failing test prints what was received.
    const size_t headerEnd = reply.find("\r\n\r\n");
    return headerEnd == std::string::npos ? reply : reply.substr(headerEnd + 4);
}

constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// An envelope as another client writes it: its own prefixes, "zz" for the service.
std::string Envelope(const std::string& body, const std::string& header = "", const char* version = kSoap12)
{
    // Body and header are inserted as they are, without escaping, so callers pass finished markup.
    // An empty header leaves out the Header element altogether instead of writing an empty one.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"") + version +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:zz=\"urn:dunmark-mini\" "
           "xmlns:hh=\"http://tempuri.org/h.xsd\">" +
           (header.empty() ? "" : "<env:Header>" + header + "</env:Header>") + "<env:Body>" + body +
           "</env:Body></env:Envelope>";
}

// Builds the operation element with its single child. Command("AreYouReady-Request", "",
// "whatever") gives a child named "whatever" with xsi:type "zz:AreYouReady-Request"; "zz" is bound
// by Envelope, so the result only makes sense inside one.
std::string Command(const std::string& type, const std::string& members = "",
                    const std::string& name = "request")
{
    return "<zz:Command><" + name + " xsi:type=\"zz:" + type + "\">" + members + "</" + name +
           "></zz:Command>";
}

// What the executors saw of the requests they ran.
struct Seen
{
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};
// Global because the executors are lambdas without captures. A test reads it after Post or the
// proxy has returned; the executor runs before its reply is written, so its line is there by then.
Seen seen;

// Joins the values with commas: two values 11 and 12 give "11,12". With a count of 0 the pointer
// is not touched, so a list absent from the request prints as nothing.
std::string Ints(int count, const int* values)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i > 0 ? "," : "") + std::to_string(values[i]);
    return out;
}

class MiniServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log outlives the fixture, so lines from an earlier test have to go before this one
        // starts.
        seen.lines.clear();
        executors_.Set(SOAP_TYPE_mkivra__AreYouReady_Request,
                       [](mkivra__Command_Request& request)
                       {
                           // The response is allocated in the context of the request. With -1
                           // gSOAP makes a single object, not an array, and the context owns it:
                           // it must not be deleted here, and it lives long enough to be written
                           // to the reply.
                           auto* response = soap_new_mkivra__AreYouReady_Response(request.soap, -1);
                           response->m_bReady = true;
                           return response;
                       });
        executors_.Set(SOAP_TYPE_mkivra__RetirarPagina_Request,
                       [](mkivra__Command_Request& base)
                       {
                           // The cast is unchecked. It holds because the executor is registered
                           // under the type number of exactly this request class; the same goes
                           // for the two executors below.
                           auto& r = static_cast<mkivra__RetirarPagina_Request&>(base);
                           // Each member goes into the line in a fixed order, flags first, then
                           // the stage, then both lists in brackets. The expected strings in the
                           // tests depend on that order.
                           seen.Add(fmt::format("retirar {} {} {} {} {} [{}] [{}]", r.m_SoloLectura,
                                                r.m_CheckoutLayout, r.m_CheckoutContent, r.m_AllEis,
                                                r.m_StageId, Ints(r.__sizePaginas, r.m_Paginas),
                                                Ints(r.__sizeEis, r.m_Eis)));
                           // Returned untouched, so the reply shows the values the response has
                           // straight after construction.
                           return soap_new_mkivra__RetirarPagina_Response(base.soap, -1);
                       });
        executors_.Set(SOAP_TYPE_mkivra__DepositarPagina_Request,
                       [](mkivra__Command_Request& base)
                       {
                           auto& r = static_cast<mkivra__DepositarPagina_Request&>(base);
                           seen.Add(fmt::format("depositar {} {} {} {} [{}]", r.m_IDPag, r.m_CheckoutLayout,
                                                r.m_CheckoutContent, r.m_Revision,
                                                Ints(r.__sizePaginas, r.m_Paginas)));
                           // The error is a separate object behind a pointer. It appears in the
                           // reply only when it is set, and it is allocated in the same context so
                           // that it lives as long as the response.
                           auto* response = soap_new_mkivra__DepositarPagina_Response(base.soap, -1);
                           response->m_Error = soap_new_mkivra__Info(base.soap, -1);
                           response->m_Error->m_Codigo = 12;
                           response->m_Error->m_Descripcion = L"No se pudo";
                           return response;
                       });
        executors_.Set(SOAP_TYPE_mkivra__BookInDesign_Request,
                       [](mkivra__Command_Request& base)
                       {
                           auto& r = static_cast<mkivra__BookInDesign_Request&>(base);
                           // The file name is a wide string, while the log and the expected text
                           // are UTF-8.
                           std::string line = "book " + WideToUtf8(r.m_filename);
                           // An array of pointers to records, each with a page list of its own. A
                           // record for document 7 with pages 1 and 2 adds " 7:[1,2]".
                           for (int i = 0; i < r.__sizeInfoBookInDesign; ++i)
                               line += fmt::format(" {}:[{}]", r.m_InfoBookInDesign[i]->m_DocumentId,
                                                   Ints(r.m_InfoBookInDesign[i]->__sizePages,
                                                        r.m_InfoBookInDesign[i]->m_Pages));
                           seen.Add(line);
                           return soap_new_mkivra__BookInDesign_Response(base.soap, -1);
                       });
    }
    // Declared before the server, so it is built first and destroyed last: the executors are in
    // place for as long as the server object exists.
    ScopedMiniCommandExecutors executors_;
    MiniServer server;
};

// The body element carries the encoding style and no xsi:type.
const std::string kEncoding = "SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\"";
// Uses kEncoding, which must stay defined above it: objects at namespace scope in one source file
// are initialised in the order they are written.
const std::string kResponseElement = "<mkivra:Response " + kEncoding + ">";

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST_F(MiniServiceTest, AreYouReadyWithAnyPrefixAndAnyElementName)
{
    // The child is called "whatever" and the prefix is "zz", neither of which the service uses
    // itself; the type alone has to select the request.
    const std::string reply = Post(server.Port(), Envelope(Command("AreYouReady-Request", "", "whatever")));
    // The expected text is one unbroken piece, so it also fixes the order of the members, the
    // declared types and the absence of anything between them.
    EXPECT_TRUE(Contains(reply, kResponseElement +
                                    "<response xsi:type=\"mkivra:AreYouReady-Response\">"
                                    "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>"
                                    "<m-Hwnd xsi:type=\"xsd:long\">0</m-Hwnd></response></mkivra:Response>"))
        << reply;
    // The executor leaves the error pointer unset, and an unset pointer must not be written as an
    // empty element.
    EXPECT_FALSE(Contains(reply, "m-Error")) << reply;
    EXPECT_TRUE(
        Contains(reply, "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""))
        << reply;
}

TEST_F(MiniServiceTest, RetirarPaginaReadsEveryMemberAndAnswersWithConstructionValues)
{
    // Made awkward on purpose. The page ids are separated by other members but must end up in one
    // list; booleans come both as "true" and as "1"; an unknown element sits in the middle; and
    // the stage is given twice, where the first value, 3, has to win over 99.
    const std::string members = "<m-SoloLectura xsi:type=\"xs:boolean\">true</m-SoloLectura>"
                                "<m-Paginas xsi:type=\"xs:int\">11</m-Paginas>"
                                "<m-CheckoutLayout xsi:type=\"xs:boolean\">1</m-CheckoutLayout>"
                                "<m-Eis xsi:type=\"xs:int\">5</m-Eis>"
                                "<m-CheckoutContent xsi:type=\"xs:boolean\">false</m-CheckoutContent>"
                                "<m-AllEis xsi:type=\"xs:boolean\">true</m-AllEis>"
                                "<m-Paginas xsi:type=\"xs:int\">12</m-Paginas>"
                                "<unknown>skipped</unknown>"
                                "<m-StageId xsi:type=\"xs:int\">3</m-StageId>"
                                "<m-StageId xsi:type=\"xs:int\">99</m-StageId>";
    const std::string reply = Post(server.Port(), Envelope(Command("RetirarPagina-Request", members)));
    // In the order of the executor: read only, layout, content (the one false), all entities,
    // stage 3, then pages 11 and 12 and entity 5.
    ASSERT_EQ(seen.lines, std::vector<std::string>{"retirar true true false true 3 [11,12] [5]"}) << reply;
    EXPECT_TRUE(Contains(reply, "<response xsi:type=\"mkivra:RetirarPagina-Response\">"
                                "<m-nSuccess xsi:type=\"xsd:int\">-1</m-nSuccess>"
                                "<m-Hwnd xsi:type=\"xsd:long\">0</m-Hwnd></response>"))
        << reply;
}

TEST_F(MiniServiceTest, DepositarPaginaIsResetNotConstructedAndReportsItsError)
{
    // Only the page list is sent, so the other values in the logged line show what the request
    // holds when a member is absent: 0 and false throughout.
    const std::string reply =
        Post(server.Port(),
             Envelope(Command("DepositarPagina-Request", "<m-Paginas xsi:type=\"xs:int\">4</m-Paginas>")));
    ASSERT_EQ(seen.lines, std::vector<std::string>{"depositar 0 false false false [4]"}) << reply;
    // The error comes first, ahead of the inherited-looking result members, and m-Hwnd is declared
    // as xsd:int here while the other replies checked in these tests use xsd:long. The difference
    // is part of the expected wire format.
    EXPECT_TRUE(Contains(reply,
                         "<response xsi:type=\"mkivra:DepositarPagina-Response\">"
                         "<m-Error xsi:type=\"mkivra:Info\"><m-Codigo xsi:type=\"xsd:int\">12</m-Codigo>"
                         "<m-Descripcion xsi:type=\"xsd:string\">No se pudo</m-Descripcion></m-Error>"
                         "<m-nSuccess xsi:type=\"xsd:int\">-1</m-nSuccess>"
                         "<m-Hwnd xsi:type=\"xsd:int\">0</m-Hwnd></response>"))
        << reply;
}

TEST_F(MiniServiceTest, BookInDesignRecordsWithAndWithoutPages)
{
    // The second record has no pages at all, which must give an empty list and must not pick up
    // the pages of the record before it.
    const std::string members =
        "<m-filename xsi:type=\"xs:string\">Libro.indb</m-filename>"
        "<m-InfoBookInDesign xsi:type=\"zz:InfoBookInDesign\">"
        "<m-DocumentId xsi:type=\"xs:int\">7</m-DocumentId>"
        "<m-Pages xsi:type=\"xs:int\">1</m-Pages><m-Pages xsi:type=\"xs:int\">2</m-Pages>"
        "</m-InfoBookInDesign>"
        "<m-InfoBookInDesign xsi:type=\"zz:InfoBookInDesign\">"
        "<m-DocumentId xsi:type=\"xs:int\">8</m-DocumentId></m-InfoBookInDesign>";
    // The reply is of no interest, but Post still waits for the connection to end, so the executor
    // has finished when the line is compared.
    Post(server.Port(), Envelope(Command("BookInDesign-Request", members)));
    EXPECT_EQ(seen.lines, std::vector<std::string>{"book Libro.indb 7:[1,2] 8:[]"});
}

TEST_F(MiniServiceTest, UnknownRequestTypeAnswersWithoutResponse)
{
    const std::string reply = Post(server.Port(), Envelope(Command("NoSuchOrder-Request")));
    // The element is opened and closed with nothing inside: the null request reached Command,
    // which left the response null.
    EXPECT_TRUE(Contains(reply, kResponseElement + "</mkivra:Response>")) << reply;
    EXPECT_TRUE(seen.lines.empty());
}

TEST_F(MiniServiceTest, OtherOperationsAndUnknownElements)
{
    const std::string dummy = Post(server.Port(), Envelope("<zz:InicioCliente/>"));
    EXPECT_TRUE(
        Contains(dummy, "<SOAP-ENV:Body><mkivra:dummy " + kEncoding + "></mkivra:dummy></SOAP-ENV:Body>"))
        << dummy;
    const std::string login = Post(server.Port(), Envelope("<zz:LoginInDesignUserID/>"));
    EXPECT_TRUE(Contains(
        login, "<mkivra:LoginInDesignUserID-Response " + kEncoding +
                   "><mUserID xsi:type=\"xsd:int\">4711</mUserID></mkivra:LoginInDesignUserID-Response>"))
        << login;
    // An unknown operation ends in a fault, unlike an unknown request type inside Command, which
    // gets a normal reply without content.
    const std::string unknown = Post(server.Port(), Envelope("<zz:Nonsense/>"));
    EXPECT_TRUE(Contains(unknown, "SOAP-ENV:Fault")) << unknown;
}

TEST_F(MiniServiceTest, Soap11RequestGetsASoap11ReplyWithItsHeader)
{
    // Sent in a different order from the one expected back, with one entry the service does not
    // know. That entry carries no mustUnderstand mark and so may be ignored.
    const std::string header =
        "<hh:userId>9</hh:userId><hh:sessionid>31</hh:sessionid><hh:extra>x</hh:extra>";
    const std::string reply = Post(server.Port(), Envelope(Command("AreYouReady-Request"), header, kSoap11));
    EXPECT_TRUE(Contains(reply, "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"")) << reply;
    // The two known entries come back with the values sent, 31 and 9, under the service's own
    // prefix. The flag that was not sent is written as false, and "extra" is gone.
    EXPECT_TRUE(Contains(reply, "<SOAP-ENV:Header><h:sessionid xsi:type=\"xsd:unsignedInt\">31</h:sessionid>"
                                "<h:compresedResponse xsi:type=\"xsd:boolean\">false</h:compresedResponse>"
                                "<h:userId xsi:type=\"xsd:unsignedInt\">9</h:userId></SOAP-ENV:Header>"))
        << reply;
    EXPECT_TRUE(Contains(reply, "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>")) << reply;
}

TEST_F(MiniServiceTest, MustUnderstandHeaderForThisNodeFails)
{
    // The mark obliges the receiver to refuse a header entry it does not know. No role is given,
    // so the entry is meant for the final receiver, which is this service.
    const std::string header = "<hh:other env:mustUnderstand=\"true\">1</hh:other>";
    const std::string reply = Post(server.Port(), Envelope(Command("AreYouReady-Request"), header));
    EXPECT_TRUE(Contains(reply, "MustUnderstand")) << reply;
}

TEST_F(MiniServiceTest, ProxyReadsTheResponseClassByItsType)
{
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.Port());
    // The endpoint string is a named variable declared before the proxy, so the pointer passed
    // here stays valid for the proxy's whole life.
    KivraMiniSSvrProxy proxy(endpoint.c_str());
    // The proxy is itself the gSOAP context that owns the request, so the test does not delete it.
    auto* request = soap_new_mkivra__RetirarPagina_Request(&proxy, -1);
    request->m_StageId = 5;
    mkivra__Response reply;
    ASSERT_EQ(proxy.Command(request, reply), SOAP_OK);
    ASSERT_NE(reply._response, nullptr);
    // The reply is declared with the base class only. The type number proves that the reader made
    // the derived class from xsi:type, and it has to be checked before the unchecked cast below.
    ASSERT_EQ(reply._response->soap_type(), SOAP_TYPE_mkivra__RetirarPagina_Response);
    EXPECT_EQ(static_cast<mkivra__RetirarPagina_Response*>(reply._response)->m_nSuccess, -1);
    // Only the stage was set, so the flags arrive as false and both lists as empty.
    EXPECT_EQ(seen.lines, std::vector<std::string>{"retirar false false false false 5 [] []"});
}
