/*
 * Finds the content manager in the workspace of the current session, looking it up afresh on each
 * call instead of keeping a pointer.
 */
#include "TarvoContentManagerAccess.h"

#include "ITarvoContentManager.h"
#include "Session.h"
#include "SessionInterfaceIDs.h"

// Gives null when no session is current; test the result before using it.
ITarvoContentManager* CurrentContentManager()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoContentManager>(tarvo::session::kContentManagerIID);
}
