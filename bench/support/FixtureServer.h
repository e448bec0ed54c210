#pragma once
// tarvo-content-server in a child process serving fixture folders, and this process's client
// configuration pointing at it: HOME and XDG_CONFIG_HOME become the run's folder, whose
// TarvoClient.cfg names the server's port.

#include "bench/support/BenchProcess.h"

#include "common/Folders.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace bench
{
// The running server, or none (its output printed) when it did not start.
inline std::optional<Child> StartFixtureServer(const std::string& program, const std::filesystem::path& root,
                                               const std::vector<std::string>& fixtures)
{
    std::vector<std::string> arguments{program, "--port", "0"};
    for (const std::string& fixture : fixtures)
    {
        arguments.push_back("--fixture");
        arguments.push_back(fixture);
    }
    Child server = Child::Start(arguments, root / "server.out");
    const std::string listening = WaitForLine(root / "server.out", "listening on ");
    if (listening.empty())
    {
        fmt::print("could not start the server:\n{}\n", ReadFile(root / "server.out"));
        return std::nullopt;
    }
    const int port = std::stoi(listening.substr(listening.rfind(':') + 1));
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    std::filesystem::create_directories(GetPreferencesFolder());
    std::ofstream(std::filesystem::path(GetPreferencesFolder()) / "TarvoClient.cfg")
        << fmt::format("[HOST]\nHost=127.0.0.1\nPort={}\n", port);
    return server;
}
} // namespace bench
