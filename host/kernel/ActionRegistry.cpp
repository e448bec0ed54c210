/*
 * Keeps a table of actions by ID and routes each state query and each run to one of two kinds of
 * handler: a host function stored in the entry, or, when the entry's component is not 0, a plug-in
 * component. Component objects are built on first use and kept until their component is
 * unregistered. Running an action asks for its state first, so a disabled one does not reach its
 * handler.
 */
#include "host/kernel/ActionRegistry.h"

#include "host/kernel/HostError.h"
#include "host/kernel/ImplementationRegistry.h"

#include <fmt/format.h>

namespace host
{
ActionRegistry::ActionRegistry(ImplementationRegistry& implementations) : implementations_(implementations) {}

ActionRegistry::~ActionRegistry() = default;

void ActionRegistry::Register(const ActionInfo& info, ImplementationID component)
{
    // Replaces an entry already held under the ID. The component must not be 0, which marks an
    // action run by a host function.
    actions_[info.id] = Action{info, component, {}, {}};
}

void ActionRegistry::Register(const ActionInfo& info, std::function<void()> handler,
                              std::function<ActionState()> state)
{
    actions_[info.id] = Action{info, 0, std::move(handler), std::move(state)};
}

void ActionRegistry::Unregister(ActionID id)
{
    // Only the action goes; its component's object stays for the component's other actions.
    actions_.erase(id);
}

void ActionRegistry::UnregisterComponents(const std::vector<ImplementationID>& components)
{
    for (ImplementationID component : components)
    {
        for (auto it = actions_.begin(); it != actions_.end();)
            it = it->second.component == component ? actions_.erase(it) : std::next(it);
        components_.erase(component);
    }
}

std::vector<ActionInfo> ActionRegistry::GetActions() const
{
    std::vector<ActionInfo> infos;
    for (const auto& [id, action] : actions_)
        infos.push_back(action.info);
    return infos;
}

ActionRegistry::Action& ActionRegistry::Find(ActionID id)
{
    auto it = actions_.find(id);
    if (it == actions_.end())
        throw HostError(fmt::format("no action 0x{:X}", id));
    return it->second;
}

CActionComponent* ActionRegistry::Component(ImplementationID id)
{
    // The first lookup leaves a null pointer here, so the object is built once and then shared by
    // the component's actions.
    auto& boss = components_[id];
    if (!boss)
    {
        boss = std::make_unique<HostObject>(fmt::format("action component 0x{:X}", id), &implementations_);
        boss->AddImplementation(kActionComponentIID, id);
    }
    auto* component = boss->Query<CActionComponent>(kActionComponentIID);
    if (component == nullptr)
        throw HostError(fmt::format("implementation 0x{:X} is not an action component", id));
    return component;
}

std::wstring ActionRegistry::LookupString(const std::wstring& key) const
{
    auto it = strings_.find(key);
    return it != strings_.end() ? it->second : key;
}

ActionState ActionRegistry::GetState(ActionID id)
{
    Action& action = Find(id);
    ActionState state;
    if (action.component == 0)
        state = action.state ? action.state() : ActionState{};
    else
    {
        // The component takes a list, so a single entry goes in, enabled and unchecked unless the
        // component changes it, and is read back.
        std::vector<std::pair<ActionID, ActionState>> states{{id, ActionState{}}};
        Component(action.component)->UpdateActionStates(states);
        state = states.front().second;
    }
    if (!state.name.empty())
        state.name = LookupString(state.name);
    return state;
}

bool ActionRegistry::DoAction(ActionID id)
{
    Action& action = Find(id);
    if (!GetState(id).enabled)
        return false;
    if (action.component == 0)
        action.handler();
    else
        Component(action.component)->DoAction(id);
    return true;
}
} // namespace host
