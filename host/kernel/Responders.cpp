/*
 * Delivers document signals to registered functions and to plug-in responders. Functions sit in a
 * list and are removed by the token that Add returned; plug-in responders are kept only as
 * implementation IDs under their signal, and Signal makes each one afresh when it is needed.
 */
#include "host/kernel/Responders.h"

#include "host/kernel/ImplementationRegistry.h"

#include <algorithm>

namespace host
{
ResponderRegistry::ResponderRegistry(ImplementationRegistry& implementations)
    : implementations_(implementations)
{
}

int ResponderRegistry::Add(DocumentSignal signal, Function function)
{
    // Tokens count up from 1 and are not reused after Remove, so an old token cannot match a later
    // entry.
    functions_.push_back({nextToken_, signal, std::move(function)});
    return nextToken_++;
}

void ResponderRegistry::Remove(int token)
{
    functions_.erase(std::remove_if(functions_.begin(), functions_.end(),
                                    [token](const Entry& e) { return e.token == token; }),
                     functions_.end());
}

void ResponderRegistry::AddImplementation(DocumentSignal signal, ImplementationID responder)
{
    implementationsBySignal_.emplace(signal, responder);
}

void ResponderRegistry::RemoveImplementation(ImplementationID responder)
{
    // The ID is dropped from every signal it was added for; erase hands back the next valid
    // iterator.
    for (auto it = implementationsBySignal_.begin(); it != implementationsBySignal_.end();)
        it = it->second == responder ? implementationsBySignal_.erase(it) : std::next(it);
}

void ResponderRegistry::Signal(const SignalData& data)
{
    // Copies: a responder may add or remove responders.
    const auto functions = functions_;
    for (const auto& entry : functions)
        if (entry.signal == data.signal)
            entry.function(data);

    // Collected after the functions have run, so a responder that one of them adds for this signal
    // is already heard.
    std::vector<ImplementationID> responders;
    auto [first, last] = implementationsBySignal_.equal_range(data.signal);
    for (auto it = first; it != last; ++it)
        responders.push_back(it->second);
    for (ImplementationID id : responders)
    {
        // A responder lives for one signal on a host object of its own.
        HostObject boss("responder", &implementations_);
        constexpr InterfaceID kResponderIID = 0;
        boss.AddImplementation(kResponderIID, id);
        if (auto* responder = boss.Query<CResponder>(kResponderIID))
            responder->Respond(data);
    }
}
} // namespace host
