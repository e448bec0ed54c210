// tarvo-web-standin's formula service as a client of another make sees it: what it accepts,
// what it refuses and what it notes in its request log.
#include "tests/support/WebStandin.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
uint16_t PortOf(const std::string& endpoint)
{
    return static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}

// Extra headers go in just before Content-Length, so each must end in its own "\r\n"; an empty
// string adds none.
std::string Post(const std::string& body, const std::string& headers)
{
    return "POST /formula HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\n" +
           headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct FormulaCase
{
    const char* name;
    std::string request;
    // Kept with a space on both sides, so that it matches the code in the status line and not
    // digits within a longer number.
    const char* status;
};

TEST(WebStandin, TheFormulaServiceChecksTheRequestAndLogsIt)
{
    TempFolder folder;
    WebStandin formula("formula", {}, folder.Path());
    ASSERT_TRUE(formula.Listening()) << formula.Output();
    EXPECT_EQ(formula.Endpoint().rfind("http://127.0.0.1:", 0), 0u);
    // Percent-encoded; the log check below expects it decoded, as <math><mi>x</mi></math>.
    const std::string good = "format=eps&mml=%3Cmath%3E%3Cmi%3Ex%3C%2Fmi%3E%3C%2Fmath%3E";
    // The first request is complete, and the next three each spoil one thing about it: the
    // Referer, the format or the formula.
    const FormulaCase cases[] = {
        {"complete", Post(good, "Referer: ref-42\r\n"), " 200 "},
        {"no referer", Post(good, ""), " 400 "},
        {"another format", Post("format=png&mml=%3Cmath%2F%3E", "Referer: ref-42\r\n"), " 400 "},
        {"no formula", Post("format=eps", "Referer: ref-42\r\n"), " 400 "},
        {"not a POST", "GET /formula HTTP/1.1\r\nHost: 127.0.0.1\r\nReferer: r\r\n\r\n", " 405 "},
        {"too large a body", "POST /formula HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\nformat=eps",
         " 400 "},
        {"chunked body", "POST /formula HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", " 400 "},
    };
    for (const auto& c : cases)
    {
        // Sent as raw text, because several cases are requests that an ordinary client would not
        // produce.
        const HttpReply reply = SendRaw(PortOf(formula.Endpoint()), c.request);
        ASSERT_TRUE(reply.connected) << c.name;
        EXPECT_NE(reply.head.find(c.status), std::string::npos) << c.name << "\n" << reply.head;
        // Only an accepted request has to bring back an EPS file, known by its opening line.
        if (std::string(c.status) == " 200 ")
            EXPECT_EQ(reply.body.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u) << reply.body;
    }
    const std::string log = formula.Log();
    EXPECT_NE(log.find("POST /formula\tformat=eps\tmml=<math><mi>x</mi></math>\treferer=ref-42\t200\n"),
              std::string::npos)
        << log;
    // A missing Referer is logged as an empty field, so the tab follows the equals sign directly.
    EXPECT_NE(log.find("referer=\t400"), std::string::npos) << log;
    EXPECT_NE(log.find("unreadable request -> 400"), std::string::npos) << log;
}

TEST(WebStandin, TheFormulaServiceAnswersAScriptedStatus)
{
    TempFolder folder;
    // The request sent below has a format, a formula and a Referer, so the 404 comes from the
    // option.
    WebStandin formula("formula", {"--status", "404"}, folder.Path());
    ASSERT_TRUE(formula.Listening()) << formula.Output();
    const HttpReply reply = SendRaw(PortOf(formula.Endpoint()), Post("format=eps&mml=x", "Referer: r\r\n"));
    EXPECT_NE(reply.head.find(" 404 "), std::string::npos) << reply.head;
}

TEST(WebStandin, TheChatServiceNeedsACertificateAndAKey)
{
    TempFolder folder;
    // Only --key is given, without a certificate, so the service must not get as far as listening.
    WebStandin chat("chat", {"--key", "k"}, folder.Path());
    EXPECT_FALSE(chat.Listening());
}
} // namespace
