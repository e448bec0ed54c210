#pragma once
// The display ctest handed this test out of the pool that scripts/test starts: ctest names it in
// CTEST_RESOURCE_GROUP_0_DISPLAYS ("id:<number>,slots:1"). Without one, DISPLAY stays as it is.

#include <cstdlib>
#include <string>

inline void UsePoolDisplay()
{
    const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (group == nullptr)
        return;
    const std::string allocation(group);
    const auto id = allocation.find("id:");
    if (id == std::string::npos)
        return;
    const auto end = allocation.find(',', id);
    const std::string number = allocation.substr(id + 3, end == std::string::npos ? end : end - id - 3);
    setenv("DISPLAY", (":" + number).c_str(), 1);
}
