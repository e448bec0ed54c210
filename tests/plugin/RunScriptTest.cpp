// scripts/run as a user starts it: when the stand-in server cannot listen it stops at once with a
// message naming the port and the setting that moves it, instead of starting the host; from a
// tree whose path has blanks, the demo's session shows an entity's content tree and the stages of
// the entities listed in the content palette.
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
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
// A copy of scripts/run at root, beside install and build steps that find nothing to do: the build
// the test runs from is complete, and a test must not start a build.
void PlantRunScript(const std::filesystem::path& root)
{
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
}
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

    const auto root = home.Path() / "tree";
    PlantRunScript(root);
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

TEST(RunScript, TheDemoShowsAnEntitysContentTreeAndStagesFromATreeWithBlanksInItsPath)
{
    TempFolder home("tarvo run demo");
    const std::string port = std::to_string(FreeLoopbackPort());
    std::filesystem::create_directories(home.Path() / "config");
    WriteWholeFile(home.Path() / "config" / "TarvoClient.cfg",
                   "[HOST]\nHost=127.0.0.1\nPort=" + port +
                       "\nLocalPort1=" + std::to_string(FreeLoopbackPort()) + "\n");
    ScopedEnv homeEnv("HOME", home.Path().string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", (home.Path() / "config").string());
    const auto root = home.Path() / "my projects" / "tarvo client";
    PlantRunScript(root);
    // Photographed into the build's gallery, to be looked at.
    const char* build = std::getenv("TARVO_BUILD_DIR");
    const auto gallery = std::filesystem::path(build != nullptr ? build : ".") / "gallery";
    std::filesystem::create_directories(gallery);
    const auto shot = gallery / "demo-content-palette-entity-tree.png";
    std::filesystem::remove(shot);
    // Entity 2007 is the seventh of all entities, in the server's order.
    WriteWholeFile(home.Path() / "demo.script", "palette show Content\nidle 2\n"
                                                "ui set Queries Todas las entidades\nidle 5\n"
                                                "ui select TarvoItemsList(6)(0)(1) 6\nidle 5\n"
                                                "content dump\nui dump Content\n"
                                                "snapshot \"" +
                                                    shot.string() + "\" Content\nquit\n");

    const ProgramResult run = RunChildProgram({(root / "scripts" / "run").string(), "--headless", "--script",
                                               (home.Path() / "demo.script").string()},
                                              home.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* node : {"1 0 <Doc>", "3 1 <IMAGEMAP>", "4 2 <IMAGE>", "5 2 <AREA>"})
        EXPECT_NE(run.out.find(node), std::string::npos) << node << "\n" << run.out;
    // The Stage column names each entity's stage in its own workflow.
    for (const char* row :
         {"\"Titular de portada\" \"Noticia\" \"Revisada\"", "\"Página 1\" \"Página\" \"Pendiente\""})
        EXPECT_NE(run.out.find(row), std::string::npos) << row << "\n" << run.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
    // Nothing at start-up went wrong: the demo is a site without the image-description service.
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path() / "tarvologs"))
        logs += ReadWholeFile(entry.path());
    EXPECT_EQ(logs.find("[ERROR]"), std::string::npos) << logs;
}
