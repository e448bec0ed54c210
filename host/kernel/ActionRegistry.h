#pragma once
// The host's actions: ID -> name and menu place, state from whoever handles the action (a
// plug-in's action component or a host function), and DoAction. Also the host strings of the
// plug-ins' resource files, by key, which a state may name its item with.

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
    // A host string key naming the item for now; empty for the action's own name.
    std::wstring name;
};

// The interface under which a host object carries an action component.
inline constexpr InterfaceID kActionComponentIID = 0xD201;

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

    // The text of a host string key; the key itself when no resource file defines it.
    void AddString(const std::wstring& key, const std::wstring& text) { strings_[key] = text; }
    std::wstring LookupString(const std::wstring& key) const;

    bool Contains(ActionID id) const { return actions_.count(id) != 0; }
    std::vector<ActionInfo> GetActions() const;
    // Throws HostError for an unknown action. A name key in the state comes back as its text.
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
    std::map<std::wstring, std::wstring> strings_;
};
} // namespace host
