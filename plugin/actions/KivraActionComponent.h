#pragma once
// The one host action component behind every Tarvo menu item: it sets the items' states from
// the enabling table before the host shows the menu and runs the picked item's action. It keeps
// no state; everything is read afresh on each call.

#include "host/kernel/ActionRegistry.h"

class KivraActionComponent : public host::CPMUnknown<host::CActionComponent>
{
public:
    using CPMUnknown::CPMUnknown;

    void UpdateActionStates(std::vector<std::pair<host::ActionID, host::ActionState>>& states) override;
    // An exception of the action stops here: it is logged and the user is told to look there.
    void DoAction(host::ActionID action) override;
};

// The host's own action whose state the component hands on to the host's component for it.
inline constexpr host::ActionID kHostPagesAction = 0x1814;
inline constexpr host::ImplementationID kHostPagesActionComponent = 0x180A;
