#include "host/kernel/HostErrorCode.h"

namespace host
{
namespace
{
// Main thread only, as every host document operation.
int32_t globalCode = kSuccess;
std::string globalMessage;
} // namespace

int32_t GetGlobalErrorCode()
{
    return globalCode;
}

const std::string& GetGlobalErrorMessage()
{
    return globalMessage;
}

void SetGlobalErrorCode(int32_t code, const std::string& message)
{
    globalCode = code;
    globalMessage = code == kSuccess ? std::string() : message;
}
} // namespace host
