/*
 * Finds the check-in notice interface through the current session's workspace and sets its pause
 * flag on construction and clears it on destruction.
 */
#include "commonVrell/orders/TarvoCheckinMessageScopedPause.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoServerNotices.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
void SetPause(bool paused)
{
    auto* session = host::GetExecutionContextSession();
    // Looked up anew at both ends; without a session or the interface, nothing happens.
    auto* notice = session != nullptr
                       ? session->GetWorkspace().Query<ITarvoCheckinNotice>(tarvo::session::kCheckinNoticeIID)
                       : nullptr;
    if (notice != nullptr)
        notice->SetPause(paused);
}
} // namespace

TarvoCheckinMessageScopedPause::TarvoCheckinMessageScopedPause()
{
    SetPause(true);
}

TarvoCheckinMessageScopedPause::~TarvoCheckinMessageScopedPause()
{
    SetPause(false);
}
