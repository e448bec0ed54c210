// A server's HTTP error answer (a status the runtime takes as the error, its text as the detail):
// one that announces more text than the client reads fails the call in words before anything is
// allocated for it, through the generated reader and through the reader with a streamed list.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"

#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapFaultText.h"
#include "soap/access/SoapStreamedList.h"

#include "common/TextConversions.h"

#include <fstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// Answers one request on loopback with the head and text given, then closes.
class OneAnswerServer
{
public:
    explicit OneAnswerServer(std::string answer) : answer_(std::move(answer))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        endpoint_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneAnswerServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    OneAnswerServer(const OneAnswerServer&) = delete;
    OneAnswerServer& operator=(const OneAnswerServer&) = delete;

    const std::string& Endpoint() const { return endpoint_; }

private:
    void Serve()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        // The request, chunked, to its last chunk.
        std::string request;
        char buffer[4096];
        while (request.find("\r\n0\r\n\r\n") == std::string::npos)
        {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        for (size_t sent = 0; sent < answer_.size();)
        {
            const ssize_t put = ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += static_cast<size_t>(put);
        }
        ::close(client);
    }

    std::string answer_;
    int listener_ = -1;
    std::string endpoint_;
    std::thread thread_;
};

long VirtualKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return 0;
}

// While it lives, the process may map at most this much more memory: an allocation of gigabytes
// fails, as the runtime's would on a machine without them.
class ScopedAddressSpaceHeadroom
{
public:
    explicit ScopedAddressSpaceHeadroom(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit limited = old_;
        limited.rlim_cur = static_cast<rlim_t>(VirtualKilobytes()) * 1024 + bytes;
        ::setrlimit(RLIMIT_AS, &limited);
    }
    ~ScopedAddressSpaceHeadroom() { ::setrlimit(RLIMIT_AS, &old_); }
    ScopedAddressSpaceHeadroom(const ScopedAddressSpaceHeadroom&) = delete;
    ScopedAddressSpaceHeadroom& operator=(const ScopedAddressSpaceHeadroom&) = delete;

private:
    rlimit old_{};
};

std::string NotFound(const std::string& contentLength, const std::string& text)
{
    return "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + contentLength +
           "\r\nConnection: close\r\n\r\n" + text;
}

// One ExecCommand against the server, through the generated reader or with a streamed list; the
// result and the fault as the user is shown it.
std::pair<int, std::wstring> Call(const std::string& endpoint, bool streamed)
{
    norlas__CResponseData* response = nullptr;
    if (!streamed)
    {
        TestClient client(endpoint);
        const int result = client.Exec(ProbeCommand::kCode, WireItem::Array({WireItem::Int(1)}), response);
        return {result, FormatSoapFault(&client.Proxy(), L"")};
    }
    KivraSSvrProxyConnect connection(false);
    connection.soap_endpoint = endpoint.c_str();
    const SoapStreamedList list(0, [](int, norlas__array*) {});
    connection.SetStreamedList(&list);
    ProbeCommand command;
    const int result = connection.ExecCommand(command.PrepareRequest(), response);
    connection.SetStreamedList(nullptr);
    return {result, FormatSoapFault(&connection, L"")};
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
            std::pair<int, std::wstring> answered;
            {
                const ScopedAddressSpaceHeadroom headroom(1u << 30);
                answered = Call(server.Endpoint(), streamed);
            }
            EXPECT_EQ(answered.first, SOAP_HTTP_ERROR) << WideToUtf8(answered.second);
            EXPECT_NE(answered.second.find(L"The server answered with HTTP status 404 and an error text of " +
                                           Utf8ToWide(c.announced) +
                                           L" bytes, more than the 1048576 this client reads of one."),
                      std::wstring::npos)
                << WideToUtf8(answered.second);
        }
}

// Up to the bound, the error's text is its detail, as before.
TEST(ErrorAnswer, OneWithinTheBoundIsTheErrorWithItsText)
{
    for (const size_t size : {size_t{21}, size_t{1} << 20})
    {
        SCOPED_TRACE(size);
        const std::string text = "<html>Not here</html>" + std::string(size - 21, 'x');
        OneAnswerServer server(NotFound(std::to_string(size), text));
        const auto [result, fault] = Call(server.Endpoint(), true);
        EXPECT_EQ(result, 404);
        EXPECT_NE(fault.find(L"\"HTTP Error\"\nDetail: <html>Not here</html>"), std::wstring::npos)
            << WideToUtf8(fault.substr(0, 300));
    }
}
