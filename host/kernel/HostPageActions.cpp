/*
 * Implements the Insert Pages action on the front document, enabling it only while there is one. A
 * static registration fills a factory node for the class, and Install hands that node to the
 * session, then registers the action under the same component ID.
 */
#include "host/kernel/HostPageActions.h"

#include "host/kernel/FactoryList.h"
#include "host/kernel/Session.h"

namespace host
{
namespace
{
FactoryNode* hostFactories = nullptr;
FactoryRegistration<HostPageActions> registration(hostFactories, kPageActionsComponent);
} // namespace

void HostPageActions::UpdateActionStates(std::vector<std::pair<ActionID, ActionState>>& states)
{
    Session* session = GetExecutionContextSession();
    const bool hasFront = session != nullptr && session->GetApplication().GetFrontDocument() != nullptr;
    // States of other actions in the list are left as they came.
    for (auto& [action, state] : states)
        if (action == kInsertPagesAction)
            state.enabled = hasFront;
}

void HostPageActions::DoAction(ActionID action)
{
    Session* session = GetExecutionContextSession();
    Document* document = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
    if (action != kInsertPagesAction || document == nullptr)
        return;
    // Read before the new page is added, so back() is the page that was last until now and serves
    // as the model for size and master.
    const std::vector<UID> pages = document->GetAllPages();
    const Bounds bounds = pages.empty() ? Bounds(0.0, 0.0, 595.0, 842.0) : document->GetBounds(pages.back());
    const UID master = pages.empty() ? kInvalidUID : document->GetAppliedMaster(pages.back());
    // Only the size is taken over: a last page at x 595, 595 wide and 842 high, gives bounds of 0,
    // 0, 595, 842.
    const UID page =
        document->AddPage(document->CreateSpread(), Bounds(0.0, 0.0, bounds.getWidth(), bounds.getHeight()));
    if (master != kInvalidUID)
        document->SetAppliedMaster(page, master);
}

void HostPageActions::Install(Session& session)
{
    session.GetImplementations().Register(kHostPluginID, registration.Node());
    session.GetActions().Register({kInsertPagesAction, L"Insert Pages...", L"Layout:Insert Pages..."},
                                  kPageActionsComponent);
}
} // namespace host
