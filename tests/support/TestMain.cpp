// Every test program starts with HOME and XDG_CONFIG_HOME pointing into a fresh
// temporary folder, so no test ever reads or writes the real user's files. A program that
// ctest gave a display of its pool (the resource "displays") draws on that display.
#include "tests/support/PoolDisplay.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UsePoolDisplay();
    testing::InitGoogleTest(&argc, argv);
    TempFolder root("tarvo-test");
    const auto home = root.Path() / "home";
    const auto config = root.Path() / "config";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(config);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return RUN_ALL_TESTS();
}
