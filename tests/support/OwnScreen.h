#pragma once
// A virtual screen of the size asked for, of the test's own, named by DISPLAY while it lives: the
// programs the test starts then see a screen of that size, whatever display the test has itself
// (the pool's screens are all of one size).
//
// Its number is one of its own range, never a low one: JUCE takes ":0" for a program without a
// DISPLAY, and a test program of the plain lane run beside this one would otherwise come to hold
// this screen and end with it.

#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <optional>
#include <string>

class OwnScreen
{
public:
    // The size as Xvfb takes it: "1366x768".
    explicit OwnScreen(const std::string& size) : folder_("screen")
    {
        // Xvfb ends at once on a number another server holds: the next is tried.
        for (int number = kFirstNumber; number < kFirstNumber + kNumbers && !display_; ++number)
        {
            server_.emplace(std::vector<std::string>{"Xvfb", ":" + std::to_string(number), "-displayfd", "1",
                                                     "-screen", "0", size + "x24", "-nolisten", "tcp"},
                            folder_.Path());
            const std::string line = server_->FirstLine(std::chrono::seconds(30));
            if (line == std::to_string(number) + "\n")
                display_.emplace("DISPLAY", ":" + std::to_string(number));
        }
    }
    bool Started() const { return display_.has_value(); }

private:
    static constexpr int kFirstNumber = 200;
    static constexpr int kNumbers = 200;

    TempFolder folder_;
    std::optional<ChildProgram> server_;
    std::optional<ScopedEnv> display_;
};
