// The plug-in's own SOAP service on loopback, with clients on threads of their own and the test's
// thread as the host's main thread, which runs the queued orders when the test pumps them.
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "soapKivraMiniSSvrProxy.h"
#include "tests/commonVrell/KivraFixture.h"
#include "tests/commonVrell/RunOrders.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/Pump.h"
#include "tests/support/ScopedMiniCommandExecutors.h"

#include "host/ui/ScriptedFrontEnd.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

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
        RegisterMiniRequests();
        service_.SetIoTimeout(std::chrono::seconds(1));
        if (!service_.Start())
            throw std::runtime_error("the service does not listen");
        port_ = static_cast<uint16_t>(service_.GetPort());
    }
    ~MiniService() override
    {
        service_.Stop();
        // No client of a test outlives it.
        EXPECT_TRUE(WaitForNoConnection());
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
    ASSERT_TRUE(RunOrdersUntil([&] { return Ready(reply); }));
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
    ASSERT_TRUE(RunOrdersUntil([&] { return Ready(reply); }));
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
    const std::string header = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                               "\r\nContent-Type: application/soap+xml\r\n";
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

// The host stops the service at its shutdown and then unloads the plug-in, whose code (and the SOAP
// runtime it brought) a connection's thread runs: Stop returns once none runs on. A client that
// waits for an order the main thread has not run gets an error; one that has sent half a request is
// not waited for (it gets the fault of a request cut short).
TEST_F(MiniService, StopEndsEveryConnectionAndAnswersAnOrderThatHasNotRunWithAnError)
{
    KivraMiniSSvrImpl service("localhost", 0, 100);
    service.SetIoTimeout(60s);
    service.SetRequestDeadline(60s);
    ASSERT_TRUE(service.Start());
    const auto port = static_cast<uint16_t>(service.GetPort());
    auto waiting = std::async(std::launch::async, [port] { return AskInfoCurDoc(port); });
    ASSERT_TRUE(WaitForQueued(1));
    const int half = ConnectLoopback(port);
    ASSERT_GE(half, 0);
    const std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    ::send(half, head.data(), head.size(), MSG_NOSIGNAL);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (service.CountConnections() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(service.CountConnections(), 2);

    const auto start = std::chrono::steady_clock::now();
    service.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(service.CountConnections(), 0);
    EXPECT_EQ(KivraOrdenManager::Instance().Count(), 0u);

    if (waiting.wait_for(30s) != std::future_status::ready)
    {
        ADD_FAILURE() << "the waiting client got no answer";
        KivraOrdenManager::Instance().RunNext();
    }
    const ClientReply unrun = waiting.get();
    EXPECT_EQ(unrun.status, SOAP_OK);
    EXPECT_EQ(unrun.type, SOAP_TYPE_mkivra__GetInfoCurDoc_Response);
    EXPECT_EQ(unrun.errorCode, ERR_ERROR_INTERNO);
    EXPECT_EQ(unrun.errorText, L"The host closed before the request was run.");
    // The half request's connection was over when Stop returned: what it got is there to its end.
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::recv(half, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
    {
    }
    EXPECT_EQ(got, 0) << "the connection is still open";
    ::close(half);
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
    ScopedMiniCommandExecutors executors;
    executors.Set(SOAP_TYPE_mkivra__BookInDesign_Request,
                  [](mkivra__Command_Request& request)
                  {
                      auto* response = soap_new_mkivra__BookInDesign_Response(request.soap, -1);
                      ThrowingOrder order;
                      RunOrder(order, *response);
                      return response;
                  });
    executors.Set(SOAP_TYPE_mkivra__ShowDocumentVersion_Request,
                  [](mkivra__Command_Request&) -> mkivra__Command_Response*
                  { throw std::runtime_error("no versions here"); });
    auto book = std::async(
        std::launch::async, [this]
        { return Ask(port_, [](struct soap* s) { return soap_new_mkivra__BookInDesign_Request(s, -1); }); });
    ASSERT_TRUE(RunOrdersUntil([&] { return Ready(book); }));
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
    PumpUntil([&] { return !ui.GetRecorded("dialog").empty(); }, 30s);
    const auto dialogs = ui.GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(Contains(WideToUtf8(dialogs[0].text), "Address already in use"))
        << WideToUtf8(dialogs[0].text);
    // The first service is still there.
    EXPECT_TRUE(Contains(PostSoap(port_, Command("AreYouReady-Request")).body, "m-bReady"));
}

namespace
{
std::string RawPost(uint16_t port, const std::string& extraHead, const std::string& body,
                    const std::string& contentType = "application/soap+xml; charset=utf-8")
{
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nContent-Type: " + contentType +
           "\r\n" + extraHead + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string StatusOf(const HttpReply& reply)
{
    return reply.head.substr(0, reply.head.find("\r\n"));
}
} // namespace

TEST_F(MiniService, RequestsAWebPageCanSendAreRefusedAndNoOrderRuns)
{
    struct Case
    {
        const char* name;
        std::string request;
        std::string status;
    };
    const std::string port = std::to_string(port_);
    const std::string checkout = Command("RetirarPagina-Request");
    const Case cases[] = {
        {"a form post from a page",
         RawPost(port_, "Origin: http://pages.example\r\n", checkout, "text/plain"),
         "HTTP/1.1 403 Forbidden"},
        {"a SOAP post from a page", RawPost(port_, "Origin: null\r\n", checkout), "HTTP/1.1 403 Forbidden"},
        {"plain text without origin", RawPost(port_, "", checkout, "text/plain"),
         "HTTP/1.1 415 Unsupported Media Type"},
        {"a preflight",
         "OPTIONS / HTTP/1.1\r\nHost: 127.0.0.1:" + port +
             "\r\nOrigin: http://pages.example\r\nAccess-Control-Request-Method: POST\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed"},
        {"a GET", "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed"},
        {"a rebound host name",
         "POST / HTTP/1.1\r\nHost: pages.example:" + port + "\r\nContent-Type: text/xml\r\nContent-Length: " +
             std::to_string(checkout.size()) + "\r\n\r\n" + checkout,
         "HTTP/1.1 403 Forbidden"},
        {"a host without the port",
         "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: " +
             std::to_string(checkout.size()) + "\r\n\r\n" + checkout,
         "HTTP/1.1 403 Forbidden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HttpReply reply = SendRaw(port_, c.request);
        EXPECT_EQ(StatusOf(reply), c.status) << reply.head;
        EXPECT_FALSE(Contains(reply.head, "Access-Control")) << reply.head;
        EXPECT_EQ(KivraOrdenManager::Instance().Count(), 0u);
    }

    // What a program of this machine sends is served, with no cross-origin header either.
    const std::string ready = Command("AreYouReady-Request");
    for (const std::string& request :
         {RawPost(port_, "", ready, "text/xml"), RawPost(port_, "", ready, "application/soap+xml"),
          "POST / HTTP/1.1\r\nHost: localhost:" + port + "\r\nContent-Type: text/xml; charset=utf-8\r\n" +
              "Content-Length: " + std::to_string(ready.size()) + "\r\n\r\n" + ready})
    {
        const HttpReply reply = SendRaw(port_, request);
        EXPECT_EQ(StatusOf(reply), "HTTP/1.1 200 OK") << reply.head;
        EXPECT_TRUE(Contains(reply.body, "<m-bReady xsi:type=\"xsd:boolean\">true</m-bReady>")) << reply.body;
        EXPECT_FALSE(Contains(reply.head, "Access-Control")) << reply.head;
    }
    EXPECT_EQ(Ask(port_, [](struct soap* s) { return soap_new_mkivra__AreYouReady_Request(s, -1); }).status,
              SOAP_OK);
}

TEST_F(MiniService, EnvelopesThatEndEarlyGetTheirFaultAtOnceWithTheProductionTimeOuts)
{
    KivraMiniSSvrImpl service("localhost", 0, 100); // the production stall time-out and deadline
    ASSERT_TRUE(service.Start());
    const auto port = static_cast<uint16_t>(service.GetPort());
    const std::string whole = Command("AreYouReady-Request");
    struct Case
    {
        const char* name;
        std::string body;
        bool halfClose;
    };
    const Case cases[] = {
        {"cut inside the envelope", whole.substr(0, whole.size() / 2), false},
        {"an unfinished envelope", whole.substr(0, whole.find("</env:Envelope>")), false},
        {"mismatched tags",
         Envelope("<zz:Command><request xsi:type=\"zz:AreYouReady-Request\"></zz:Command>"), false},
        {"cut, then the client half-closes", whole.substr(0, whole.size() / 2), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const HttpReply reply = SendRaw(port, RawPost(port, "", c.body), nullptr, c.halfClose);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(Contains(reply.body, "SOAP-ENV:Fault")) << reply.head << reply.body;
        EXPECT_FALSE(Contains(reply.body, "m-bReady"));
        // Far below the stall time-out (30 s): nothing waited for bytes that were never announced.
        EXPECT_LT(took, 5s);
    }
    service.Stop();
}

namespace
{
// The process's resident memory, sampled every millisecond while it runs; the highest seen.
class ResidentPeak
{
public:
    ResidentPeak() : start_(Resident()), peak_(start_)
    {
        sampler_ = std::thread(
            [this]
            {
                while (!stop_)
                {
                    peak_ = std::max(peak_.load(), Resident());
                    std::this_thread::sleep_for(1ms);
                }
            });
    }
    ~ResidentPeak() { Stop(); }
    size_t GrowthBytes()
    {
        Stop();
        return peak_ > start_ ? peak_ - start_ : 0;
    }

private:
    static size_t Resident()
    {
        std::ifstream statm("/proc/self/statm");
        size_t total = 0, resident = 0;
        statm >> total >> resident;
        return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    }
    void Stop()
    {
        stop_ = true;
        if (sampler_.joinable())
            sampler_.join();
    }

    size_t start_;
    std::atomic<size_t> peak_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};

// count bytes of one character, in pieces of 64 KiB.
std::function<bool(std::string&)> Repeated(char c, size_t count)
{
    auto left = std::make_shared<size_t>(count);
    return [left, c](std::string& piece)
    {
        if (*left == 0)
            return false;
        const size_t n = std::min<size_t>(*left, 64 * 1024);
        piece.assign(n, c);
        *left -= n;
        return true;
    };
}

std::string Gzipped(const std::string& head, char filler, size_t count, const std::string& tail)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    auto feed = [&](const std::string& in, int flush)
    {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        do
        {
            char buffer[65536];
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const std::string block(1 << 20, filler);
    for (size_t done = 0; done < count; done += block.size())
        feed(block, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}
} // namespace

TEST_F(MiniService, OversizedRequestsGetAFaultWithoutTheirMemory)
{
    constexpr size_t kHuge = 50u << 20;
    const std::string envelopeStart =
        Envelope("<zz:Command><request xsi:type=\"zz:ShowDocumentVersion-Request\">"
                 "<m-NombreDoc>");
    const std::string head = envelopeStart.substr(0, envelopeStart.find("</env:Body>"));
    const std::string host = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                             "\r\nContent-Type: application/soap+xml\r\n";
    const std::string bomb =
        Gzipped(head, 'a', kHuge, "</m-NombreDoc></request></zz:Command></env:Body></env:Envelope>");
    ASSERT_LT(bomb.size(), 1u << 20);

    std::string manyAttributes = "<zz:Command><request xsi:type=\"zz:AreYouReady-Request\"";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/></zz:Command>";
    std::string manyNamespaces = "<zz:Command";
    for (int i = 0; i < 100000; ++i)
        manyNamespaces += " xmlns:n" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
    manyNamespaces += "><request xsi:type=\"zz:AreYouReady-Request\"/></zz:Command>";

    struct Case
    {
        const char* name;
        std::string head;
        std::function<bool(std::string&)> body;
    };
    auto once = [](std::string bytes)
    {
        auto sent = std::make_shared<bool>(false);
        return [sent, bytes](std::string& piece)
        {
            if (*sent)
                return false;
            piece = bytes;
            *sent = true;
            return true;
        };
    };
    const std::string bigText =
        Envelope("<zz:Command><request xsi:type=\"zz:ShowDocumentVersion-Request\"><m-NombreDoc>");
    const std::string bigHead = bigText.substr(0, bigText.find("</env:Body>"));
    const Case cases[] = {
        {"a gzip bomb",
         host + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n",
         once(bomb)},
        {"a 50 MB string, announced",
         host + "Content-Length: " + std::to_string(bigHead.size() + kHuge) + "\r\n\r\n" + bigHead,
         Repeated('a', kHuge)},
        {"a 50 MB string, chunked", host + "Transfer-Encoding: chunked\r\n\r\n",
         [chunks = std::make_shared<size_t>(0), bigHead](std::string& piece)
         {
             if (*chunks == 800)
                 return false;
             const std::string data = *chunks == 0 ? bigHead : std::string(65536, 'a');
             char size[32];
             std::snprintf(size, sizeof size, "%zx\r\n", data.size());
             piece = size + data + "\r\n";
             ++*chunks;
             return true;
         }},
        {"100,000 attributes",
         host + "Content-Length: " + std::to_string(Envelope(manyAttributes).size()) + "\r\n\r\n",
         once(Envelope(manyAttributes))},
        {"100,000 namespaces",
         host + "Content-Length: " + std::to_string(Envelope(manyNamespaces).size()) + "\r\n\r\n",
         once(Envelope(manyNamespaces))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResidentPeak memory;
        const auto start = std::chrono::steady_clock::now();
        const HttpReply reply = SendStreamed(port_, c.head, c.body);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(Contains(reply.body, "SOAP-ENV:Fault")) << reply.head << reply.body.substr(0, 2000);
        EXPECT_LT(memory.GrowthBytes(), 8u << 20);
        EXPECT_LT(took, 5s);
    }
    EXPECT_TRUE(Contains(PostSoap(port_, Command("AreYouReady-Request")).body, "m-bReady"));
}

TEST_F(MiniService, StalledConnectionsBeyondTheCapAreClosedAtOnceAndTheDeadlineEndsTheRest)
{
    KivraMiniSSvrImpl service("localhost", 0, 100);
    service.SetRequestDeadline(3s);
    ASSERT_TRUE(service.Start());
    const auto port = static_cast<uint16_t>(service.GetPort());
    const std::string stalled = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    std::vector<int> sockets;
    for (int i = 0; i < 80; ++i)
    {
        const int s = ConnectLoopback(port);
        ASSERT_GE(s, 0);
        ::send(s, stalled.data(), stalled.size(), MSG_NOSIGNAL);
        sockets.push_back(s);
    }
    // Each ends: the ones beyond the cap at once, the others at the deadline, with a fault.
    int faults = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const int s : sockets)
    {
        timeval wait{10, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        faults += Contains(ReadReply(s).body, "SOAP-ENV:Fault") ? 1 : 0;
        EXPECT_LE(service.CountConnections(), 64);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The connections served got their fault at the deadline; at least those beyond the cap
    // that arrived while 64 were served were closed unanswered.
    EXPECT_GE(faults, 64);
    EXPECT_LT(faults, 80);
    EXPECT_TRUE(Contains(PostSoap(port, Command("AreYouReady-Request")).body, "m-bReady"));
    service.Stop();
}

TEST_F(MiniService, FaultsFollowTheStandard)
{
    // Code Value and Reason Text untyped; an unknown operation is named.
    const HttpReply unknown = PostSoap(port_, Envelope("<zz:Nonsense/>"));
    const std::string fault = unknown.body.substr(unknown.body.find("<SOAP-ENV:Fault"));
    EXPECT_TRUE(Contains(fault, "<SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>")) << fault;
    EXPECT_FALSE(Contains(fault, "xsi:type")) << fault;
    EXPECT_TRUE(Contains(fault, "Nonsense")) << fault;

    // An envelope of another SOAP version (or none known) is answered as the standard says.
    std::string foreign = Envelope("<zz:Command/>");
    foreign.replace(foreign.find("http://www.w3.org/2003/05/soap-envelope"),
                    std::string("http://www.w3.org/2003/05/soap-envelope").size(), "urn:not-a-soap-envelope");
    const HttpReply mismatch = PostSoap(port_, foreign);
    EXPECT_TRUE(Contains(mismatch.body, "<SOAP-ENV:Value>SOAP-ENV:VersionMismatch</SOAP-ENV:Value>"))
        << mismatch.body;
}

namespace
{
std::string BookRequest(const std::string& name)
{
    return Envelope("<zz:Command><request xsi:type=\"zz:BookInDesign-Request\"><m-filename>" + name +
                    "</m-filename></request></zz:Command>");
}

// The book names that reached the book's order, in the order they came.
class BookNames
{
public:
    BookNames()
    {
        executors_.Set(SOAP_TYPE_mkivra__BookInDesign_Request,
                       [this](mkivra__Command_Request& request)
                       {
                           const auto& book = static_cast<mkivra__BookInDesign_Request&>(request);
                           const std::lock_guard<std::mutex> held(lock_);
                           names_.push_back(book.m_filename);
                           return soap_new_mkivra__BookInDesign_Response(request.soap, -1);
                       });
    }
    std::vector<std::wstring> Get() const
    {
        const std::lock_guard<std::mutex> held(lock_);
        return names_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::wstring> names_;
    ScopedMiniCommandExecutors executors_;
};

// The request's head for a body sent as it is, compressed or in chunks.
std::string RequestHead(uint16_t port)
{
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/soap+xml\r\n";
}

HttpReply SendGzipped(uint16_t port, const std::string& request)
{
    const std::string body = Gzipped(request, ' ', 0, "");
    return SendRaw(port, RequestHead(port) + "Content-Encoding: gzip\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body);
}

// In two chunks cut at the byte given: the chunks' sizes between them are no text.
HttpReply SendInTwoChunks(uint16_t port, const std::string& request, size_t cut)
{
    const auto chunk = [](const std::string& part)
    {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        return size + part + "\r\n";
    };
    return SendRaw(port, RequestHead(port) + "Transfer-Encoding: chunked\r\n\r\n" +
                             chunk(request.substr(0, cut)) + chunk(request.substr(cut)) + "0\r\n\r\n");
}

// The service's 400 with the fault that says the words.
bool RefusedWith(const HttpReply& reply, const std::string& words)
{
    return reply.head.starts_with("HTTP/1.1 400 ") && Contains(reply.body, "SOAP-ENV:Fault") &&
           Contains(reply.body, words);
}
} // namespace

// A NUL character in a name, as a character reference or as a byte, would end the name where it
// stands ("a&#0;b" read as "a"): such a request is refused with the service's fault and reaches
// no order; other character references read as they say.
TEST_F(MiniService, ANulCharacterInARequestIsRefusedNeverCutShort)
{
    const BookNames names;
    for (const std::string& name : {std::string("a&#0;b"), std::string("a&#x0;b"), std::string("a&#X0000;b"),
                                    std::string("a&#000;b"), std::string("a\0b", 3)})
    {
        SCOPED_TRACE(name);
        const HttpReply reply = PostSoap(port_, BookRequest(name));
        EXPECT_TRUE(Contains(reply.body, "SOAP-ENV:Fault")) << reply.head << reply.body;
        EXPECT_TRUE(Contains(reply.body, "NUL character")) << reply.body;
    }
    const HttpReply plain = PostSoap(port_, BookRequest("a&#65;b&#x30;&#10;c"));
    EXPECT_FALSE(Contains(plain.body, "SOAP-ENV:Fault")) << plain.body;
    // The same, compressed: the text is looked into as it reads once inflated.
    for (const auto& [name, refused] : {std::pair<std::string, bool>{"a&#0;b", true}, {"z&#65;", false}})
    {
        const HttpReply reply = SendGzipped(port_, BookRequest(name));
        EXPECT_EQ(Contains(reply.body, "NUL character"), refused) << name << reply.head << reply.body;
    }
    EXPECT_EQ(names.Get(), (std::vector<std::wstring>{L"aAb0\nc", L"zA"}))
        << "only requests without NUL reached an order";
}

// Bytes that are not well-formed UTF-8 in a name would be read as something other than what was
// sent ("zq" C0 80 "tail" as "zq" and a NUL that cuts it short): such a request is refused with a
// 400 that says why and reaches no order, whether it came plain, compressed or in chunks split
// anywhere; well-formed text of any length reads as it was sent.
TEST_F(MiniService, BytesThatAreNotUtf8AreRefusedNeverReadAsSomethingElse)
{
    const BookNames names;
    const auto refused = [](const HttpReply& reply) { return RefusedWith(reply, "not well-formed UTF-8"); };
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case malformed[] = {
        {"overlong NUL of two bytes", "\xC0\x80"},
        {"overlong NUL of three bytes", "\xE0\x80\x80"},
        {"overlong NUL of four bytes", "\xF0\x80\x80\x80"},
        {"overlong U+007F", "\xC1\xBF"},
        {"overlong U+07FF", "\xE0\x9F\xBF"},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"U+110000", "\xF4\x90\x80\x80"},
        {"lead byte F5", "\xF5\x80\x80\x80"},
        {"five bytes", "\xF8\x88\x80\x80\x80"},
        {"six bytes", "\xFC\x84\x80\x80\x80\x80"},
        {"byte FE", "\xFE"},
        {"byte FF", "\xFF"},
        {"two bytes cut", "\xC3"},
        {"three bytes cut", "\xE2\x82"},
        {"four bytes cut", "\xF0\x9D\x84"},
        {"stray continuation 80", "\x80"},
        {"stray continuation BF", "\xBF"},
        {"continuation after a whole character", "\xC3\xB3\xB3"},
    };
    for (const Case& c : malformed)
    {
        SCOPED_TRACE(c.what);
        const HttpReply reply = PostSoap(port_, BookRequest("zq" + c.bytes + "tail"));
        EXPECT_TRUE(refused(reply)) << reply.head << reply.body;
    }
    const Case wellFormed[] = {
        {"Spanish", "Administraci\xC3\xB3n"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"beyond the basic plane", "\xF0\x9D\x84\x9E"},
        {"U+0080", "\xC2\x80"},
        {"U+0800", "\xE0\xA0\x80"},
        {"U+D7FF", "\xED\x9F\xBF"},
        {"U+E000", "\xEE\x80\x80"},
        {"U+10000", "\xF0\x90\x80\x80"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF"},
    };
    std::vector<std::wstring> expected;
    for (const Case& c : wellFormed)
    {
        SCOPED_TRACE(c.what);
        const HttpReply reply = PostSoap(port_, BookRequest(c.bytes));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 200 ")) << reply.head << reply.body;
        expected.push_back(Utf8ToWide(c.bytes));
    }

    // Compressed, the text is judged as it reads once inflated.
    for (const auto& [name, bad] :
         {std::pair<std::string, bool>{"zq\xC0\x80tail", true}, {"Administraci\xC3\xB3n", false}})
    {
        const HttpReply reply = SendGzipped(port_, BookRequest(name));
        EXPECT_EQ(refused(reply), bad) << name << reply.head << reply.body;
    }
    expected.push_back(L"Administración");

    // In chunks, cut inside a character.
    for (const auto& [name, bad] :
         {std::pair<std::string, bool>{"zq\xE0\x80\x80tail", true}, {"Administraci\xC3\xB3n", false}})
    {
        const std::string body = BookRequest(name);
        const size_t cut =
            body.find("\x80\x80") != std::string::npos ? body.find("\x80\x80") : body.find("\xB3");
        const HttpReply reply = SendInTwoChunks(port_, body, cut);
        EXPECT_EQ(refused(reply), bad) << name << reply.head << reply.body;
    }
    expected.push_back(L"Administración");

    // A long text of characters of two, three and four bytes, read in many pieces.
    std::string many;
    while (many.size() < 600'000)
        many += "\xC3\xB3\xE2\x82\xAC\xF0\x9D\x84\x9E";
    const HttpReply reply = PostSoap(port_, BookRequest(many));
    EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 200 ")) << reply.head << reply.body.substr(0, 2000);
    expected.push_back(Utf8ToWide(many));

    EXPECT_EQ(names.Get(), expected) << "only well-formed requests reached an order";
}

// A character XML does not allow (a control character other than tab, line feed and carriage
// return, a surrogate, U+FFFE, U+FFFF, a code point beyond U+10FFFF), as a character reference in
// any form or as it is, would be read as something other than what was sent ("r&#x110000;z" as
// "r", U+11000 and "0;z"; "r&#x1;z" as the book "r_z" another request made), and so would a
// reference the runtime cannot read whole (it reads seven characters after the ampersand:
// "&#x10000;" as U+10000 and ";", "&#x00000041;" as a NUL): such a request is refused with a 400
// that says why and reaches no order, whether it came plain, compressed or in chunks cut inside
// the reference; references to characters XML allows read as they say.
TEST_F(MiniService, CharacterReferencesXmlDoesNotAllowAreRefusedNeverReadAsSomethingElse)
{
    const BookNames names;
    const std::string notXml = "a character that XML does not allow",
                      unreadable = "a character reference that cannot be read as it was written",
                      unknownEntity = "an entity reference other than XML's own five";
    struct Refused
    {
        const char* text;
        const std::string& words;
    };
    const Refused refused[] = {
        {"&#x1;", notXml},
        {"&#1;", notXml},
        {"&#X8;", notXml},
        {"&#xB;", notXml},
        {"&#12;", notXml},
        {"&#x1f;", notXml},
        {"&#xD800;", notXml},
        {"&#57343;", notXml},
        {"&#xFFFE;", notXml},
        {"&#65535;", notXml},
        {"&#x110000;", notXml},
        {"&#1114112;", notXml},
        {"&#x7FFFFFFF;", notXml},
        {"&#x100000001;", notXml},                // 1 in 32 bits
        {"&#4294967306;", notXml},                // a line feed in 32 bits
        {"&#x0001;", notXml},                     // leading zeros
        {"&#00001;", notXml},                     //
        {"&#x00000000000000000001;", notXml},     // more digits than the runtime reads
        {"&#0000000000000000000000031;", notXml}, //
        {"&#99999999999999999999999999;", notXml},
        {"\x01", notXml}, // as it is
        {"\x1F", notXml},
        {"\xEF\xBF\xBE", notXml},
        {"\xEF\xBF\xBF", notXml},
        {"&#x10FFFF;", unreadable},
        {"&#x10000;", unreadable},
        {"&#1114111;", unreadable},
        {"&#x00000041;", unreadable},
        {"&#0000065;", unreadable},
        {"&#;", unreadable},
        {"&#x;", unreadable},
        {"&#65a;", unreadable},
        {"&#x4G;", unreadable},
        {"&# 65;", unreadable},
        {"&foo;", unknownEntity}, // read as a DEL, which the file name makes "_"
        {"&eacute;", unknownEntity},
        {"&nbsp;", unknownEntity},
        {"&AMP;", unknownEntity},
        {"&Lt;", unknownEntity},
        {"&ampx;", unknownEntity},
        {"&amp", unknownEntity}, // no semicolon before the next character
        {"&\xC3\xA9;", unknownEntity},
    };
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.text);
        const HttpReply reply = PostSoap(port_, BookRequest(std::string("r") + c.text + "z"));
        EXPECT_TRUE(RefusedWith(reply, c.words)) << reply.head << reply.body;
    }
    struct Allowed
    {
        const char* text;
        std::wstring character;
    };
    const Allowed allowed[] = {
        {"&#xE9;", L"\u00E9"},
        {"&#233;", L"\u00E9"},
        {"&#x00E9;", L"\u00E9"},
        {"&#00233;", L"\u00E9"},
        {"&#9;", L"\t"},
        {"&#xA;", L"\n"},
        {"&#13;", L"\r"},
        {"&#x20;", L" "},
        {"&#x7F;", L"\x7F"},
        {"&#xD7FF;", L"\uD7FF"},
        {"&#xE000;", L"\uE000"},
        {"&#xFFFD;", L"\uFFFD"},
        {"&#65536;", L"\U00010000"},
        {"&#99999;", L"\U0001869F"},
        {"&amp;", L"&"},
        {"&apos;", L"'"},
    };
    std::vector<std::wstring> expected;
    for (const Allowed& c : allowed)
    {
        SCOPED_TRACE(c.text);
        const HttpReply reply = PostSoap(port_, BookRequest(std::string("r") + c.text + "z"));
        EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 200 ")) << reply.head << reply.body;
        expected.push_back(L"r" + c.character + L"z");
    }

    // Compressed, and in chunks cut inside the reference.
    for (const auto& [name, bad] : {std::pair<std::string, bool>{"r&#x1;z", true}, {"r&#xE9;z", false}})
    {
        const HttpReply reply = SendGzipped(port_, BookRequest(name));
        EXPECT_EQ(RefusedWith(reply, notXml), bad) << name << reply.head << reply.body;
    }
    expected.push_back(L"r\u00E9z");
    for (const auto& [name, bad] : {std::pair<std::string, bool>{"r&#x110000;z", true}, {"r&#xE9;z", false}})
    {
        const std::string body = BookRequest(name);
        const HttpReply reply = SendInTwoChunks(port_, body, body.find("&#x") + 4);
        EXPECT_EQ(RefusedWith(reply, notXml), bad) << name << reply.head << reply.body;
    }
    expected.push_back(L"r\u00E9z");

    EXPECT_EQ(names.Get(), expected) << "only requests of characters XML allows reached an order";
}

// Where the runtime reads an ampersand as a reference, one XML does not write is refused with a 400
// that says why and reaches no order: an ampersand followed by neither "#" nor a name ("& b;",
// "&;", "&/;", "&=x;"), which it read as an unknown entity, a DEL the file name made "_", and
// "&#X41;", which it read as "A". Where it reads none, in a CDATA section, a comment or an
// instruction, an ampersand is text: "<![CDATA[AT&T]]>" is the name "AT&T". The runtime ends these
// its own way ("<!-- a -- >" ends at the ">", an instruction at its first "?" and the next ">"),
// and what it reads after them is judged as text; where its reading of markup could differ from
// the service's (a "<" in a tag, a value without quotes), every ampersand counts. So whether the
// request came plain, compressed, or in two chunks cut at any byte of the name.
TEST_F(MiniService, AmpersandsAreJudgedWhereTheRuntimeReadsReferencesAndOnlyThere)
{
    const BookNames names;
    const std::string unknownEntity = "an entity reference other than XML's own five",
                      upperCase = "a character reference written with an upper-case X";
    struct Refused
    {
        const char* markup;
        const std::string& words;
    };
    const Refused refused[] = {
        {"r& b;z", unknownEntity},
        {"r&;z", unknownEntity},
        {"r&/;z", unknownEntity},
        {"r&=x;z", unknownEntity},
        {"r&&amp;z", unknownEntity},
        {"r&#X41;z", upperCase},
        {"r&#X00E9;z", upperCase},
        {"r<x a=\"& b;\"/>z", unknownEntity},
        {"r<![CDATA[x]]>&foo;z", unknownEntity},
        {"r<![CDATA[ ]]]> & z", unknownEntity},
        {"r<!-- a -- > &foo; -->z", unknownEntity},
        {"r<!-- -- <![CDATA[ >> &foo; ]]>z", unknownEntity},
        {"r<?pi ? > &foo; ?>z", unknownEntity},
        {"r<x<![CDATA[><!-- ]]> &foo; -->z", unknownEntity},
        {"r<x a=<![CDATA[ >&foo;]]>/>z", unknownEntity},
        {"r<x/ <![CDATA[>&foo;]]>z", unknownEntity},
        {"r</x<![CDATA[>&foo;]]>z", unknownEntity},
        {"r<!x <![CDATA[ >> &foo; ]]>z", unknownEntity},
        {"r<?pi <![CDATA[ ?> > &foo; ]]>z", unknownEntity},
        {"r<x a=\"<![CDATA[\"]]>\"/>&foo;z", unknownEntity},
    };
    struct Allowed
    {
        const char* markup;
        std::wstring name;
    };
    const Allowed allowed[] = {
        {"<![CDATA[AT&T]]>", L"AT&T"},
        {"r<![CDATA[&foo; & &#X41; &#x1;]]>z", L"r&foo; & &#X41; &#x1;z"},
        {"r<![CDATA[ ]> &foo; ]]]>z", L"r ]> &foo; ]z"},
        {"r<!-- &foo; & -->z", L"rz"},
        {"r<!-- > &foo; -->z", L"rz"},
        {"r<?pi & &foo; ?>z", L"rz"},
        {"r< !-- &foo; -->z", L"rz"},
        {"r<x a=\"<![CDATA[&foo;\"]]>\"/>z", L"r<x a=\"&foo;\"\"/>z"},
        {"r&#xE9;&amp;z", L"r\u00E9&z"},
    };
    const auto name = [](const std::string& body)
    {
        const size_t start = body.find("<m-filename>") + std::string("<m-filename>").size();
        return std::pair(start, body.find("</m-filename>"));
    };
    std::vector<std::wstring> expected;
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.markup);
        const std::string body = BookRequest(c.markup);
        EXPECT_TRUE(RefusedWith(PostSoap(port_, body), c.words));
        EXPECT_TRUE(RefusedWith(SendGzipped(port_, body), c.words)) << "compressed";
        const auto [start, end] = name(body);
        for (size_t cut = start; cut <= end; ++cut)
            EXPECT_TRUE(RefusedWith(SendInTwoChunks(port_, body, cut), c.words)) << "cut at " << cut - start;
    }
    for (const Allowed& c : allowed)
    {
        SCOPED_TRACE(c.markup);
        const std::string body = BookRequest(c.markup);
        const HttpReply plain = PostSoap(port_, body);
        EXPECT_TRUE(plain.head.starts_with("HTTP/1.1 200 ")) << plain.head << plain.body;
        EXPECT_TRUE(SendGzipped(port_, body).head.starts_with("HTTP/1.1 200 ")) << "compressed";
        expected.insert(expected.end(), 2, c.name);
        const auto [start, end] = name(body);
        for (size_t cut = start; cut <= end; ++cut)
        {
            const HttpReply reply = SendInTwoChunks(port_, body, cut);
            EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 200 ")) << "cut at " << cut - start << reply.body;
            expected.push_back(c.name);
        }
    }
    EXPECT_EQ(names.Get(), expected) << "only requests whose references read as they say reached an order";
}

namespace
{
// A check-out's request with the read-only flag's and the page id's text as it is written there.
std::string CheckoutRequest(const std::string& readOnly, const std::string& page)
{
    return Envelope("<zz:Command><request xsi:type=\"zz:RetirarPagina-Request\"><m-SoloLectura>" + readOnly +
                    "</m-SoloLectura><m-CheckoutLayout>true</m-CheckoutLayout><m-CheckoutContent>false"
                    "</m-CheckoutContent><m-AllEis>false</m-AllEis><m-StageId>0</m-StageId><m-Paginas>" +
                    page + "</m-Paginas></request></zz:Command>");
}

// The read-only flags and page ids that reached the check-out's order, in the order they came.
class Checkouts
{
public:
    Checkouts()
    {
        executors_.Set(SOAP_TYPE_mkivra__RetirarPagina_Request,
                       [this](mkivra__Command_Request& request)
                       {
                           const auto& checkout = static_cast<mkivra__RetirarPagina_Request&>(request);
                           const std::lock_guard<std::mutex> held(lock_);
                           for (int i = 0; i < checkout.__sizePaginas; ++i)
                               seen_.emplace_back(checkout.m_SoloLectura, checkout.m_Paginas[i]);
                           return soap_new_mkivra__RetirarPagina_Response(request.soap, -1);
                       });
    }
    std::vector<std::pair<bool, int32_t>> Get() const
    {
        const std::lock_guard<std::mutex> held(lock_);
        return seen_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::pair<bool, int32_t>> seen_;
    ScopedMiniCommandExecutors executors_;
};
} // namespace

// The runtime reads a number or a boolean into 8-bit text, keeping one byte of a character
// reference: "&#x131;&#x130;&#x130;&#x137;" was the page 1007, "&#x174;rue" true. In the value of an
// element the service's schemas declare a number or a boolean (a request's or the header's), across
// the comments, instructions and sections the runtime passes over there, a character reference past
// U+00FF is refused with a 400 that says why and reaches no order, whether the request came plain,
// compressed or in two chunks cut at any byte of its members; so is one anywhere once the markup
// could be read otherwise (a value without quotes). References within U+00FF read as they say, one
// after the value's end is not read, and text takes any character.
TEST_F(MiniService, ReferencesPastU00FFAreRefusedWhereTheRuntimeReadsANumberOrABoolean)
{
    const Checkouts checkouts;
    const BookNames names;
    const std::string words = "a character reference past U+00FF in a number or a boolean";
    const std::string headerRequest =
        Envelope("<zz:Command><request xsi:type=\"zz:BookInDesign-Request\"><m-filename>r</m-filename>"
                 "</request></zz:Command>");
    const std::string refused[] = {
        CheckoutRequest("false", "&#x131;&#x130;&#x130;&#x137;"),
        CheckoutRequest("false", "&#305;007"),
        CheckoutRequest("&#x174;rue", "1"),
        CheckoutRequest("false", " &#x131; "),
        CheckoutRequest("false", "1<!-- c -->&#x130;"),
        CheckoutRequest("false", "1<?pi?>&#x130;"),
        CheckoutRequest("false", "<![CDATA[1]]>&#x130;"),
        CheckoutRequest("false", "&#65536;"),
        std::string(headerRequest)
            .insert(headerRequest.find("<env:Body>"),
                    "<env:Header><h:sessionid xmlns:h=\"http://tempuri.org/h.xsd\">"
                    "&#x131;</h:sessionid></env:Header>"),
        BookRequest("r<x a=b/>&#x131;z"),
    };
    const auto members = [](const std::string& body)
    {
        const size_t start = body.find("<env:Header>") != std::string::npos ? body.find("<env:Header>")
                                                                            : body.find("<request ");
        return std::pair(start, body.find("</zz:Command>"));
    };
    for (const std::string& body : refused)
    {
        SCOPED_TRACE(body);
        EXPECT_TRUE(RefusedWith(PostSoap(port_, body), words));
        EXPECT_TRUE(RefusedWith(SendGzipped(port_, body), words)) << "compressed";
        const auto [start, end] = members(body);
        for (size_t cut = start; cut <= end; ++cut)
            EXPECT_TRUE(RefusedWith(SendInTwoChunks(port_, body, cut), words)) << "cut at " << cut - start;
    }
    EXPECT_TRUE(checkouts.Get().empty()) << "no refused check-out reached its order";
    EXPECT_TRUE(names.Get().empty()) << "no refused book reached its order";

    const std::pair<std::string, std::pair<bool, int32_t>> allowed[] = {
        {CheckoutRequest("&#x74;rue", "&#x31;&#x30;&#x30;&#x37;"), {true, 1007}},
        {CheckoutRequest("false", "7<x>&#x131;</x>"), {false, 7}},
    };
    std::vector<std::pair<bool, int32_t>> expected;
    for (const auto& [body, read] : allowed)
    {
        SCOPED_TRACE(body);
        for (const HttpReply& reply : {PostSoap(port_, body), SendGzipped(port_, body),
                                       SendInTwoChunks(port_, body, body.find("&#x"))})
            EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 200 ")) << reply.head << reply.body;
        expected.insert(expected.end(), 3, read);
    }
    EXPECT_EQ(checkouts.Get(), expected);
    const HttpReply text = PostSoap(port_, BookRequest("r&#x131;&#65536;z"));
    EXPECT_TRUE(text.head.starts_with("HTTP/1.1 200 ")) << text.head << text.body;
    EXPECT_EQ(names.Get(), std::vector<std::wstring>{L"r\u0131\U00010000z"});
}
