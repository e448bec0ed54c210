#pragma once
// One condition of a filter run: what an editor of the filter bar holds when its operator is not
// "Unused". The kind's filter operation turns each line into a server filter parameter.

#include <cstdint>
#include <string>

struct TarvoFilterLine
{
    int32_t auxFieldId = 0;
    int32_t op = 0;
    std::string key;
    std::wstring value;
    std::wstring secondValue;
    bool auxData = false;
    int32_t type = 0;
};
