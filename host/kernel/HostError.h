#pragma once
// What the host throws when an operation cannot be done (a file it refuses, an unknown ID), and a
// refusal that a step of the user's lifts.

#include "host/kernel/HostTypes.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace host
{
class TARVO_HOST_API HostError : public std::runtime_error
{
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A refusal that one step of the user's lifts (a save refused over content another program
// changed on disk, for one). Whoever tells the user of it may offer the step by its name, take it
// when the user chooses it, and try again.
class TARVO_HOST_API RefusalWithWayOut : public HostError
{
public:
    RefusalWithWayOut(const std::string& message, std::wstring wayOut, std::function<void()> take)
        : HostError(message), wayOut_(std::move(wayOut)), take_(std::move(take))
    {
    }
    // The step, as a button names it.
    const std::wstring& GetWayOut() const { return wayOut_; }
    // Throws HostError when the step cannot be taken.
    void TakeWayOut() const { take_(); }

private:
    std::wstring wayOut_;
    std::function<void()> take_;
};
} // namespace host
