#include "commonVrell/handles/TarvoDocumentFileOnly.h"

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

TarvoDocumentFileOnly::TarvoDocumentFileOnly()
{
    if (auto* data = SessionData())
    {
        previous_ = data->IsKeepingDocumentFile();
        data->SetKeepingDocumentFile(true);
    }
}

TarvoDocumentFileOnly::~TarvoDocumentFileOnly()
{
    if (auto* data = SessionData())
        data->SetKeepingDocumentFile(previous_);
}
