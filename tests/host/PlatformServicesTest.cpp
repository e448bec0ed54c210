/*
 * Checks how the host starts other programs, where it looks for its folders and how a locale name
 * becomes a language id. The opener test puts a shell script in place of a real opener. The script
 * runs in a child process, so the test learns that it has ended by polling for a marker file.
 */
#include "host/kernel/PlatformServices.h"
#include "host/kernel/HostSettings.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

using namespace host;

namespace
{
// Waits, with a deadline, for a file the child writes when it is done.
bool WaitForFile(const std::filesystem::path& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::yield();
    }
    return false;
}
} // namespace

TEST(PlatformServices, OpensURLsAndFilesByExecWithTheArgumentsAsTheyAre)
{
    TempFolder folder;
    const auto log = folder / "args.txt";
    const auto done = folder / "done";
    // The stand-in opener writes each argument on a line of its own.
    const auto opener = folder / "opener.sh";
    // The marker is touched after the loop, so once it exists the log is complete.
    WriteWholeFile(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.string() +
                               "'; done\ntouch '" + done.string() + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    PlatformServices platform;
    platform.SetOpener(opener.string());
    // A shell would run the $(...) and the backquotes and split the line at & and ;, so the log
    // matches only if the URL arrives as one untouched argument.
    const std::string url = "https://example.test/a?b=1&c=$(touch pwned);`x`";
    ASSERT_TRUE(platform.OpenURL(url));
    ASSERT_TRUE(WaitForFile(done));
    EXPECT_EQ(ReadWholeFile(log), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

    // An old marker would end the next wait at once, and the script appends, so an old log would
    // still hold the URL.
    std::filesystem::remove(done);
    std::filesystem::remove(log);
    const std::filesystem::path file = folder / "name with spaces; rm x.pdf";
    ASSERT_TRUE(platform.OpenFile(file, opener.string()));
    ASSERT_TRUE(WaitForFile(done));
    EXPECT_EQ(ReadWholeFile(log), file.string() + "\n");

    EXPECT_FALSE(PlatformServices::Launch({(folder / "missing-program").string()}));
    EXPECT_FALSE(PlatformServices::Launch({}));
}

TEST(PlatformServices, FoldersFollowTheEnvironment)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-someone");
        EXPECT_EQ(PlatformServices::ConfigFolder(), "/etc/xdg-someone");
    }
    // An empty variable counts as unset, so the folder falls back to .config under HOME.
    ScopedEnv config("XDG_CONFIG_HOME", "");
    EXPECT_EQ(PlatformServices::HomeFolder(), "/home/someone");
    EXPECT_EQ(PlatformServices::ConfigFolder(), "/home/someone/.config");
    EXPECT_EQ(PlatformServices::NewUuid().size(), 36u);
    EXPECT_NE(PlatformServices::NewUuid(), PlatformServices::NewUuid());
}

TEST(HostSettings, LanguageIdsFromLocaleNames)
{
    struct Case
    {
        const char* name;
        uint16_t id;
    };
    // The territory can matter: en_US gives 1 but en_IL gives 40. A missing territory, as in "ja",
    // or a modifier such as @euro does no harm.
    const Case cases[] = {
        {"en_US.UTF-8", 1}, {"es_ES.UTF-8", 6}, {"de_DE@euro", 3}, {"pt_PT", 7},  {"ja", 5},
        {"C", 1},           {"POSIX", 1},       {"", 1},           {"en_IL", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostSettings::LanguageIdFromLocaleName(c.name), c.id) << c.name;
    HostSettings settings;
    // The language id sits above the low 16 bits, so id 6 gives 0x60000.
    EXPECT_EQ(settings.GetLocale() >> 16, 1u);
    settings.SetLanguageId(6);
    EXPECT_EQ(settings.GetLocale(), 6u << 16);
    EXPECT_FALSE(settings.GetUIScaling().has_value());
}
