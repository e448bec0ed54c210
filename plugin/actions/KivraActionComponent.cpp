/*
 * Connects the host's menu to the plug-in's rules and actions. A state update reads one context,
 * puts the listed actions through the enabling table and writes back only the states for which the
 * table has an answer; the host's own pages action is left to the host's component. A picked item
 * runs behind a catch-all, so a failure ends in the log and a message.
 */
#include "plugin/actions/KivraActionComponent.h"

#include "plugin/NorlaFactoryList.h"
#include "plugin/actions/KivraActionContext.h"
#include "plugin/actions/KivraActionStates.h"
#include "plugin/actions/KivraMenuActions.h"

#include "soap/errors/TarvoErrorManager.h"

#include "host/kernel/Session.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"

NORLA_REGISTER_IMPLEMENTATION(KivraActionComponent, 0x18620C)

namespace
{
using StateList = std::vector<std::pair<host::ActionID, host::ActionState>>;

host::ActionState ToHostState(const KivraActionStates::Answer& answer)
{
    // An answer of 3 sets both flags, 1 only the first.
    return {(answer.state & 1) != 0, (answer.state & 2) != 0, answer.nameKey};
}

// The host's component for its own action answers for it.
void HandOnToHost(StateList& states)
{
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr || !session->GetImplementations().Contains(kHostPagesActionComponent))
        return;
    // The component is queried from this local object, so its pointer must not be kept beyond this
    // function.
    host::HostObject boss("host action component", &session->GetImplementations());
    boss.AddImplementation(host::kActionComponentIID, kHostPagesActionComponent);
    if (auto* component = boss.Query<host::CActionComponent>(host::kActionComponentIID))
        component->UpdateActionStates(states);
}

void Report(const char* what)
{
    Logger::Instance().LogFormat(Logger::Error, "A menu action failed: {}", what);
    TarvoErrorManager::Instance().ShowError(ERR_ERROR_INTERNO,
                                            TranslateText(L"There is more information in Tarvo logs"), {});
}
} // namespace

void KivraActionComponent::UpdateActionStates(StateList& states)
{
    // One context serves the whole list, so the items are decided on the same front document and
    // login state.
    const KivraActionContext context = KivraActionContext::Read();
    bool handOn = false;
    for (auto& [action, state] : states)
    {
        if (action == kHostPagesAction)
            handOn = true;
        else if (const auto answer = KivraActionStates::Evaluate(action, context))
            state = ToHostState(*answer);
    }
    // The host's component gets the whole list once, after the loop, and so sees the states
    // already decided here.
    if (handOn)
        HandOnToHost(states);
}

void KivraActionComponent::DoAction(host::ActionID action)
{
    try
    {
        KivraMenuActions::Run(action);
    }
    catch (const std::exception& e)
    {
        Report(e.what());
    }
    catch (...)
    {
        Report("an unknown exception");
    }
}
