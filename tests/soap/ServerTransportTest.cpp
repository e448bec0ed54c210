// The transport the process's first call settles on: HTTPS when the server speaks it and its
// certificate is trusted, an error and no downgrade when the certificate fails, plain HTTP for
// good when the probe finds no TLS. The connections are process-wide, so each case runs in a
// process of its own (a death test that exits with 0 when every check held).
#include "tests/soap/ServerAccessTestSupport.h"

#include "common/Folders.h"

#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/TarvoServerAccess.h"
#include "soap/access/TarvoServerCall.h"
#include "tests/soap/SoapTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{
// Returns a server that is already started, so callers can read its port straight away and put it
// in the client configuration. The caller owns it, and its end of scope is the end of the server.
// Each caller declares the certificates first, so they are destroyed after the server that was
// given their paths.
std::unique_ptr<ContentServer> StartTlsServer(const TestCertificates& certificates)
{
    ContentServerOptions options;
    options.certificate = certificates / "server.pem";
    options.key = certificates / "server.key";
    auto server = std::make_unique<ContentServer>(options);
    server->Start();
    return server;
}

// Runs the checks in a fresh process; true from them is exit status 0.
#define EXPECT_IN_FRESH_PROCESS(checks)                                                                      \
    EXPECT_EXIT(std::_Exit((checks)() ? 0 : 1), testing::ExitedWithCode(0), "")

class ServerTransportTest : public testing::Test
{
protected:
    // The threadsafe style starts the test binary anew for the child instead of only forking, so
    // the checks don't inherit process-wide state from the parent. It has to be set before the
    // death test statement runs.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Hands the condition back so that checks can be chained with &&: the first one that fails prints
// its label, the later ones are not evaluated, and the false result becomes exit status 1. The
// label goes to stderr because the checks run in the child process, where the exit status says
// only that something failed.
bool Check(bool condition, const char* what)
{
    if (!condition)
        fmt::print(stderr, "failed: {}\n", what);
    return condition;
}
} // namespace

TEST_F(ServerTransportTest, TrustedServerIsReachedOverHttps)
{
    EXPECT_IN_FRESH_PROCESS(
        []
        {
            const TestCertificates certificates;
            const auto server = StartTlsServer(certificates);
            WriteClientConfig(fmt::format("Host=127.0.0.1\nPort={}\nCAFile={}\n", server->Port(),
                                          (certificates / "ca.pem").string()));
            SessionFixture session;
            TarvoServerCall call;
            ProbeCommand command;
            // The reply is queued under the command's code before the call is made, since Perform
            // needs its answer while it runs.
            server->ScriptReply(ProbeCommand::kCode, {});
            const bool performed = call.Perform(command, nullptr, true);
            return Check(TarvoServerAccess::Instance().UsesHttps(), "uses HTTPS") &&
                   Check(std::string(call.GetConnection().GetEndpoint()).rfind("https://", 0) == 0,
                         "endpoint") &&
                   Check(performed, "performed") &&
                   Check(session.UI().GetRecorded().empty(), "nothing shown");
        });
}

TEST_F(ServerTransportTest, RefusedCertificateIsAnErrorAndNoDowngrade)
{
    EXPECT_IN_FRESH_PROCESS(
        []
        {
            const TestCertificates certificates;
            const auto server = StartTlsServer(certificates);
            // No CA file: the system's store does not know the test CA.
            WriteClientConfig(fmt::format("Host=127.0.0.1\nPort={}\n", server->Port()));
            SessionFixture session;
            TarvoServerCall call;
            ProbeCommand command;
            const bool performed = call.Perform(command, nullptr, true);
            const auto dialogs = session.UI().GetRecorded("dialog");
            // The order matters: the size check stops the chain before dialogs[0] is read from an
            // empty list. Only the start of the dialog text is compared, so the detail after the
            // first newline may vary.
            return Check(!performed, "refused") &&
                   Check(TarvoServerAccess::Instance().UsesHttps(), "still HTTPS") &&
                   Check(dialogs.size() == 1, "one error shown") &&
                   Check(dialogs[0].text.rfind(L"7 SOAP connection failure\n", 0) == 0, "SOAP error") &&
                   Check(server->Requests().empty(), "nothing reached the service");
        });
}

TEST_F(ServerTransportTest, ServerDownAtTheFirstCallLeavesTheProcessOnHttp)
{
    EXPECT_IN_FRESH_PROCESS(
        []
        {
            uint16_t port = 0;
            {
                // A short-lived server is used just to obtain a port number that can be bound
                // again later in the test.
                ContentServer probe{{}};
                probe.Start();
                port = probe.Port();
            } // the port is free again: nobody answers there
            WriteClientConfig(fmt::format("Host=127.0.0.1\nPort={}\n", port));
            SessionFixture session;
            {
                // The inner scope ends this call and its command before the server returns, so the
                // second attempt uses new objects and shares only process-wide state with this
                // one.
                TarvoServerCall call;
                ProbeCommand command;
                if (!Check(!call.Perform(command, nullptr, false), "no server"))
                    return false;
            }
            // The server comes back; the process stays on plain HTTP.
            ContentServerOptions options;
            // The same port is reused because the configuration written above still names it.
            options.port = port;
            ContentServer back(options);
            back.ScriptReply(ProbeCommand::kCode, {});
            back.Start();
            TarvoServerCall call;
            ProbeCommand command;
            // Perform comes first in the chain, so the transport and endpoint are examined after a
            // call that went through. The endpoint is compared whole, scheme and port included.
            return Check(call.Perform(command, nullptr, false), "reached over HTTP") &&
                   Check(!TarvoServerAccess::Instance().UsesHttps(), "HTTP for good") &&
                   Check(std::string(call.GetConnection().GetEndpoint()) ==
                             fmt::format("http://127.0.0.1:{}", port),
                         "endpoint");
        });
}

TEST_F(ServerTransportTest, AServerThatAnsweredTlsOnceIsNeverAskedInClear)
{
    EXPECT_IN_FRESH_PROCESS(
        []
        {
            const TestCertificates certificates;
            uint16_t port = 0;
            {
                const auto server = StartTlsServer(certificates);
                port = server->Port();
                WriteClientConfig(fmt::format("Host=127.0.0.1\nPort={}\nCAFile={}\n", port,
                                              (certificates / "ca.pem").string()));
                SessionFixture session;
                // No call has been performed yet: asking for the transport is enough to get the
                // answer, and the TLS server must still be running at this point.
                if (!Check(TarvoServerAccess::Instance().UsesHttps(), "HTTPS at first"))
                    return false;
            }
            // Read after the session has ended and before the second access object exists, so the
            // entry checked below can't come from that later object.
            const std::string saved =
                ReadWholeFile(std::filesystem::path(GetPreferencesFolder()) / "TarvoClient.cfg");
            // Now something at that address answers the handshake with plain bytes.
            ContentServerOptions options;
            options.port = port;
            ContentServer plain(options);
            plain.Start();
            // A separate object, because Instance() has already given its answer while the TLS
            // server was up.
            TarvoServerAccess later;
            KivraSSvrProxyConnect* connection = later.Lease();
            int value = 0;
            const int result = connection->testConnection(nullptr, nullptr, value);
            // The leased connection goes back before the checks, which need only the saved result
            // code.
            later.Release(connection);
            return Check(saved.find(fmt::format("TLSServers=127.0.0.1:{}", port)) != std::string::npos,
                         "remembered in the configuration") &&
                   Check(later.UsesHttps(), "still HTTPS") && Check(result != SOAP_OK, "an error") &&
                   Check(plain.Requests().empty(), "no plain request");
        });
}

TEST_F(ServerTransportTest, RequireTlsRefusesTheFallbackAltogether)
{
    EXPECT_IN_FRESH_PROCESS(
        []
        {
            // This server is up and speaks plain HTTP, so a fallback would find someone to answer
            // it. The empty request list at the end therefore shows that none was tried.
            ContentServer plain{{}};
            plain.Start();
            WriteClientConfig(fmt::format("Host=127.0.0.1\nPort={}\nRequireTLS=true\n", plain.Port()));
            SessionFixture session;
            TarvoServerCall call;
            ProbeCommand command;
            const bool performed = call.Perform(command, nullptr, false);
            return Check(!performed, "refused") &&
                   Check(TarvoServerAccess::Instance().UsesHttps(), "still HTTPS") &&
                   Check(plain.Requests().empty(), "no plain request");
        });
}
