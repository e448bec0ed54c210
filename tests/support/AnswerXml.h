#pragma once
// The envelope of an answer to ExecCommand as the stand-in content server writes it, for a test's
// proxy to serve in its place (altered: a part of it made huge, say).

#include "tools/content-server/WireItem.h"

#include <cstdint>
#include <string>

// The envelope whose response data holds `data`, for the command given.
std::string ExecCommandAnswerXml(int32_t commandType, const WireItem& data);
