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
// changed on disk, for one). Whoever tells the user of it may offer the step by its name, ask the
// question, take the step when the user chooses it, and try again. Its message is for those who
// tell of it without offering the step: it names where the step is offered.
class TARVO_HOST_API RefusalWithWayOut : public HostError
{
public:
    RefusalWithWayOut(const std::string& message, std::wstring wayOut, std::function<void()> take)
        : RefusalWithWayOut(message, message, std::move(wayOut), std::move(take))
    {
    }
    RefusalWithWayOut(const std::string& message, std::string question, std::wstring wayOut,
                      std::function<void()> take)
        : HostError(message), question_(std::move(question)), wayOut_(std::move(wayOut)),
          take_(std::move(take))
    {
    }
    // What is asked where the step is offered.
    const std::string& GetQuestion() const { return question_; }
    // The step, as a button names it.
    const std::wstring& GetWayOut() const { return wayOut_; }
    // Throws HostError when the step cannot be taken.
    void TakeWayOut() const { take_(); }

private:
    std::string question_;
    std::wstring wayOut_;
    std::function<void()> take_;
};
} // namespace host
