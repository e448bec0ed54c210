/*
 * Sets the session's observer-suspended flag for the guard's lifetime and restores the earlier
 * value at the end, so nested guards must end in reverse order.
 */
#include "commonVrell/handles/TarvoDBObserverLocker.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
ITarvoSessionData* SessionData()
{
    auto* session = host::GetExecutionContextSession();
    return session != nullptr
               ? session->GetWorkspace().Query<ITarvoSessionData>(tarvo::session::kSessionDataIID)
               : nullptr;
}
} // namespace

TarvoDBObserverLocker::TarvoDBObserverLocker()
{
    if (auto* data = SessionData())
    {
        // Read before the flag is set: an inner guard finds true and puts true back.
        previous_ = data->IsObserverSuspended();
        data->SetObserverSuspended(true);
    }
}

TarvoDBObserverLocker::~TarvoDBObserverLocker()
{
    if (auto* data = SessionData())
        data->SetObserverSuspended(previous_);
}
