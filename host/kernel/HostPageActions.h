#pragma once
// The host's own action component for its page action (0x1814, "Insert Pages..."): enabled
// while a document is in front; it adds a spread of one page, like the last page, at the end.
// Created by class ID 0x180A, so that a plug-in whose menu holds the action can ask it too.

#include "host/kernel/ActionRegistry.h"

namespace host
{
class Session;

inline constexpr ActionID kInsertPagesAction = 0x1814;
inline constexpr ImplementationID kPageActionsComponent = 0x180A;
inline constexpr PluginID kHostPluginID = 0;

class TARVO_HOST_API HostPageActions : public CPMUnknown<CActionComponent>
{
public:
    using CPMUnknown::CPMUnknown;

    void UpdateActionStates(std::vector<std::pair<ActionID, ActionState>>& states) override;
    void DoAction(ActionID action) override;

    // Registers the class and the action with the session.
    static void Install(Session& session);
};
} // namespace host
