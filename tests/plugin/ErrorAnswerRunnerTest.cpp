// tarvo-host behind a proxy that answers every request with an HTTP error whose text comes in
// chunks, as a user meets it: of a text without end each call reads no more than the client's
// bound and ends, the alert saying what the proxy answered; a text within the bound is the
// error's detail, shown in part. The log keeps a bounded part of what it is given, and the host
// ends as its script says.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/LoopbackHttp.h"

#include <atomic>
#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
// On loopback: every request is answered "404 Not Found" with a text in chunks of 8 KiB,
// "<html>Not here</html>" and "x"s: of the size given, or for as long as the client takes them.
class ErrorProxy
{
public:
    static constexpr size_t kWithoutEnd = 0;

    explicit ErrorProxy(size_t textBytes) : textBytes_(textBytes)
    {
        listener_ = ListenLoopback(port_, 16);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~ErrorProxy()
    {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        // Each answer ends when its client closes (the host has ended by now).
        for (std::thread& answer : answers_)
            answer.join();
    }
    ErrorProxy(const ErrorProxy&) = delete;
    ErrorProxy& operator=(const ErrorProxy&) = delete;

    uint16_t Port() const { return port_; }
    int Answered() const { return answered_; }

private:
    void Accept()
    {
        for (int client; (client = ::accept(listener_, nullptr, nullptr)) >= 0;)
        {
            const std::lock_guard lock(mutex_);
            answers_.emplace_back([this, client] { Answer(client); });
        }
    }

    void Answer(int client)
    {
        // Whatever comes first is answered, a TLS handshake as well: the host's first call tries
        // TLS and falls back to plain HTTP when the answer is none.
        char buffer[4096];
        if (::recv(client, buffer, sizeof buffer, 0) <= 0)
        {
            ::close(client);
            return;
        }
        ++answered_;
        const std::string chunk = "2000\r\n" + std::string(0x2000, 'x') + "\r\n";
        bool sending = SendAll(
            client, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "15\r\n<html>Not here</html>\r\n");
        for (size_t sent = 21; sending && (textBytes_ == kWithoutEnd || sent < textBytes_); sent += 0x2000)
            sending = SendAll(client, chunk);
        if (sending)
            SendAll(client, "0\r\n\r\n");
        ::close(client);
    }

    size_t textBytes_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> answers_;
    std::atomic<int> answered_{0};
};

std::size_t LongestLine(const std::string& text)
{
    std::size_t longest = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    return longest;
}

class ErrorAnswerRunner : public CompanionWithRunner
{
};
} // namespace

TEST_F(ErrorAnswerRunner, AProxysErrorTextIsReadUpToTheBoundAndTheLogKeepsABoundedPart)
{
    struct Case
    {
        size_t textBytes;
        std::string shown;
        std::string logged; // empty: nothing of the text
    };
    const std::vector<Case> cases = {
        {ErrorProxy::kWithoutEnd,
         "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n\"The "
         "server "
         "answered with HTTP status 404 and an error text longer than the 1048576 bytes this client reads of "
         "one.\"\nDetail: [no detail]\n",
         ""},
        // Within the bound: 21 + 127 chunks of 8 KiB.
        {21 + 127 * 0x2000,
         "dialog: Tarvo Error: 7 SOAP connection failure\nError 404 fault: detected [no subcode]\n\"HTTP "
         "Error\"\nDetail: <html>Not here</html>xxxx",
         "[INFO] Shown shortened: 7 SOAP connection failure\\nError 404 fault: detected [no "
         "subcode]\\n\"HTTP "
         "Error\"\\nDetail: <html>Not here</html>xxxx"},
    };
    // A host that reads a text without end whole is ended by the system long before it fills
    // the machine.
    hostPrefix_ = {"/bin/sh", "-c", "ulimit -t 60 && ulimit -v 4194304 && exec \"$0\" \"$@\""};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textBytes);
        ErrorProxy proxy(c.textBytes);
        WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(proxy.Port()) +
                           "\nLocalPort1=" + std::to_string(home_.LocalPort()) + "\n");
        fs::remove_all(home_ / "tarvologs");
        const ProgramResult run = RunHostScript("palette show Assets\nidle 5\nquery run 14\nidle 5\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out.substr(0, 4000) << run.err.substr(0, 4000);
        EXPECT_GT(proxy.Answered(), 0);
        EXPECT_THAT(run.out, HasSubstr(c.shown)) << run.out.substr(0, 4000);
        EXPECT_THAT(run.out, HasSubstr("query: not run"));
        // The text's first 16384 characters at most, with the line's own words.
        const std::string logs = ReadFilesIn(home_ / "tarvologs");
        EXPECT_LT(LongestLine(logs), 16384u + 200u);
        if (c.logged.empty())
        {
            EXPECT_THAT(logs, testing::Not(HasSubstr("Not here")));
        }
        else
        {
            EXPECT_THAT(logs, HasSubstr(c.logged));
        }
    }
}
