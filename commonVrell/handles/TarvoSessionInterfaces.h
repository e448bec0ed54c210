#pragma once
// The session plug-in's interfaces as the plug-in reaches them: in the workspace of the
// execution context's session, and on the host's selection manager. Null when the session or
// the interface is missing, which callers take as a refusal.

#include "host/kernel/Session.h"

template <class I>
I* QuerySessionInterface(host::InterfaceID iid)
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : session->GetWorkspace().Query<I>(iid);
}

template <class I>
I* QuerySelectionSuite(host::InterfaceID iid)
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : session->GetApplication().GetSelectionManager().Query<I>(iid);
}
