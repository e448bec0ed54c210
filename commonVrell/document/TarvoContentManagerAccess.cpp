/*
 * Looks the content manager up in the current session's workspace on each call, so callers must
 * check the result for null.
 */
#include "commonVrell/document/TarvoContentManagerAccess.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/SessionInterfaceIDs.h"

ITarvoContentManager* CurrentContentManager()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoContentManager>(tarvo::session::kContentManagerIID);
}
