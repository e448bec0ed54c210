#pragma once
// The envelope of an answer to ExecCommand as the stand-in content server writes it, for a test's
// proxy to serve in its place (altered: a part of it made huge, say).

#include "tools/content-server/WireItem.h"

#include <cstdint>
#include <functional>
#include <string>

// The envelope whose response data holds `data`, for the command given.
std::string ExecCommandAnswerXml(int32_t commandType, const WireItem& data);

// The stand-in server's answer to a stored query that finds the first five entities of kind 6, the
// first record as `alter` leaves it.
std::string StandInQueryAnswerXml(const std::function<void(WireItem& firstRecord)>& alter = {});
