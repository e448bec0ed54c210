#pragma once
// The host's global error code: a failing host operation leaves its code (and message) here
// for the host to show at the end of the command; whoever handles the failure resets it.

#include "host/kernel/HostTypes.h"

#include <string>

namespace host
{
enum HostErrorCodes : int32_t
{
    kSuccess = 0,
    kFailure = 1,
    kFileNotFound = 2,
    kCannotOpen = 3,
    kLocked = 4,
};

TARVO_HOST_API int32_t GetGlobalErrorCode();
TARVO_HOST_API const std::string& GetGlobalErrorMessage();
TARVO_HOST_API void SetGlobalErrorCode(int32_t code, const std::string& message = {});
} // namespace host
