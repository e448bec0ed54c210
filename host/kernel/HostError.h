#pragma once
// What the host throws when an operation cannot be done (a file it refuses, an unknown ID).

#include "host/kernel/HostTypes.h"

#include <stdexcept>
#include <string>

namespace host
{
class TARVO_HOST_API HostError : public std::runtime_error
{
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};
} // namespace host
