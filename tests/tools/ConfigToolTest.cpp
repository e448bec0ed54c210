#include "tests/support/TempFolder.h"

#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
struct Result
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with this process's environment; its output goes through files.
Result RunConfigTool(const fs::path& folder)
{
    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(TARVO_CONFIG_TOOL), nullptr};
    pid_t pid = 0;
    Result result;
    if (posix_spawn(&pid, TARVO_CONFIG_TOOL, &actions, nullptr, argv, environ) == 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWholeFile(out);
    result.err = ReadWholeFile(err);
    return result;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(ConfigTool, PrintsEveryKeyOfTheFileWithPasswordsHidden)
{
    TempFolder temp;
    const fs::path home = temp / "home";
    const fs::path config = temp / "config";
    ScopedEnv homeEnv("HOME", home.string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.string());
    WriteWholeFile(
        config / "TarvoClient.cfg",
        "[HOST]\nPort=8080\n[Autologin]\nUsername=ana\nPassword=s3cret\n[TARVOENGINE]\nPassword=eng1ne\n");

    const Result result = RunConfigTool(temp.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = LinesOf(result.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Configuration file: " + (config / "TarvoClient.cfg").string());
    EXPECT_EQ(lines[1], "Local data folder: " + (home / "Tarvo-LOCAL/").string());
    EXPECT_EQ(lines[2], "");

    // The rest is the saved file, key by key, with the passwords replaced.
    std::vector<std::string> expected;
    std::string section;
    for (const std::string& line : LinesOf(ReadWholeFile(config / "TarvoClient.cfg")))
    {
        if (line.empty())
            continue;
        if (line.front() == '[')
        {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::string key = line.substr(0, line.find('='));
        expected.push_back(section + "." + (key == "Password" ? key + "=***" : line));
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
    EXPECT_NE(result.out.find("HOST.Port=8080\n"), std::string::npos);
    EXPECT_NE(result.out.find("Autologin.Username=ana\n"), std::string::npos);
    EXPECT_EQ(result.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(result.out.find("eng1ne"), std::string::npos);
}

TEST(ConfigTool, ReportsAConfigurationThatCannotBeWritten)
{
    TempFolder temp;
    WriteWholeFile(temp / "plain-file", "x");
    ScopedEnv homeEnv("HOME", (temp / "home").string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", (temp / "plain-file").string());

    const Result result = RunConfigTool(temp.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tarvo-config: Cannot create file: " +
                              (temp / "plain-file" / "TarvoClient.cfg").string() + "\n");
}
