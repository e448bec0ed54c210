#pragma once
// A virtual screen of the size asked for, of the test's own, named by DISPLAY while it lives: the
// programs the test starts then see a screen of that size, whatever display the test has itself
// (the pool's screens are all of one size).

#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <optional>
#include <string>

class OwnScreen
{
public:
    // The size as Xvfb takes it: "1366x768".
    explicit OwnScreen(const std::string& size)
        : folder_("screen"),
          server_({"Xvfb", "-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp"},
                  folder_.Path())
    {
        const std::string line = server_.FirstLine(std::chrono::seconds(30));
        if (!line.empty() && line.back() == '\n')
            display_.emplace("DISPLAY", ":" + line.substr(0, line.size() - 1));
    }
    bool Started() const { return display_.has_value(); }

private:
    TempFolder folder_;
    ChildProgram server_;
    std::optional<ScopedEnv> display_;
};
