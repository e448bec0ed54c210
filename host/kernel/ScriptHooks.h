#pragma once
// Runner script commands served by a plug-in: the plug-in registers a command word at start-up
// and removes it at shutdown; the runner hands it the line's words and where to print. Likewise
// the conditions that only the plug-in can tell, which a script waits for ("waitfor NAME SECONDS").

#include "host/kernel/HostTypes.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API ScriptHooks
{
public:
    // Throws std::exception for a line it cannot carry out.
    using Hook = std::function<void(const std::vector<std::string>& words, std::ostream& out)>;

    // The one registry of the process, shared by the host and the plug-in it loads.
    static ScriptHooks& Instance();

    void Register(const std::string& command, Hook hook) { hooks_[command] = std::move(hook); }
    void Unregister(const std::string& command) { hooks_.erase(command); }
    // Null when no plug-in serves the command.
    const Hook* Find(const std::string& command) const
    {
        const auto found = hooks_.find(command);
        return found != hooks_.end() ? &found->second : nullptr;
    }

    struct Condition
    {
        std::function<bool()> holds;
        // What a wait that ran out says did not happen: "the thumbnail downloads did not end".
        std::string missing;
    };
    void RegisterCondition(const std::string& name, Condition condition)
    {
        conditions_[name] = std::move(condition);
    }
    void UnregisterCondition(const std::string& name) { conditions_.erase(name); }
    // Null when no plug-in serves the condition.
    const Condition* FindCondition(const std::string& name) const
    {
        const auto found = conditions_.find(name);
        return found != conditions_.end() ? &found->second : nullptr;
    }

private:
    std::map<std::string, Hook> hooks_;
    std::map<std::string, Condition> conditions_;
};
} // namespace host
