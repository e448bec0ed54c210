/*
 * Registers Undo as a pair of callbacks, one acting and one reporting state, which both look up
 * the front document afresh on each call.
 */
#include "host/kernel/HostEditActions.h"

#include "host/kernel/Session.h"

namespace host
{
void HostEditActions::Install(Session& session)
{
    Application& application = session.GetApplication();
    // Both callbacks hold the Application by reference, so it must outlive their registration.
    session.GetActions().Register(
        {kUndoAction, L"Undo", L"Edit:Undo"},
        [&application]
        {
            if (Document* front = application.GetFrontDocument();
                front != nullptr && front->CountUndoLevels() > 0)
                front->Undo();
        },
        [&application]
        {
            Document* front = application.GetFrontDocument();
            if (front == nullptr || front->CountUndoLevels() == 0)
                return ActionState{false, false, {}};
            // A step described as "Delete" gives the label "Undo Delete"; without a description
            // the label stays empty.
            const juce::String step = front->GetUndoManager().getUndoDescription();
            return ActionState{true, false,
                               step.isEmpty() ? std::wstring()
                                              : L"Undo " + std::wstring(step.toWideCharPointer())};
        });
}
} // namespace host
