// tarvo-host with the plug-in under an open-file limit of 256, its service attacked as a web page,
// a slow client and a hostile server's answer would: nothing of it runs an order, freezes the
// host or keeps it from serving tarvo-companion and saving what it checks out.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "soap/Commands/SCCheckOut.h"

#include <fstream>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

size_t CheckoutsAsked()
{
    size_t count = 0;
    for (const RecordedRequest& request : StandInServer().Requests())
        count += request.commandType == SCCheckOut::kCode ? 1 : 0;
    return count;
}
} // namespace

TEST_F(CompanionWithRunner, AWebPageASlowClientAndAHugeFaultTakeNothingFromTheHost)
{
    ServeDemoFixture();
    StandInServer().ClearRequests();
    hostPrefix_ = {"/bin/sh", "-c", "ulimit -n 256 && exec \"$0\" \"$@\""};
    auto host = StartHost("");
    const std::string port = std::to_string(port_);

    // A page's check-out request as a browser sends it without asking, and its preflight.
    const std::string envelope =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:k=\"urn:dunmark-mini\"><soap:Body>"
        "<k:Command><r "
        "xsi:type=\"k:RetirarPagina-Request\"><m-CheckoutLayout>true</m-CheckoutLayout><m-Paginas>1001</"
        "m-Paginas></r>"
        "</k:Command></soap:Body></soap:Envelope>";
    const HttpReply form =
        SendRaw(port_, "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                           "\r\nOrigin: http://pages.example\r\nContent-Type: text/plain\r\n"
                           "Content-Length: " +
                           std::to_string(envelope.size()) + "\r\n\r\n" + envelope);
    EXPECT_EQ(form.head.substr(0, form.head.find("\r\n")), "HTTP/1.1 403 Forbidden") << form.head;
    const HttpReply preflight =
        SendRaw(port_, "OPTIONS / HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                           "\r\nOrigin: http://pages.example\r\nAccess-Control-Request-Method: POST\r\n\r\n");
    EXPECT_EQ(preflight.head.substr(0, preflight.head.find("\r\n")), "HTTP/1.1 405 Method Not Allowed");
    for (const HttpReply* reply : {&form, &preflight})
        EXPECT_FALSE(Contains(reply->head, "Access-Control")) << reply->head;
    EXPECT_EQ(CheckoutsAsked(), 0u);

    // The server answers the check-out with a fault of 100 KB without a space.
    const std::string huge(100 * 1024, 'x');
    ScriptedFault fault;
    fault.reason = huge;
    StandInServer().ScriptFault(SCCheckOut::kCode, fault);
    const ProgramResult failed = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    StandInServer().ClearScript(SCCheckOut::kCode);
    EXPECT_EQ(failed.status, 1);
    EXPECT_LT(failed.out.size(), 4000u) << failed.out.substr(0, 200);
    EXPECT_TRUE(Contains(host->Out(), "dialog: Tarvo Error")) << host->Out();
    // The log keeps a part of it, not a line of its size.
    const std::string logs = ReadFilesIn(home_ / "tarvologs");
    EXPECT_TRUE(Contains(logs, huge.substr(0, 16000)));
    EXPECT_FALSE(Contains(logs, huge.substr(0, 16385)));

    // 300 clients stall after their request line: the host holds at most its cap of them and
    // ends each by its deadline.
    const std::string requestLine = "POST / HTTP/1.1\r\n";
    std::vector<int> stalled;
    for (int i = 0; i < 300; ++i)
    {
        const int s = ConnectLoopback(port_);
        ASSERT_GE(s, 0) << i;
        ::send(s, requestLine.data(), requestLine.size(), MSG_NOSIGNAL);
        stalled.push_back(s);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const int s : stalled)
    {
        timeval wait{40, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ReadReply(s);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // The host still serves and saves.
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    EXPECT_EQ(CheckoutsAsked(), 2u);
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_EQ(FilesIn(home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100"),
              std::vector<std::string>{"EDN 2026-03-02 páginas 1-2.indd"});
}
