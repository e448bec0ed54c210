#pragma once
// One line per step of the plug-in's load, start-up, shutdown and unload, so the log shows
// the order in which they ran.

#include "common/Logger.h"

#include <string_view>

inline void LogStep(std::string_view phase, std::string_view step)
{
    Logger::Instance().LogFormat(Logger::Info, "{}: {}", phase, step);
}
