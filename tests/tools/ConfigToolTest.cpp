/*
 * Runs the configuration tool as a child process and compares its printed settings with the
 * configuration file on disk. Each test first points HOME and XDG_CONFIG_HOME into a temporary
 * folder, which the child inherits, so the order matters: environment, file, then run. One test
 * covers a file that can be written and hides its passwords, the other a path where no file can be
 * created.
 */
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Runs the tool with this process's environment.
ProgramResult RunConfigTool(const fs::path& folder)
{
    return RunChildProgram({TARVO_CONFIG_TOOL}, folder);
}

// Drops the line ends; a final newline adds no empty line, so the result compares directly with
// the expected keys.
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
    // Two sections have a Password, so hiding it in one alone would fail.
    WriteWholeFile(
        config / "TarvoClient.cfg",
        "[HOST]\nPort=8080\n[Autologin]\nUsername=ana\nPassword=s3cret\n[TARVOENGINE]\nPassword=eng1ne\n");

    const ProgramResult result = RunConfigTool(temp.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = LinesOf(result.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Configuration file: " + (config / "TarvoClient.cfg").string());
    EXPECT_EQ(lines[1], "Local data folder: " + (home / "Tarvo-LOCAL/").string());
    EXPECT_EQ(lines[2], "");

    // The rest is the saved file, key by key, with the passwords replaced.
    std::vector<std::string> expected;
    std::string section;
    // Read after the run, so keys the tool itself saved are expected as well.
    for (const std::string& line : LinesOf(ReadWholeFile(config / "TarvoClient.cfg")))
    {
        if (line.empty())
            continue;
        if (line.front() == '[')
        {
            // Strips both brackets: "[HOST]" has 6 characters, and 4 from index 1 give "HOST".
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::string key = line.substr(0, line.find('='));
        // "Port=8080" under HOST becomes "HOST.Port=8080"; any key named Password keeps its name
        // but shows "***".
        expected.push_back(section + "." + (key == "Password" ? key + "=***" : line));
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
    EXPECT_NE(result.out.find("HOST.Port=8080\n"), std::string::npos);
    EXPECT_NE(result.out.find("Autologin.Username=ana\n"), std::string::npos);
    EXPECT_EQ(result.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(result.out.find("eng1ne"), std::string::npos);
}

// A file that cannot be written leaves the settings in use complete: they are printed, then the
// reason the file could not be written.
TEST(ConfigTool, ReportsAConfigurationThatCannotBeWritten)
{
    TempFolder temp;
    WriteWholeFile(temp / "plain-file", "x");
    ScopedEnv homeEnv("HOME", (temp / "home").string());
    // A plain file stands where a folder is needed, so creating the file fails whatever the user's
    // permissions.
    ScopedEnv configEnv("XDG_CONFIG_HOME", (temp / "plain-file").string());

    const ProgramResult result = RunConfigTool(temp.Path());
    EXPECT_EQ(result.status, 1);
    // The newlines on both sides make this match a whole line.
    EXPECT_NE(result.out.find("\nHOST.Port=10350\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nLightColourSheme.TitleBarBackground=0xff323332\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "tarvo-config: Cannot create file: " +
                              (temp / "plain-file" / "TarvoClient.cfg").string() + ": Not a directory\n");
}
