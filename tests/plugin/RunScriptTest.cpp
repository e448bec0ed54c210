// scripts/run as a user starts it, when the stand-in server cannot listen: it stops at once with
// a message naming the port and the setting that moves it, instead of starting the host.
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A loopback port that this test holds open, so nobody else can listen on it.
class TakenPort
{
public:
    TakenPort()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 1) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot hold a loopback port");
        port_ = ntohs(address.sin_port);
    }
    ~TakenPort() { ::close(socket_); }
    uint16_t Port() const { return port_; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};
} // namespace

TEST(RunScript, StopsWithTheReasonWhenTheServersPortIsTaken)
{
    const TakenPort taken;
    TempFolder home("tarvo-run");
    std::filesystem::create_directories(home.Path() / "config");
    WriteWholeFile(home.Path() / "config" / "TarvoClient.cfg",
                   "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(taken.Port()) + "\n");
    ScopedEnv homeEnv("HOME", home.Path().string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", (home.Path() / "config").string());

    // scripts/run as it is, beside install and build steps that find nothing to do: the build the
    // test runs from is complete, and a test must not start a build.
    const auto root = home.Path() / "tree";
    std::filesystem::create_directories(root / "scripts");
    std::filesystem::copy_file(std::filesystem::path(TARVO_SOURCE_DIR) / "scripts" / "run",
                               root / "scripts" / "run");
    std::filesystem::create_directory_symlink(std::filesystem::path(TARVO_SOURCE_DIR) / "scripts" / "demo",
                                              root / "scripts" / "demo");
    for (const char* step : {"install-deps", "build"})
    {
        WriteWholeFile(root / "scripts" / step, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(root / "scripts" / step, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
    const ProgramResult run =
        RunChildProgram({(root / "scripts" / "run").string(), "--headless", "--ticks", "1"}, home.Path());
    EXPECT_NE(run.status, 0);
    const std::string port = std::to_string(taken.Port());
    EXPECT_NE(run.err.find("the stand-in server cannot listen on port " + port), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("HOST.Port in " + (home.Path() / "config").string()), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("host: start-up"), std::string::npos) << "the host never started";
}
