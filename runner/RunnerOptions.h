#pragma once
// The runner's command line:
//   tarvo-host [--headless] [--config-home DIR] [--session FILE] [--script FILE] [--ticks N] [--plugin PATH]

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RunnerOptions
{
    bool headless = false;
    std::optional<std::filesystem::path> configHome;
    std::optional<std::filesystem::path> session;
    std::optional<std::filesystem::path> script;
    std::optional<long> ticks;
    std::filesystem::path plugin;
    bool help = false;

    // Throws std::invalid_argument with the problem.
    static RunnerOptions Parse(const std::vector<std::string>& arguments,
                               const std::filesystem::path& defaultPlugin);
    static const char* Usage();
};
