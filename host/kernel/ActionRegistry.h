#pragma once
// The host's actions: ID -> name and menu place, state from whoever handles the action (a
// plug-in's action component or a host function), and DoAction.

#include "host/kernel/HostObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class ImplementationRegistry;

struct ActionState
{
    bool enabled = true;
    bool checked = false;
};

class TARVO_HOST_API CActionComponent : public IPMUnknown
{
public:
    virtual void DoAction(ActionID action) = 0;
    // Fills the state of each listed action.
    virtual void UpdateActionStates(std::vector<std::pair<ActionID, ActionState>>& states) = 0;
};

struct ActionInfo
{
    ActionID id = 0;
    std::wstring name;
    // Menu path with ':' between levels, for example "Tarvo:Check In"; empty for no menu item.
    std::wstring menuPath;
};

class TARVO_HOST_API ActionRegistry
{
public:
    explicit ActionRegistry(ImplementationRegistry& implementations);
    ~ActionRegistry();

    void Register(const ActionInfo& info, ImplementationID component);
    void Register(const ActionInfo& info, std::function<void()> handler,
                  std::function<ActionState()> state = {});
    void Unregister(ActionID id);
    // Drops the actions of these components and their host objects (the plug-in goes away).
    void UnregisterComponents(const std::vector<ImplementationID>& components);

    bool Contains(ActionID id) const { return actions_.count(id) != 0; }
    std::vector<ActionInfo> GetActions() const;
    // Throws HostError for an unknown action.
    ActionState GetState(ActionID id);
    // Runs the action when it is enabled; false when it is disabled. Throws for an unknown one.
    bool DoAction(ActionID id);

private:
    struct Action
    {
        ActionInfo info;
        ImplementationID component = 0;
        std::function<void()> handler;
        std::function<ActionState()> state;
    };
    CActionComponent* Component(ImplementationID id);
    Action& Find(ActionID id);

    ImplementationRegistry& implementations_;
    std::map<ActionID, Action> actions_;
    std::map<ImplementationID, std::unique_ptr<HostObject>> components_;
};
} // namespace host
