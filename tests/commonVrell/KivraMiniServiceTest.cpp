// The plug-in's own SOAP service on loopback, with clients on threads of their own and the test's
// thread as the host's main thread, which runs the queued orders when the test pumps them.
#include "tests/commonVrell/KivraFixture.h"
#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "tests/support/LoopbackHttp.h"
#include "common/SCErrorTypes.h"
#include "soapKivraMiniSSvrProxy.h"

#include "host/ui/ScriptedFrontEnd.h"

#include <future>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:zz=\"urn:dunmark-mini\">"
           "<env:Body>" +
           body + "</env:Body></env:Envelope>";
}

std::string Command(const std::string& type)
{
    return Envelope("<zz:Command><request xsi:type=\"zz:" + type + "\"/></zz:Command>");
}

// What one client got back through a proxy of the service's bindings.
struct ClientReply
{
    int status = -1;
    long type = 0;
    int32_t errorCode = 0;
    std::wstring errorText;
    std::wstring document;
    int32_t pages = 0;
};

template <class Make>
ClientReply Ask(uint16_t port, Make make)
{
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    KivraMiniSSvrProxy proxy(endpoint.c_str());
    proxy.socket_flags = MSG_NOSIGNAL;
    mkivra__Response answer{};
    ClientReply reply;
    reply.status = proxy.Command(make(&proxy), answer);
    if (reply.status != SOAP_OK || answer._response == nullptr)
        return reply;
    reply.type = answer._response->soap_type();
    if (answer._response->m_Error != nullptr)
    {
        reply.errorCode = answer._response->m_Error->m_Codigo;
        reply.errorText = answer._response->m_Error->m_Descripcion;
    }
    if (reply.type == SOAP_TYPE_mkivra__GetInfoCurDoc_Response)
    {
        auto* info = static_cast<mkivra__GetInfoCurDoc_Response*>(answer._response);
        reply.document = info->m_NombreDoc;
        reply.pages = info->m_NumPaginas;
    }
    return reply;
}

ClientReply AskInfoCurDoc(uint16_t port)
{
    return Ask(port, [](struct soap* s) { return soap_new_mkivra__GetInfoCurDoc_Request(s, -1); });
}

class MiniService : public KivraFixture
{
protected:
    MiniService()
    {
        service_.SetIoTimeout(1);
        if (!service_.Start())
            throw std::runtime_error("the service does not listen");
        port_ = static_cast<uint16_t>(service_.GetPort());
    }
    ~MiniService() override
    {
        service_.Stop();
        // No client of a test outlives it.
        EXPECT_TRUE(WaitForNoConnection());
        RegisterMiniRequests();
        while (KivraOrdenManager::Instance().PopFront() != nullptr)
        {
        }
    }

    bool WaitForNoConnection()
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (service_.CountConnections() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return service_.CountConnections() == 0;
    }
    // The host's main thread: runs queued orders until the condition holds (or 30 s pass).
    template <class Condition>
    bool PumpUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            KivraOrdenManager::Instance().RunNext();
            std::this_thread::yield();
        }
        return true;
    }
    bool WaitForQueued(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (KivraOrdenManager::Instance().Count() < count)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::yield();
        return true;
    }
    template <class T>
    static bool Ready(const std::future<T>& f)
    {
        return f.wait_for(0s) == std::future_status::ready;
    }

    KivraMiniSSvrImpl service_{"localhost", 0, 100};
    uint16_t port_ = 0;
};
} // namespace

TEST_F(MiniService, AnswersAreYouReadyAndTheOtherOperationsWithoutTheMainThread)
{
    const HttpReply ready = PostSoap(port_, Command("AreYouReady-Request"));
    EXPECT_TRUE(Contains(ready.body, "<response xsi:type=\"mkivra:AreYouReady-Response\">"
                                     "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>"
                                     "<m-Hwnd xsi:type=\"xsd:long\">0</m-Hwnd></response>"))
        << ready.body;
    EXPECT_FALSE(Contains(ready.body, "m-Error")) << ready.body;

    const HttpReply hello = PostSoap(port_, Envelope("<zz:InicioCliente/>"));
    EXPECT_TRUE(Contains(hello.body, "<mkivra:dummy")) << hello.body;
    EXPECT_EQ(KivraOrdenManager::Instance().Count(), 0u);
}

TEST_F(MiniService, GetInfoCurDocIsAnsweredOnceTheMainThreadRanItsOrder)
{
    App().NewDocument(L"Demo", 2);
    auto reply =
        std::async(std::launch::async, [this] { return PostSoap(port_, Command("GetInfoCurDoc-Request")); });
    ASSERT_TRUE(WaitForQueued(1));
    EXPECT_FALSE(Ready(reply)) << "answered before the order ran";
    ASSERT_TRUE(PumpUntil([&] { return Ready(reply); }));
    const std::string body = reply.get().body;
    EXPECT_TRUE(Contains(body, "<response xsi:type=\"mkivra:GetInfoCurDoc-Response\">"
                               "<m-NombreDoc xsi:type=\"xsd:string\">Demo</m-NombreDoc>"
                               "<m-NumPaginas xsi:type=\"xsd:int\">2</m-NumPaginas></response>"))
        << body;
}

TEST_F(MiniService, GetInfoCurDocCarriesTheOrdersError)
{
    NewServerDocument(L"Trabajo", 2, 77).SaveRecord();
    auto reply = std::async(std::launch::async, [this] { return AskInfoCurDoc(port_); });
    ASSERT_TRUE(PumpUntil([&] { return Ready(reply); }));
    const ClientReply r = reply.get();
    EXPECT_EQ(r.type, SOAP_TYPE_mkivra__GetInfoCurDoc_Response);
    EXPECT_EQ(r.errorCode, ERR_IMPORTDOC);
    EXPECT_EQ(r.errorText, L"This document is already in the system.");
    EXPECT_EQ(r.document, L"");
    EXPECT_EQ(r.pages, 0);
}

TEST_F(MiniService, TwentyClientsAtOnceAreAllAnsweredTheirOrdersRunInArrivalOrderOnTheMainThread)
{
    constexpr int kClients = 20;
    std::vector<std::future<ClientReply>> replies;
    // Client k arrives k-th: its order is queued before the next client connects.
    for (int k = 0; k < kClients; ++k)
    {
        replies.push_back(std::async(std::launch::async, [this] { return AskInfoCurDoc(port_); }));
        ASSERT_TRUE(WaitForQueued(static_cast<size_t>(k + 1)));
    }
    EXPECT_EQ(service_.CountConnections(), kClients);
    for (const auto& reply : replies)
        EXPECT_FALSE(Ready(reply));
    // Each order sees the front document of its turn.
    for (int k = 0; k < kClients; ++k)
    {
        App().NewDocument(L"Doc " + std::to_wstring(k), k + 1);
        ASSERT_TRUE(KivraOrdenManager::Instance().RunNext());
    }
    for (int k = 0; k < kClients; ++k)
    {
        SCOPED_TRACE(k);
        const ClientReply r = replies[static_cast<size_t>(k)].get();
        EXPECT_EQ(r.status, SOAP_OK);
        EXPECT_EQ(r.errorCode, 0);
        EXPECT_EQ(r.document, L"Doc " + std::to_wstring(k));
        EXPECT_EQ(r.pages, k + 1);
    }
    EXPECT_TRUE(WaitForNoConnection());
}

TEST_F(MiniService, BrokenRequestsGetAFaultOrAnErrorAndTheServiceGoesOn)
{
    struct Case
    {
        const char* name;
        std::string request;
        std::string expected; // in the reply's body
    };
    const std::string header = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n";
    const std::string whole = Command("AreYouReady-Request");
    const Case cases[] = {
        {"tags that do not match",
         Envelope("<zz:Command><request xsi:type=\"zz:AreYouReady-Request\"></zz:Command>"),
         "SOAP-ENV:Fault"},
        {"an unknown operation", Envelope("<zz:Nonsense/>"), "SOAP-ENV:Fault"},
        {"a command without request", Envelope("<zz:Command/>"), "The command carries no request."},
        {"an unknown request type", Command("NoSuchThing-Request"),
         "<m-Error xsi:type=\"mkivra:Info\"><m-Codigo xsi:type=\"xsd:int\">36</m-Codigo>"
         "<m-Descripcion xsi:type=\"xsd:string\">This request is not known.</m-Descripcion></m-Error>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HttpReply reply = PostSoap(port_, c.request);
        EXPECT_TRUE(Contains(reply.body, c.expected)) << reply.head << "\n" << reply.body;
        EXPECT_TRUE(
            Contains(PostSoap(port_, whole).body, "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>"));
    }

    // The request ends in the middle (the client stops sending, or the envelope is cut at the
    // body's end): a fault, and nothing waits for more.
    const std::string cut = header + "Content-Length: " + std::to_string(whole.size()) + "\r\n\r\n" +
                            whole.substr(0, whole.size() / 2);
    const HttpReply stopped = SendRaw(port_, cut, nullptr, true);
    EXPECT_TRUE(stopped.connected);
    EXPECT_FALSE(Contains(stopped.body, "m-bReady"));
    EXPECT_TRUE(Contains(stopped.body, "SOAP-ENV:Fault")) << stopped.head << stopped.body;
    const HttpReply shorter = PostSoap(port_, whole.substr(0, whole.size() / 2));
    EXPECT_TRUE(shorter.connected);
    EXPECT_FALSE(Contains(shorter.body, "m-bReady"));
    EXPECT_TRUE(Contains(shorter.body, "SOAP-ENV:Fault")) << shorter.head << shorter.body;
    // So does a request that is no envelope at all, and one that goes silent in the middle (after
    // the time-out).
    EXPECT_FALSE(Contains(PostSoap(port_, "<html><body>hello</body></html>").body, "m-bReady"));
    const HttpReply silent = SendRaw(port_, cut, nullptr, false);
    EXPECT_TRUE(silent.connected);
    EXPECT_FALSE(Contains(silent.body, "m-bReady"));
    EXPECT_TRUE(Contains(PostSoap(port_, whole).body, "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>"));
    EXPECT_EQ(KivraOrdenManager::Instance().Count(), 0u);
}

TEST_F(MiniService, ASilentClientHoldsNeitherTheListenerNorOtherClients)
{
    auto silent = std::async(std::launch::async, [this] { return SendRaw(port_, "", nullptr, false); });
    // Served while the silent client is connected (it is dropped after a second).
    const HttpReply ready = PostSoap(port_, Command("AreYouReady-Request"));
    EXPECT_TRUE(Contains(ready.body, "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>"));
    // After a second of silence it gets a fault and the connection ends.
    const HttpReply dropped = silent.get();
    EXPECT_TRUE(dropped.connected);
    EXPECT_TRUE(Contains(dropped.body, "SOAP-ENV:Fault")) << dropped.head << dropped.body;
    EXPECT_TRUE(WaitForNoConnection());
}

TEST_F(MiniService, ConnectionsFromAnyOtherAddressThan127001AreDropped)
{
    const HttpReply other = PostSoap(port_, Command("AreYouReady-Request"), "127.0.0.2");
    ASSERT_TRUE(other.connected);
    EXPECT_TRUE(other.head.empty()) << other.head;
    EXPECT_TRUE(other.body.empty()) << other.body;
    EXPECT_TRUE(Contains(PostSoap(port_, Command("AreYouReady-Request"), "127.0.0.1").body, "m-bReady"));
}

namespace
{
class ThrowingOrder : public KivraOrden
{
public:
    ThrowingOrder() : KivraOrden(kOrdenBookIndesign, true) {}
    void Ejecutar() override { throw std::runtime_error("the book broke"); }
};
} // namespace

TEST_F(MiniService, AnOrderThatThrowsAndARequestThatFailsAreAnsweredWithAnError)
{
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__BookInDesign_Request,
                           [](mkivra__Command_Request& request)
                           {
                               auto* response = soap_new_mkivra__BookInDesign_Response(request.soap, -1);
                               ThrowingOrder order;
                               RunOrder(order, *response);
                               return response;
                           });
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__ShowDocumentVersion_Request,
                           [](mkivra__Command_Request&) -> mkivra__Command_Response*
                           { throw std::runtime_error("no versions here"); });
    auto book = std::async(
        std::launch::async, [this]
        { return Ask(port_, [](struct soap* s) { return soap_new_mkivra__BookInDesign_Request(s, -1); }); });
    ASSERT_TRUE(PumpUntil([&] { return Ready(book); }));
    const ClientReply broken = book.get();
    EXPECT_EQ(broken.type, SOAP_TYPE_mkivra__BookInDesign_Response);
    EXPECT_EQ(broken.errorCode, ERR_ERROR_INTERNO);
    EXPECT_EQ(broken.errorText, L"the book broke");

    const ClientReply failed =
        Ask(port_, [](struct soap* s) { return soap_new_mkivra__ShowDocumentVersion_Request(s, -1); });
    EXPECT_EQ(failed.status, SOAP_OK);
    EXPECT_EQ(failed.errorCode, ERR_ERROR_INTERNO);
    EXPECT_EQ(failed.errorText, L"no versions here");
}

TEST_F(MiniService, APortTakenMakesStartFailWithTheFaultShownAndKept)
{
    KivraMiniSSvrImpl second("localhost", port_, 100);
    EXPECT_FALSE(second.Start());
    const std::wstring error = second.GetLastError();
    EXPECT_TRUE(Contains(WideToUtf8(error), "SOAP 1.2 fault: SOAP-ENV:Receiver")) << WideToUtf8(error);
    EXPECT_TRUE(Contains(WideToUtf8(error), "Address already in use")) << WideToUtf8(error);
    // Shown from the listener's thread through the main thread's message loop.
    auto& ui = dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ui.GetRecorded("dialog").empty() && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    const auto dialogs = ui.GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(Contains(WideToUtf8(dialogs[0].text), "Address already in use"))
        << WideToUtf8(dialogs[0].text);
    // The first service is still there.
    EXPECT_TRUE(Contains(PostSoap(port_, Command("AreYouReady-Request")).body, "m-bReady"));
}
